// CValue: a variant of the host's value types; CValueArray: a list of them.
#ifndef XSI_VALUE_H
#define XSI_VALUE_H

#include "xsi_ref.h"

namespace XSI {

class CValueArray;

class SICORE_API CValue {
public:
    // The numbering of variant type codes.
    enum DataType {
        siEmpty = 0,
        siInt2 = 2,
        siInt4 = 3,
        siFloat = 4,
        siDouble = 5,
        siString = 8,
        siBool = 11,
        siInt1 = 16,
        siUInt1 = 17,
        siUInt2 = 18,
        siUInt4 = 19,
        siRef = 1000,       // a CRef
        siRefArray = 1001,  // a CRefArray
        siArray = 8192      // a CValueArray
    };

    CValue();
    CValue(const CValue& in_other);
    CValue(bool in_value);            // NOLINT: the implicit conversions are the point
    CValue(short in_value);           // NOLINT
    CValue(unsigned short in_value);  // NOLINT
    CValue(int in_value);             // NOLINT: stored as siInt4
    CValue(long in_value);            // NOLINT: stored as siInt4, low 32 bits
    CValue(unsigned int in_value);    // NOLINT: stored as siUInt4
    CValue(float in_value);           // NOLINT
    CValue(double in_value);          // NOLINT
    CValue(const CString& in_value);  // NOLINT
    CValue(const wchar_t* in_value);  // NOLINT
    CValue(const CRef& in_value);     // NOLINT
    CValue(const CRefArray& in_value);    // NOLINT
    CValue(const CValueArray& in_value);  // NOLINT
    ~CValue();
    CValue& operator=(const CValue& in_other);

    DataType GetType() const;
    bool IsEmpty() const;
    void Clear();
    // Converts in place; fails (and changes nothing) when the value has no such form.
    CStatus ChangeType(DataType in_type);

    // The value as text: numbers in their shortest round-trip decimal form, booleans
    // as "True"/"False", a reference as its full name, arrays as their elements'
    // texts joined by ",".
    CString GetAsText() const;

    // Conversions. Numbers convert among themselves (truncating toward zero into
    // integers, saturating at the type's range, NaN giving 0); booleans are 0 or 1;
    // a string converts to a number when it holds one; anything else gives zero,
    // false, an empty string, an empty reference or an empty array.
    operator bool() const;
    operator short() const;
    operator unsigned short() const;
    operator int() const;
    operator long() const;  // saturates at the 32-bit range (siInt4) on every platform
    operator unsigned int() const;
    operator float() const;
    operator double() const;
    operator CString() const;  // GetAsText()
    operator CRef() const;
    operator CRefArray() const;
    operator CValueArray() const;

    bool operator==(const CValue& in_other) const;
    bool operator!=(const CValue& in_other) const;

private:
    struct Impl;
    Impl* m_impl;
};

class SICORE_API CValueArray {
public:
    CValueArray();
    explicit CValueArray(long in_count);
    CValueArray(const CValueArray& in_other);
    ~CValueArray();
    CValueArray& operator=(const CValueArray& in_other);

    long GetCount() const;
    // Element access; in_index must be in 0..GetCount()-1.
    const CValue& operator[](long in_index) const;
    CValue& operator[](long in_index);
    void Add(const CValue& in_value);
    void Clear();
    void Resize(long in_count);

    bool operator==(const CValueArray& in_other) const;

private:
    struct Impl;
    Impl* m_impl;
};

// Lists of plain numbers.
class SICORE_API CLongArray {
public:
    CLongArray();
    explicit CLongArray(long in_count);
    CLongArray(const CLongArray& in_other);
    ~CLongArray();
    CLongArray& operator=(const CLongArray& in_other);
    long GetCount() const;
    const long& operator[](long in_index) const;
    long& operator[](long in_index);
    void Add(long in_value);
    void Clear();
    void Resize(long in_count);

private:
    struct Impl;
    Impl* m_impl;
};

class SICORE_API CDoubleArray {
public:
    CDoubleArray();
    explicit CDoubleArray(long in_count);
    CDoubleArray(const CDoubleArray& in_other);
    ~CDoubleArray();
    CDoubleArray& operator=(const CDoubleArray& in_other);
    long GetCount() const;
    const double& operator[](long in_index) const;
    double& operator[](long in_index);
    void Add(double in_value);
    void Clear();
    void Resize(long in_count);

private:
    struct Impl;
    Impl* m_impl;
};

}  // namespace XSI

#endif
