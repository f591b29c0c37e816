// CValue: the host's variant, its conversions and its text.
//
// An empty value owns no storage (m_impl is null). Conversions never perform an
// out-of-range floating-to-integer cast: a double is compared with the target's
// range first and saturates; NaN gives 0 (and false).
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <system_error>

#include "xsi_value.h"

namespace XSI {

namespace {

// The contents of a value; CValue::Impl is exactly this, named here so that the
// helpers below can read it.
struct ValueData {
    // The tag says which member below holds the contents. NewImpl sets it straight after
    // allocation, and whoever reads the union must pick the member that the tag names.
    CValue::DataType type = CValue::siEmpty;
    // One scalar is live at a time. All members are plain data, so the implicit copy of the struct
    // carries over whichever one is in use without a switch on the type.
    union Scalar {
        bool b;
        std::int8_t i1;
        std::uint8_t u1;
        std::int16_t i2;
        std::uint16_t u2;
        std::int32_t i4;
        std::uint32_t u4;
        float f;
        double d;
    } n{};
    // These stand beside the union, not in it, so that they are constructed, copied and destroyed
    // by themselves. The ones that the tag does not name just stay empty.
    CString str;
    CRef ref;
    CRefArray refs;
    CValueArray values;
};

using Int64 = std::int64_t;

// A value seen as a number: an exact integer, a floating value, or nothing numeric.
struct Number {
    // Says which of i and d counts. None covers both an empty value and text without a number, so
    // ChangeType looks at the source type to tell the two apart.
    enum Kind { None, Integer, Real } kind = None;
    // 64 bits hold every integer type of the union exactly, siUInt4 included, so clamping can wait
    // until the target type is known.
    Int64 i = 0;
    double d = 0.0;
};

Number MakeInteger(Int64 in_i) {
    Number r;
    r.kind = Number::Integer;
    r.i = in_i;
    return r;
}

Number MakeReal(double in_d) {
    Number r;
    r.kind = Number::Real;
    r.d = in_d;
    return r;
}

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; }

// in_a has no terminator, so in_n bounds the loop. Only in_a is folded, so in_lowerWord must be
// lower case already. Both must end together: against "true", neither "tru" nor "truex" matches.
bool EqualsNoCase(const char* in_a, std::size_t in_n, const char* in_lowerWord) {
    std::size_t k = 0;
    for (; k < in_n && in_lowerWord[k] != '\0'; ++k) {
        char c = in_a[k];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != in_lowerWord[k]) return false;
    }
    return k == in_n && in_lowerWord[k] == '\0';
}

// A string's number: decimal integers exactly, other decimal numbers as doubles,
// "True"/"False" (any case) as 1/0; surrounding blanks and a leading '+' allowed.
Number ParseNumber(const CString& in_text) {
    const wchar_t* w = in_text.GetWideString();
    std::size_t begin = 0, end = in_text.Length();
    while (begin < end && IsSpace(w[begin])) ++begin;
    while (end > begin && IsSpace(w[end - 1])) --end;
    // Blank text is not zero but no number at all. The limit of 64 characters keeps the copy below
    // within buf.
    if (begin == end || end - begin > 64) return Number();
    char buf[72];
    std::size_t n = 0;
    for (std::size_t k = begin; k < end; ++k) {
        const wchar_t c = w[k];
        // wchar_t is signed on some platforms, hence the test for values below zero as well.
        // Without this line the narrowing cast could turn a wide character into an unrelated ASCII
        // digit.
        if (c <= 0 || c > 0x7E) return Number();  // only plain ASCII text holds a number
        buf[n++] = static_cast<char>(c);
    }
    if (EqualsNoCase(buf, n, "true")) return MakeInteger(1);
    if (EqualsNoCase(buf, n, "false")) return MakeInteger(0);
    const char* first = buf;
    const char* last = buf + n;
    // from_chars accepts a minus but no plus, so the plus is skipped by hand. A second sign is
    // refused here, or "+-5" would be read as -5.
    if (*first == '+') {
        ++first;
        if (first == last || *first == '-' || *first == '+') return Number();
    }
    Int64 i = 0;
    // Integers are tried first so that long ones keep all their digits. The whole text must be
    // used up: "12.5" stops at the point and goes on to the double parse, as does
    // "9223372036854775808", which is one too large for 64 bits.
    const std::from_chars_result ri = std::from_chars(first, last, i);
    if (ri.ec == std::errc() && ri.ptr == last) return MakeInteger(i);
    double d = 0.0;
    // The general format takes "1.5" as well as "1e3", whatever the locale. It also accepts "inf"
    // and "nan", so infinities and NaN can reach the conversions from text. A number outside the
    // double range, such as "1e999", counts as no number.
    const std::from_chars_result rd = std::from_chars(first, last, d, std::chars_format::general);
    if (rd.ec == std::errc() && rd.ptr == last) return MakeReal(d);
    return Number();
}

