// CTransformation: scaling, rotation and translation, composed as S * R * T for row
// vectors (a point is scaled, then rotated, then translated).
#include <cmath>

#include "portable_math.h"
#include "xsi_math.h"

namespace XSI {
namespace MATH {

namespace {

// The single-axis rotations for row vectors, counter-clockwise (right-handed) for a
// positive angle: with Rz(90 degrees), (1, 0, 0) * Rz = (0, 1, 0).
CMatrix3 RotationX(double a) {
    const double c = portable_math::Cosine(a), s = portable_math::Sine(a);
    return CMatrix3(1.0, 0.0, 0.0, 0.0, c, s, 0.0, -s, c);
}

CMatrix3 RotationY(double a) {
    const double c = portable_math::Cosine(a), s = portable_math::Sine(a);
    return CMatrix3(c, 0.0, -s, 0.0, 1.0, 0.0, s, 0.0, c);
}

CMatrix3 RotationZ(double a) {
    const double c = portable_math::Cosine(a), s = portable_math::Sine(a);
    return CMatrix3(c, s, 0.0, -s, c, 0.0, 0.0, 0.0, 1.0);
}

// p * m for the point (x, y, z, 1), summed in the order of the maker's tq_sVec3.
CVector3 TransformPoint(const CMatrix4& m, const CVector3& p) {
    const double x = p.GetX(), y = p.GetY(), z = p.GetZ();
    return CVector3(((x * m.GetValue(0, 0) + y * m.GetValue(1, 0)) + z * m.GetValue(2, 0)) + m.GetValue(3, 0),
                    ((x * m.GetValue(0, 1) + y * m.GetValue(1, 1)) + z * m.GetValue(2, 1)) + m.GetValue(3, 1),
                    ((x * m.GetValue(0, 2) + y * m.GetValue(1, 2)) + z * m.GetValue(2, 2)) + m.GetValue(3, 2));
}

}  // namespace

CTransformation::CTransformation() {
    m_scl[0] = m_scl[1] = m_scl[2] = 1.0;
    for (int k = 0; k < 9; ++k) m_rot[k] = (k % 4 == 0) ? 1.0 : 0.0;
    m_pos[0] = m_pos[1] = m_pos[2] = 0.0;
}

void CTransformation::SetScalingFromValues(double in_x, double in_y, double in_z) {
    m_scl[0] = in_x;
    m_scl[1] = in_y;
    m_scl[2] = in_z;
}

void CTransformation::SetRotationFromXYZAnglesValues(double in_x, double in_y, double in_z,
                                                     CRotation::RotationOrder in_order) {
    const CMatrix3 rx = RotationX(in_x), ry = RotationY(in_y), rz = RotationZ(in_z);
    // The first-named axis acts first on a row vector, so it is the leftmost factor.
    const CMatrix3* first = &rx;
    const CMatrix3* second = &ry;
    const CMatrix3* third = &rz;
    switch (static_cast<int>(in_order)) {
        case CRotation::siXZY: first = &rx; second = &rz; third = &ry; break;
        case CRotation::siYXZ: first = &ry; second = &rx; third = &rz; break;
        case CRotation::siYZX: first = &ry; second = &rz; third = &rx; break;
        case CRotation::siZXY: first = &rz; second = &rx; third = &ry; break;
        case CRotation::siZYX: first = &rz; second = &ry; third = &rx; break;
        default: break;  // siXYZ, and any order outside 0..5
    }
    CMatrix3 r = *first;
    r.MulInPlace(*second).MulInPlace(*third);
    SetRotationFromMatrix3(r);
}

void CTransformation::SetRotationFromMatrix3(const CMatrix3& in_rotation) {
    for (short i = 0; i < 3; ++i) {
        for (short j = 0; j < 3; ++j) m_rot[i * 3 + j] = in_rotation.GetValue(i, j);
    }
}

void CTransformation::SetTranslationFromValues(double in_x, double in_y, double in_z) {
    m_pos[0] = in_x;
    m_pos[1] = in_y;
    m_pos[2] = in_z;
}

CVector3 CTransformation::GetScaling() const { return CVector3(m_scl[0], m_scl[1], m_scl[2]); }

CMatrix3 CTransformation::GetRotationMatrix3() const {
    return CMatrix3(m_rot[0], m_rot[1], m_rot[2], m_rot[3], m_rot[4], m_rot[5], m_rot[6], m_rot[7],
                    m_rot[8]);
}

CVector3 CTransformation::GetTranslation() const { return CVector3(m_pos[0], m_pos[1], m_pos[2]); }

CMatrix4 CTransformation::GetMatrix4() const {
    // S is diagonal, so S * R scales row i of R by the i-th factor; T adds the fourth row.
    CMatrix4 m;
    for (short i = 0; i < 3; ++i) {
        for (short j = 0; j < 3; ++j) m.SetValue(i, j, m_scl[i] * m_rot[i * 3 + j]);
    }
    for (short j = 0; j < 3; ++j) m.SetValue(3, j, m_pos[j]);
    return m;
}

void CTransformation::SetMatrix4(const CMatrix4& in_matrix) {
    for (short i = 0; i < 3; ++i) {
        CVector3 row(in_matrix.GetValue(i, 0), in_matrix.GetValue(i, 1), in_matrix.GetValue(i, 2));
        const double len = row.GetLength();
        if (len > 0.0 && std::isfinite(len)) {
            m_scl[i] = len;
            m_rot[i * 3 + 0] = row.GetX() / len;
            m_rot[i * 3 + 1] = row.GetY() / len;
            m_rot[i * 3 + 2] = row.GetZ() / len;
        } else {
            // A zero (or non-finite) row: no scale along it, the identity's row as its direction.
            m_scl[i] = (len > 0.0) ? len : 0.0;
            for (short j = 0; j < 3; ++j) m_rot[i * 3 + j] = (i == j) ? 1.0 : 0.0;
        }
    }
    for (short j = 0; j < 3; ++j) m_pos[j] = in_matrix.GetValue(3, j);
}

CTransformation& CTransformation::MulInPlace(const CTransformation& in_parent) {
    CMatrix4 m = GetMatrix4();
    m.MulInPlace(in_parent.GetMatrix4());
    SetMatrix4(m);
    return *this;
}

CVector3 MapObjectPositionToWorldSpace(const CTransformation& in_objectTransform,
                                       const CVector3& in_position) {
    return TransformPoint(in_objectTransform.GetMatrix4(), in_position);
}

CVector3 MapWorldPositionToObjectSpace(const CTransformation& in_objectTransform,
                                       const CVector3& in_position) {
    CMatrix4 inverse = in_objectTransform.GetMatrix4();
    if (!inverse.InvertInPlace()) return in_position;  // a singular transform maps nothing
    return TransformPoint(inverse, in_position);
}

}  // namespace MATH
}  // namespace XSI
