// CMatrix3 and CMatrix4: row-major matrices for row vectors (point times matrix).
#include <cmath>
#include <limits>
#include <utility>

#include "xsi_math.h"

namespace XSI {
namespace MATH {

namespace {

// Row by row product r = a * b of two n x n matrices; r may not alias a or b.
template <int N>
void Multiply(const double* in_a, const double* in_b, double* out_r) {
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) {
            double s = in_a[i * N] * in_b[j];
            for (int k = 1; k < N; ++k) s += in_a[i * N + k] * in_b[k * N + j];
            out_r[i * N + j] = s;
        }
    }
}

bool InRange(short in_row, short in_col, short in_n) {
    return in_row >= 0 && in_row < in_n && in_col >= 0 && in_col < in_n;
}

}  // namespace

// ---- CMatrix3 -----------------------------------------------------------------

CMatrix3::CMatrix3() { SetIdentity(); }

CMatrix3::CMatrix3(double m00, double m01, double m02, double m10, double m11, double m12,
                   double m20, double m21, double m22) {
    Set(m00, m01, m02, m10, m11, m12, m20, m21, m22);
}

void CMatrix3::Set(double m00, double m01, double m02, double m10, double m11, double m12,
                   double m20, double m21, double m22) {
    m_v[0] = m00; m_v[1] = m01; m_v[2] = m02;
    m_v[3] = m10; m_v[4] = m11; m_v[5] = m12;
    m_v[6] = m20; m_v[7] = m21; m_v[8] = m22;
}

double CMatrix3::GetValue(short in_row, short in_col) const {
    return InRange(in_row, in_col, 3) ? m_v[in_row * 3 + in_col] : 0.0;
}

void CMatrix3::SetValue(short in_row, short in_col, double in_value) {
    if (InRange(in_row, in_col, 3)) m_v[in_row * 3 + in_col] = in_value;
}

CMatrix3& CMatrix3::SetIdentity() {
    Set(1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0);
    return *this;
}

CMatrix3& CMatrix3::MulInPlace(const CMatrix3& in_other) {
    double r[9];
    Multiply<3>(m_v, in_other.m_v, r);
    for (int k = 0; k < 9; ++k) m_v[k] = r[k];
    return *this;
}

bool CMatrix3::operator==(const CMatrix3& in_other) const {
    for (int k = 0; k < 9; ++k) {
        if (m_v[k] != in_other.m_v[k]) return false;
    }
    return true;
}

// ---- CMatrix4 -----------------------------------------------------------------

CMatrix4::CMatrix4() { SetIdentity(); }

CMatrix4::CMatrix4(double m00, double m01, double m02, double m03, double m10, double m11,
                   double m12, double m13, double m20, double m21, double m22, double m23,
                   double m30, double m31, double m32, double m33) {
    Set(m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33);
}

void CMatrix4::Set(double m00, double m01, double m02, double m03, double m10, double m11,
                   double m12, double m13, double m20, double m21, double m22, double m23,
                   double m30, double m31, double m32, double m33) {
    m_v[0] = m00;  m_v[1] = m01;  m_v[2] = m02;  m_v[3] = m03;
    m_v[4] = m10;  m_v[5] = m11;  m_v[6] = m12;  m_v[7] = m13;
    m_v[8] = m20;  m_v[9] = m21;  m_v[10] = m22; m_v[11] = m23;
    m_v[12] = m30; m_v[13] = m31; m_v[14] = m32; m_v[15] = m33;
}

double CMatrix4::GetValue(short in_row, short in_col) const {
    return InRange(in_row, in_col, 4) ? m_v[in_row * 4 + in_col] : 0.0;
}

void CMatrix4::SetValue(short in_row, short in_col, double in_value) {
    if (InRange(in_row, in_col, 4)) m_v[in_row * 4 + in_col] = in_value;
}

CMatrix4& CMatrix4::SetIdentity() {
    for (int k = 0; k < 16; ++k) m_v[k] = (k % 5 == 0) ? 1.0 : 0.0;
    return *this;
}

CMatrix4& CMatrix4::MulInPlace(const CMatrix4& in_other) {
    double r[16];
    Multiply<4>(m_v, in_other.m_v, r);
    for (int k = 0; k < 16; ++k) m_v[k] = r[k];
    return *this;
}

