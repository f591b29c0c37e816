// The maker's common header: the vector and matrix templates used for per-point
// arithmetic, and the constant texts that every source file carries a copy of.
#ifndef TQ_COMMON_H
#define TQ_COMMON_H

#include "xsi_math.h"
#include "xsi_string.h"

namespace tq_xsi {

template <class T>
struct tq_sMat4;

// Three components, nothing else. Only tq_sVec3<double> carries arithmetic;
// tq_sVec3<float> is a value it can be assigned from.
template <class T>
struct tq_sVec3 {
    T x, y, z;

    tq_sVec3() : x(0), y(0), z(0) {}

    tq_sVec3& operator=(const XSI::MATH::CVector3& v) {
        x = v.GetX();
        y = v.GetY();
        z = v.GetZ();
        return *this;
    }

    template <class S>
    void operator=(const tq_sVec3<S>& v) {
        x = static_cast<T>(v.x);
        y = static_cast<T>(v.y);
        z = static_cast<T>(v.z);
    }

    tq_sVec3& operator*=(const double& s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }

    // The vector read as the point (x, y, z, 1) times the matrix; no division by w,
    // so column 3 is never read.
    template <class M>
    void operator*=(tq_sMat4<M>& m) {
        const T nx = ((x * m[0] + y * m[4]) + z * m[8]) + m[12];
        const T ny = ((x * m[1] + y * m[5]) + z * m[9]) + m[13];
        const T nz = ((x * m[2] + y * m[6]) + z * m[10]) + m[14];
        x = nx;
        y = ny;
        z = nz;
    }
};

// Sixteen values row by row: element 4*r + c is row r, column c. Used with row
// vectors, so the translation is elements 12, 13 and 14.
template <class T>
struct tq_sMat4 {
    T m[16];

    tq_sMat4() { identity(); }

    void identity() {
        for (int i = 0; i < 16; ++i) m[i] = 0;
        m[0] = m[5] = m[10] = m[15] = 1;
    }

    // A flat element number 0..15, not a row.
    T& operator[](int i) { return m[i]; }
    const T& operator[](int i) const { return m[i]; }

    tq_sMat4& operator=(const XSI::MATH::CMatrix4& h) {
        for (short r = 0; r < 4; ++r)
            for (short c = 0; c < 4; ++c) m[4 * r + c] = h.GetValue(r, c);
        return *this;
    }
};

// Each source file that includes this header gets its own copies, built when the
// library loads and destroyed when it unloads.
static const XSI::CString gc_oTool_comment(L"Tested on host version 5.1");
static const XSI::CString gc_oDisclaimer(
    L"Redistribution and use in source and binary forms, with or without modification, are permitted p"
    L"rovided that the following conditions are met: redistributions of source code must retain this n"
    L"otice, this list of conditions and the following disclaimer; redistributions in binary form must"
    L" reproduce this notice, this list of conditions and the following disclaimer in the documentatio"
    L"n or other materials provided with the distribution; and the name of the author may not be used "
    L"to endorse or promote products derived from this software without prior written permission. THIS"
    L" SOFTWARE IS PROVIDED BY THE AUTHOR \"AS IS\" AND ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BU"
    L"T NOT LIMITED TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE"
    L" ARE DISCLAIMED. IN NO EVENT SHALL THE AUTHOR BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SP"
    L"ECIAL, EXEMPLARY, OR CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED TO, LOSS OF USE, DATA, OR"
    L" PROFITS, OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER IN CO"
    L"NTRACT, STRICT LIABILITY, OR TORT, ARISING IN ANY WAY OUT OF THE USE OF THIS SOFTWARE, EVEN IF A"
    L"DVISED OF THE POSSIBILITY OF SUCH DAMAGE. Use it at your own risk always.");

}  // namespace tq_xsi

#endif
