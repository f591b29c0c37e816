// Vectors, matrices and transformations of the host (namespace XSI::MATH).
// Matrices act on row vectors: a point is (x, y, z, 1) times the matrix, so the
// translation sits in the fourth row.
#ifndef XSI_MATH_H
#define XSI_MATH_H

#include <cmath>

#include "xsi_export.h"
#include "xsi_status.h"

namespace XSI {
namespace MATH {

// A plain value of three doubles; every operation is inline and allocates nothing.
class CVector3 {
public:
    CVector3() : m_x(0.0), m_y(0.0), m_z(0.0) {}
    CVector3(double in_x, double in_y, double in_z) : m_x(in_x), m_y(in_y), m_z(in_z) {}

    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    double GetZ() const { return m_z; }
    void PutX(double v) { m_x = v; }
    void PutY(double v) { m_y = v; }
    void PutZ(double v) { m_z = v; }
    CVector3& Set(double in_x, double in_y, double in_z) {
        m_x = in_x; m_y = in_y; m_z = in_z;
        return *this;
    }
    void Get(double& out_x, double& out_y, double& out_z) const {
        out_x = m_x; out_y = m_y; out_z = m_z;
    }

    CVector3& operator*=(const double& in_scalar) {
        m_x *= in_scalar; m_y *= in_scalar; m_z *= in_scalar;
        return *this;
    }
    CVector3& operator+=(const CVector3& in_v) {
        m_x += in_v.m_x; m_y += in_v.m_y; m_z += in_v.m_z;
        return *this;
    }
    CVector3& operator-=(const CVector3& in_v) {
        m_x -= in_v.m_x; m_y -= in_v.m_y; m_z -= in_v.m_z;
        return *this;
    }
    bool operator==(const CVector3& in_v) const {
        return m_x == in_v.m_x && m_y == in_v.m_y && m_z == in_v.m_z;
    }
    bool operator!=(const CVector3& in_v) const { return !(*this == in_v); }

    double GetLength() const { return std::sqrt(GetLengthSquare()); }
    double GetLengthSquare() const { return (m_x * m_x + m_y * m_y) + m_z * m_z; }
    double Dot(const CVector3& in_v) const { return (m_x * in_v.m_x + m_y * in_v.m_y) + m_z * in_v.m_z; }
    // this = in_a x in_b.
    CVector3& Cross(const CVector3& in_a, const CVector3& in_b) {
        const double x = in_a.m_y * in_b.m_z - in_a.m_z * in_b.m_y;
        const double y = in_a.m_z * in_b.m_x - in_a.m_x * in_b.m_z;
        const double z = in_a.m_x * in_b.m_y - in_a.m_y * in_b.m_x;
        return Set(x, y, z);
    }
    // Scales to unit length. A zero vector stays zero and the call fails.
    CStatus NormalizeInPlace() {
        const double len = GetLength();
        if (!(len > 0.0)) return CStatus::Fail;
        m_x /= len; m_y /= len; m_z /= len;
        return CStatus::OK;
    }

private:
    double m_x, m_y, m_z;
};

// Copies share their elements until one of them is written (the non-const operator[] or
// GetArray, Add, Resize), which gives that one elements of its own first. A pointer or
// reference taken for writing is therefore only good until the array is next copied.
class SICORE_API CVector3Array {
public:
    CVector3Array();
    explicit CVector3Array(long in_count);
    CVector3Array(const CVector3Array& in_other);
    ~CVector3Array();
    CVector3Array& operator=(const CVector3Array& in_other);