// The single entry to all numeric conversions. A null pointer is the empty value; it gives None,
// and so do references and arrays.
Number ToNumber(const ValueData* in_impl) {
    if (!in_impl) return Number();
    switch (in_impl->type) {
        case CValue::siBool: return MakeInteger(in_impl->n.b ? 1 : 0);
        case CValue::siInt1: return MakeInteger(in_impl->n.i1);
        case CValue::siUInt1: return MakeInteger(in_impl->n.u1);
        case CValue::siInt2: return MakeInteger(in_impl->n.i2);
        case CValue::siUInt2: return MakeInteger(in_impl->n.u2);
        case CValue::siInt4: return MakeInteger(in_impl->n.i4);
        case CValue::siUInt4: return MakeInteger(in_impl->n.u4);
        case CValue::siFloat: return MakeReal(in_impl->n.f);
        case CValue::siDouble: return MakeReal(in_impl->n.d);
        case CValue::siString: return ParseNumber(in_impl->str);
        default: return Number();
    }
}

// The number in [in_lo, in_hi], truncated toward zero; NaN and non-numbers give 0.
Int64 ToInteger(const Number& in_n, Int64 in_lo, Int64 in_hi) {
    switch (in_n.kind) {
        case Number::Integer:
            return in_n.i < in_lo ? in_lo : (in_n.i > in_hi ? in_hi : in_n.i);
        case Number::Real: {
            const double d = in_n.d;
            // NaN fails both comparisons below and would reach the cast, which is undefined for
            // it.
            if (std::isnan(d)) return 0;
            // Both bounds are exact in a double (they fit in 32 bits), and the cast below
            // only sees values strictly between them.
            if (d >= static_cast<double>(in_hi)) return in_hi;
            // For an unsigned 8-bit target the bounds are 0 and 255: 300.7 gives 255, -0.5 gives 0
            // here, and 2.9 reaches the cast and gives 2.
            if (d <= static_cast<double>(in_lo)) return in_lo;
            return static_cast<Int64>(d);
        }
        default:
            return 0;
    }
}

// Saturates instead of wrapping: for a 16-bit unsigned T, 70000 gives 65535 and -5 gives 0. The
// outer cast loses nothing because the number is already within T's range. T may have at most 32
// bits, as ToInteger's bounds rely on that.
template <class T>
T ToIntegerType(const Number& in_n) {
    return static_cast<T>(ToInteger(in_n, static_cast<Int64>(std::numeric_limits<T>::min()),
                                    static_cast<Int64>(std::numeric_limits<T>::max())));
}

// Integers beyond 2^53 may round here. Only parsed text can be that large, since the stored
// integer types end at 32 bits.
double ToDouble(const Number& in_n) {
    switch (in_n.kind) {
        case Number::Integer: return static_cast<double>(in_n.i);
        case Number::Real: return in_n.d;
        default: return 0.0;
    }
}

// Finite doubles beyond the float range saturate at +-FLT_MAX (the plain conversion is
// undefined there); infinities and NaN carry over.
float ToFloat(const Number& in_n) {
    // Integers take this way too, so a float may not hold them exactly: 16777217 becomes 16777216.
    const double d = ToDouble(in_n);
    if (std::isfinite(d)) {
        if (d > static_cast<double>(FLT_MAX)) return FLT_MAX;
        if (d < -static_cast<double>(FLT_MAX)) return -FLT_MAX;
    }
    return static_cast<float>(d);
}