CMatrix4& CMatrix4::Mul(const CMatrix4& in_a, const CMatrix4& in_b) {
    double r[16];  // in_a or in_b may be *this
    Multiply<4>(in_a.m_v, in_b.m_v, r);
    for (int k = 0; k < 16; ++k) m_v[k] = r[k];
    return *this;
}

namespace {

// Gauss-Jordan elimination with partial pivoting of the n x n matrix in into out.
// Along with each entry of the reduced matrix it carries a bound on the magnitudes that
// were summed into it (a running error analysis): an entry within 1024 rounding errors of
// its bound is zero in all but rounding, and a column whose every pivot candidate is such
// an entry makes the matrix singular. The test is per entry, so neither the scale of a row
// nor that of a column matters (a huge translation or a tiny scaling inverts); a matrix
// that is singular but for the rounding of its entries (one row the sum of three decimal
// rows) is refused. No pivot is ever zero. False, out unspecified, for a singular matrix
// or one whose inverse overflows.
template <int N>
bool GaussJordan(const double* in, double* out) {
    double a[N * N], bound[N * N];
    for (int k = 0; k < N * N; ++k) {
        if (!std::isfinite(in[k])) return false;
        a[k] = in[k];
        bound[k] = std::fabs(in[k]);
        out[k] = (k % (N + 1) == 0) ? 1.0 : 0.0;
    }
    const double tol = 1024.0 * std::numeric_limits<double>::epsilon();

    for (int col = 0; col < N; ++col) {
        int pivot = -1;
        double best = 0.0;
        for (int row = col; row < N; ++row) {
            const double v = std::fabs(a[row * N + col]);
            if (v > tol * bound[row * N + col] && v > best) {
                best = v;
                pivot = row;
            }
        }
        if (pivot < 0 || !(best > 0.0)) return false;
        if (pivot != col) {
            for (int j = 0; j < N; ++j) {
                std::swap(a[pivot * N + j], a[col * N + j]);
                std::swap(bound[pivot * N + j], bound[col * N + j]);
                std::swap(out[pivot * N + j], out[col * N + j]);
            }
        }
        const double p = a[col * N + col];
        for (int j = 0; j < N; ++j) {
            a[col * N + j] /= p;
            bound[col * N + j] /= std::fabs(p);
            out[col * N + j] /= p;
        }
        for (int row = 0; row < N; ++row) {
            if (row == col) continue;
            const double f = a[row * N + col];
            if (f == 0.0) continue;
            for (int j = 0; j < N; ++j) {
                a[row * N + j] -= f * a[col * N + j];
                bound[row * N + j] += std::fabs(f) * bound[col * N + j];
                out[row * N + j] -= f * out[col * N + j];
            }
        }
    }
    for (int k = 0; k < N * N; ++k) {
        if (!std::isfinite(out[k])) return false;
    }
    return true;
}

// An affine matrix (fourth column 0, 0, 0, 1) inverts through its 3x3 block B, with -t B^-1
// as the fourth row: a translation then never takes part in the elimination, so the
// inverse of a pure translation is exactly the opposite translation, and the block of a
// translated matrix inverts as exactly as the block alone.
bool InvertAffine(const double* m, double* out) {
    const double block[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
    double b[9];
    if (!GaussJordan<3>(block, b)) return false;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) out[r * 4 + c] = b[r * 3 + c];
        out[r * 4 + 3] = 0.0;
    }
    for (int c = 0; c < 3; ++c) {
        const double s = m[12] * b[c] + m[13] * b[3 + c] + m[14] * b[6 + c];
        out[12 + c] = 0.0 - s;  // 0 - s, not -s: no negative zero where t is zero
        if (!std::isfinite(out[12 + c])) return false;
    }
    out[15] = 1.0;
    return true;
}

}  // namespace

// The matrix is kept as it was when it is singular or its inverse overflows.
bool CMatrix4::InvertInPlace() {
    double inv[16];
    const bool affine = m_v[3] == 0.0 && m_v[7] == 0.0 && m_v[11] == 0.0 && m_v[15] == 1.0;
    if (affine ? !InvertAffine(m_v, inv) : !GaussJordan<4>(m_v, inv)) return false;
    for (int k = 0; k < 16; ++k) m_v[k] = inv[k];
    return true;
}

bool CMatrix4::operator==(const CMatrix4& in_other) const {
    for (int k = 0; k < 16; ++k) {
        if (m_v[k] != in_other.m_v[k]) return false;
    }
    return true;
}

}  // namespace MATH
}  // namespace XSI