    long GetCount() const;
    // Element access; in_index must be in 0..GetCount()-1.
    const CVector3& operator[](long in_index) const;
    CVector3& operator[](long in_index);
    void Add(const CVector3& in_v);
    void Clear();
    void Resize(long in_count);
    // The elements as one contiguous block of GetCount() vectors (null when empty).
    const CVector3* GetArray() const;
    CVector3* GetArray();

private:
    struct Impl;
    Impl* m_impl;
};

// 3x3 matrix, stored row by row; identity when default-constructed.
class SICORE_API CMatrix3 {
public:
    CMatrix3();
    CMatrix3(double m00, double m01, double m02, double m10, double m11, double m12,
             double m20, double m21, double m22);
    void Set(double m00, double m01, double m02, double m10, double m11, double m12,
             double m20, double m21, double m22);
    double GetValue(short in_row, short in_col) const;
    void SetValue(short in_row, short in_col, double in_value);
    CMatrix3& SetIdentity();
    CMatrix3& MulInPlace(const CMatrix3& in_other);  // this = this * in_other
    bool operator==(const CMatrix3& in_other) const;

private:
    double m_v[9];
};

// 4x4 matrix, stored row by row; identity when default-constructed.
class SICORE_API CMatrix4 {
public:
    CMatrix4();
    CMatrix4(double m00, double m01, double m02, double m03, double m10, double m11, double m12,
             double m13, double m20, double m21, double m22, double m23, double m30, double m31,
             double m32, double m33);
    void Set(double m00, double m01, double m02, double m03, double m10, double m11, double m12,
             double m13, double m20, double m21, double m22, double m23, double m30, double m31,
             double m32, double m33);
    double GetValue(short in_row, short in_col) const;
    void SetValue(short in_row, short in_col, double in_value);
    CMatrix4& SetIdentity();
    CMatrix4& MulInPlace(const CMatrix4& in_other);  // this = this * in_other
    CMatrix4& Mul(const CMatrix4& in_a, const CMatrix4& in_b);  // this = in_a * in_b
    // Replaces the matrix by its inverse. A singular (or non-finite) matrix is left
    // unchanged and false is returned; nothing is divided by zero.
    bool InvertInPlace();
    bool operator==(const CMatrix4& in_other) const;

private:
    double m_v[16];
};

class SICORE_API CRotation {
public:
    // The order in which the three axis rotations are applied: siXYZ turns about X
    // first, then Y, then Z. Positive angles turn counter-clockwise about their axis.
    // A fixed underlying type: a scripted order outside 0..5 is passed on as it is, and
    // only an enumeration with one holds such a value without undefined behaviour.
    enum RotationOrder : int { siXYZ = 0, siXZY = 1, siYXZ = 2, siYZX = 3, siZXY = 4, siZYX = 5 };
};

// Scaling, then rotation, then translation: a point times S, then R, then T.
class SICORE_API CTransformation {
public:
    CTransformation();  // identity

    void SetScalingFromValues(double in_x, double in_y, double in_z);
    // Angles in radians. An order outside 0..5 is taken as siXYZ.
    void SetRotationFromXYZAnglesValues(double in_x, double in_y, double in_z,
                                        CRotation::RotationOrder in_order = CRotation::siXYZ);
    void SetRotationFromMatrix3(const CMatrix3& in_rotation);
    void SetTranslationFromValues(double in_x, double in_y, double in_z);

    CVector3 GetScaling() const;
    CMatrix3 GetRotationMatrix3() const;
    CVector3 GetTranslation() const;

    // S * R * T in the row-vector convention.
    CMatrix4 GetMatrix4() const;
    // Takes translation from the fourth row, scaling as the lengths of the first three
    // rows and rotation as those rows normalised (a shear is not kept).
    void SetMatrix4(const CMatrix4& in_matrix);
    // this = this followed by in_parent (the matrix product this * parent).
    CTransformation& MulInPlace(const CTransformation& in_parent);

private:
    double m_scl[3];
    double m_rot[9];
    double m_pos[3];
};

SICORE_API CVector3 MapObjectPositionToWorldSpace(const CTransformation& in_objectTransform,
                                                  const CVector3& in_position);
SICORE_API CVector3 MapWorldPositionToObjectSpace(const CTransformation& in_objectTransform,
                                                  const CVector3& in_position);

}  // namespace MATH

// Time as the host reports it to an operator.
class SICORE_API CTime {
public:
    // Unit 0 is seconds, so seconds times the frame rate is the frame.
    enum Unit { Seconds = 0, Frames = 1, Milliseconds = 2 };

    CTime();  // frame 0 at 30 frames per second
    CTime(double in_frame, double in_frameRate);
    double GetTime(Unit in_unit = Frames) const;
    double GetFrameRate() const;
    void PutTime(double in_frame);
    void PutFrameRate(double in_frameRate);

private:
    double m_frame;
    double m_rate;
};

}  // namespace XSI

#endif