// Tests the number itself, not its truncated integer: 0.5 is true although it converts to the
// integer 0.
bool ToBool(const Number& in_n) {
    switch (in_n.kind) {
        case Number::Integer: return in_n.i != 0;
        // NaN compares unequal to 0.0, so without its own test it would count as true.
        case Number::Real: return !std::isnan(in_n.d) && in_n.d != 0.0;
        default: return false;
    }
}

// Booleans count as numbers but strings do not, even when they hold one. ChangeType asks this
// about the target and, when converting to text, about the source.
bool IsNumberType(CValue::DataType in_type) {
    switch (in_type) {
        case CValue::siBool:
        case CValue::siInt1:
        case CValue::siUInt1:
        case CValue::siInt2:
        case CValue::siUInt2:
        case CValue::siInt4:
        case CValue::siUInt4:
        case CValue::siFloat:
        case CValue::siDouble:
            return true;
        default:
            return false;
    }
}

// A DataType can hold a number that names no type, for example after a cast, so ChangeType tests
// its argument with this before it changes anything.
bool IsKnownType(CValue::DataType in_type) {
    return IsNumberType(in_type) || in_type == CValue::siEmpty || in_type == CValue::siString ||
           in_type == CValue::siRef || in_type == CValue::siRefArray || in_type == CValue::siArray;
}

// The narrow ASCII text of a number, widened into a CString.
CString Widen(const char* in_first, const char* in_last) {
    CString r;
    for (const char* p = in_first; p < in_last; ++p) r += static_cast<wchar_t>(*p);
    return r;
}

// Without a precision, to_chars writes the shortest text that reads back as the same T, so the
// float 0.1 gives "0.1". Passing a float on as a double would bring out its rounding digits, so T
// must be the stored type. The text does not depend on the locale.
template <class T>
CString NumberText(T in_value) {
    char buf[64];
    const std::to_chars_result res = std::to_chars(buf, buf + sizeof buf, in_value);
    if (res.ec != std::errc()) return CString();
    return Widen(buf, res.ptr);
}

// The 32-bit two's-complement value of the low 32 bits of v, without relying on an
// implementation-defined narrowing conversion.
std::int32_t Low32(long in_value) {
    // The mask matters where long has 64 bits; it drops the upper half before the narrowing.
    const std::uint32_t u = static_cast<std::uint32_t>(static_cast<unsigned long>(in_value) & 0xFFFFFFFFUL);
    if (u <= 0x7FFFFFFFu) return static_cast<std::int32_t>(u);
    // Here the top bit is set, so the value is negative. For 0xFFFFFFFF, ~u is 0 and the result is
    // -1; for 0x80000000, ~u is 2147483647 and the result is -2147483648. The arithmetic runs in
    // 64 bits and cannot overflow.
    return static_cast<std::int32_t>(-static_cast<Int64>(~u) - 1);
}

}  // namespace

// Adds nothing to ValueData. The derivation lets an Impl pointer be passed to ToNumber as it is.
struct CValue::Impl : ValueData {};

namespace {

// A new value of the type, or null (the empty value) when memory is short.
template <class I>
I* NewImpl(CValue::DataType in_type) {
    I* p = new (std::nothrow) I;
    if (p) p->type = in_type;
    return p;
}

}  // namespace

// ---- construction -------------------------------------------------------------

CValue::CValue() : m_impl(nullptr) {}

// The null must come first: the assignment deletes the old m_impl, and leaves it alone if the copy
// fails. A failed copy thus gives an empty value.
CValue::CValue(const CValue& in_other) : m_impl(nullptr) { *this = in_other; }

// When the allocation fails the value is empty and reports siEmpty, not siBool. The same holds for
// the constructors below, which all test m_impl before they fill it.
CValue::CValue(bool in_value) : m_impl(NewImpl<Impl>(siBool)) {
    if (m_impl) m_impl->n.b = in_value;
}

CValue::CValue(short in_value) : m_impl(NewImpl<Impl>(siInt2)) {
    if (m_impl) m_impl->n.i2 = static_cast<std::int16_t>(in_value);
}

CValue::CValue(unsigned short in_value) : m_impl(NewImpl<Impl>(siUInt2)) {
    if (m_impl) m_impl->n.u2 = static_cast<std::uint16_t>(in_value);
}

CValue::CValue(int in_value) : m_impl(NewImpl<Impl>(siInt4)) {
    if (m_impl) m_impl->n.i4 = static_cast<std::int32_t>(in_value);
}

// Keeps the low 32 bits, so with a 64-bit long 4294967297 is stored as 1. This differs from
// reading a value as long, which saturates.
CValue::CValue(long in_value) : m_impl(NewImpl<Impl>(siInt4)) {
    if (m_impl) m_impl->n.i4 = Low32(in_value);
}

CValue::CValue(unsigned int in_value) : m_impl(NewImpl<Impl>(siUInt4)) {
    if (m_impl) m_impl->n.u4 = static_cast<std::uint32_t>(in_value);
}

CValue::CValue(float in_value) : m_impl(NewImpl<Impl>(siFloat)) {
    if (m_impl) m_impl->n.f = in_value;
}

CValue::CValue(double in_value) : m_impl(NewImpl<Impl>(siDouble)) {
    if (m_impl) m_impl->n.d = in_value;
}

CValue::CValue(const CString& in_value) : m_impl(NewImpl<Impl>(siString)) {
    if (m_impl) m_impl->str = in_value;
}

// Without this overload a wide literal would become a bool, since the built-in pointer-to-bool
// conversion is preferred over one through CString.
CValue::CValue(const wchar_t* in_value) : m_impl(NewImpl<Impl>(siString)) {
    if (m_impl) m_impl->str = in_value;
}

// The type is siRef whatever the reference holds, so a value made from an empty CRef is itself not
// empty.
CValue::CValue(const CRef& in_value) : m_impl(NewImpl<Impl>(siRef)) {
    if (m_impl) m_impl->ref = in_value;
}

CValue::CValue(const CRefArray& in_value) : m_impl(NewImpl<Impl>(siRefArray)) {
    if (m_impl) m_impl->refs = in_value;
}

CValue::CValue(const CValueArray& in_value) : m_impl(NewImpl<Impl>(siArray)) {
    if (m_impl) m_impl->values = in_value;
}

CValue::~CValue() { delete m_impl; }

CValue& CValue::operator=(const CValue& in_other) {
    if (this == &in_other) return *this;
    // Copy first: in_other may live inside this value (an element of its array).
    Impl* copy = nullptr;
    if (in_other.m_impl) {
        try {
            // Copies all members, nested arrays included. This is the throwing new, so a shortage
            // of memory here or inside a member ends in the same handler.
            copy = new Impl(*in_other.m_impl);
        } catch (...) {
            // The old contents stay untouched, and the caller gets no sign that the assignment did
            // not happen.
            return *this;
        }
    }
    delete m_impl;
    m_impl = copy;
    return *this;
}

// Storage is never allocated with the type siEmpty here, so any type other than siEmpty means that
// m_impl can be dereferenced. The conversions and operator== rely on this.
CValue::DataType CValue::GetType() const { return m_impl ? m_impl->type : siEmpty; }

bool CValue::IsEmpty() const { return GetType() == siEmpty; }

void CValue::Clear() {
    delete m_impl;
    m_impl = nullptr;
}

// ---- conversions --------------------------------------------------------------

CValue::operator bool() const { return ToBool(ToNumber(m_impl)); }

CValue::operator short() const { return ToIntegerType<std::int16_t>(ToNumber(m_impl)); }

CValue::operator unsigned short() const { return ToIntegerType<std::uint16_t>(ToNumber(m_impl)); }

CValue::operator int() const { return ToIntegerType<std::int32_t>(ToNumber(m_impl)); }

// The host's long is 32 bits wide (siInt4) on every platform, so the conversion
// saturates at the 32-bit range also where the C++ long is wider.
CValue::operator long() const { return ToIntegerType<std::int32_t>(ToNumber(m_impl)); }

CValue::operator unsigned int() const { return ToIntegerType<std::uint32_t>(ToNumber(m_impl)); }

CValue::operator float() const { return ToFloat(ToNumber(m_impl)); }

CValue::operator double() const { return ToDouble(ToNumber(m_impl)); }

CValue::operator CString() const { return GetAsText(); }

CValue::operator CRef() const {
    if (GetType() == siRef) return m_impl->ref;
    return CRef();
}

CValue::operator CRefArray() const {
    CRefArray r;
    switch (GetType()) {
        case siRefArray:
            r = m_impl->refs;
            break;
        case siRef:
            r.Add(m_impl->ref);
            break;
        case siArray: {
            const long n = m_impl->values.GetCount();
            // An element that is no reference is passed on as an empty CRef. ChangeType refuses
            // such arrays before it uses this conversion.
            for (long i = 0; i < n; ++i) r.Add(static_cast<CRef>(m_impl->values[i]));
            break;
        }
        default:
            break;
    }
    return r;
}

// A single reference gives an empty array here, whereas the conversion to CRefArray turns it into
// a list of one.
CValue::operator CValueArray() const {
    CValueArray r;
    switch (GetType()) {
        case siArray:
            r = m_impl->values;
            break;
        case siRefArray: {
            const long n = m_impl->refs.GetCount();
            for (long i = 0; i < n; ++i) r.Add(CValue(m_impl->refs[i]));
            break;
        }
        default:
            break;
    }
    return r;
}

CString CValue::GetAsText() const {
    if (!m_impl) return CString();
    switch (m_impl->type) {
        case siBool: return CString(m_impl->n.b ? L"True" : L"False");
        case siInt1: return NumberText(static_cast<int>(m_impl->n.i1));
        case siUInt1: return NumberText(static_cast<unsigned>(m_impl->n.u1));
        case siInt2: return NumberText(m_impl->n.i2);
        case siUInt2: return NumberText(m_impl->n.u2);
        case siInt4: return NumberText(m_impl->n.i4);
        case siUInt4: return NumberText(m_impl->n.u4);
        case siFloat: return NumberText(m_impl->n.f);  // shortest text that reads back as this float
        // A whole number gets no decimal point: 1.0 gives "1", which ParseNumber then reads as an
        // integer.
        case siDouble: return NumberText(m_impl->n.d);
        case siString: return m_impl->str;
        case siRef: return m_impl->ref.GetAsText();
        case siRefArray: return m_impl->refs.GetAsText();
        // Nested arrays are flattened, since each element adds its own joined text: 1 followed by
        // the array 2,3 gives "1,2,3". Empty elements leave two commas in a row, and commas within
        // strings are not quoted, so the text cannot be split back reliably.
        case siArray: {
            CString text;
            const long n = m_impl->values.GetCount();
            for (long i = 0; i < n; ++i) {
                if (i > 0) text += L',';
                text += m_impl->values[i].GetAsText();
            }
            return text;
        }
        default:
            return CString();
    }
}

// Stricter than the conversion operators, which fall back to 0 or an empty object. The new
// contents are built in a separate value and taken over only at the end, so every failure leaves
// this value as it was.
CStatus CValue::ChangeType(DataType in_type) {
    const DataType from = GetType();
    if (!IsKnownType(in_type)) return CStatus::InvalidArgument;
    if (from == in_type) return CStatus::OK;
    if (in_type == siEmpty) {
        Clear();
        return CStatus::OK;
    }

    CValue result;
    if (IsNumberType(in_type)) {
        // From the empty value, a number, a boolean, or a string that holds a number.
        const Number num = ToNumber(m_impl);
        // An empty value also has no number but may become 0 or false. Text such as "abc" fails
        // here, while "12.5" changed to siInt4 gives 12.
        if (from != siEmpty && num.kind == Number::None) return CStatus::Fail;
        result.m_impl = NewImpl<Impl>(in_type);
        if (!result.m_impl) return CStatus::Fail;
        ValueData::Scalar& n = result.m_impl->n;
        switch (in_type) {
            case siBool: n.b = ToBool(num); break;
            case siInt1: n.i1 = ToIntegerType<std::int8_t>(num); break;
            case siUInt1: n.u1 = ToIntegerType<std::uint8_t>(num); break;
            case siInt2: n.i2 = ToIntegerType<std::int16_t>(num); break;
            case siUInt2: n.u2 = ToIntegerType<std::uint16_t>(num); break;
            case siInt4: n.i4 = ToIntegerType<std::int32_t>(num); break;
            case siUInt4: n.u4 = ToIntegerType<std::uint32_t>(num); break;
            case siFloat: n.f = ToFloat(num); break;
            // Only siDouble is left, as IsNumberType has let through just the types listed here.
            default: n.d = ToDouble(num); break;
        }
    } else if (in_type == siString) {
        // Arrays are refused although GetAsText could join them.
        if (!(from == siEmpty || from == siRef || IsNumberType(from))) return CStatus::Fail;
        result = CValue(GetAsText());
    } else if (in_type == siRefArray) {
        if (from == siRef) {
            result = CValue(static_cast<CRefArray>(*this));
        } else if (from == siArray) {
            const long n = m_impl->values.GetCount();
            for (long i = 0; i < n; ++i) {
                // All elements are checked before any is converted, as one that is no reference
                // would silently turn into an empty one. An array without elements passes and
                // becomes an empty reference array.
                if (m_impl->values[i].GetType() != siRef) return CStatus::Fail;
            }
            result = CValue(static_cast<CRefArray>(*this));
        } else {
            return CStatus::Fail;
        }
    } else if (in_type == siArray) {
        // A single reference has to be changed to siRefArray first and to siArray after that.
        if (from != siRefArray) return CStatus::Fail;
        result = CValue(static_cast<CValueArray>(*this));
    } else {
        return CStatus::Fail;  // siRef: only a reference is a reference
    }
    // The constructors and the assignment used above do not report a failed allocation; they leave
    // result empty, which shows here.
    if (result.GetType() != in_type) return CStatus::Fail;  // out of memory
    Impl* done = result.m_impl;
    // Without this, result's destructor would free the storage that this value is about to own.
    result.m_impl = nullptr;
    delete m_impl;
    m_impl = done;
    return CStatus::OK;
}

// Compares type and contents without converting: the int 1 differs from the double 1.0 and from
// the string "1".
bool CValue::operator==(const CValue& in_other) const {
    const DataType t = GetType();
    if (t != in_other.GetType()) return false;
    // Both pointers are null in this case, so it has to be settled before they are dereferenced.
    if (t == siEmpty) return true;
    const Impl& a = *m_impl;
    const Impl& b = *in_other.m_impl;
    switch (t) {
        case siBool: return a.n.b == b.n.b;
        case siInt1: return a.n.i1 == b.n.i1;
        case siUInt1: return a.n.u1 == b.n.u1;
        case siInt2: return a.n.i2 == b.n.i2;
        case siUInt2: return a.n.u2 == b.n.u2;
        case siInt4: return a.n.i4 == b.n.i4;
        case siUInt4: return a.n.u4 == b.n.u4;
        // Floating values follow the usual rules: 0 equals -0, and NaN differs even from its own
        // copy. The same goes for doubles.
        case siFloat: return a.n.f == b.n.f;
        case siDouble: return a.n.d == b.n.d;
        case siString: return a.str == b.str;
        case siRef: return a.ref == b.ref;
        case siRefArray: {
            const long n = a.refs.GetCount();
            if (n != b.refs.GetCount()) return false;
            for (long i = 0; i < n; ++i) {
                if (a.refs[i] != b.refs[i]) return false;
            }
            return true;
        }
        // Runs through CValueArray's comparison, which comes back to this operator for each pair,
        // so nested arrays are compared to their full depth.
        case siArray: return a.values == b.values;
        default: return false;
    }
}

bool CValue::operator!=(const CValue& in_other) const { return !(*this == in_other); }

}  // namespace XSI
