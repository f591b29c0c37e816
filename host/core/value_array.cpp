// CValueArray: a list of values.
#include "array_storage.h"
#include "xsi_value.h"

namespace XSI {

namespace detail = core_detail;

struct CValueArray::Impl {
    std::vector<CValue> items;
};

CValueArray::CValueArray() : m_impl(nullptr) {}
CValueArray::CValueArray(long in_count) : m_impl(nullptr) { detail::Resize(m_impl, in_count); }
// m_impl has to be null first, since Assign treats it as existing storage to be replaced.
CValueArray::CValueArray(const CValueArray& in_other) : m_impl(nullptr) {
    detail::Assign(m_impl, in_other.m_impl);
}
CValueArray::~CValueArray() { delete m_impl; }

CValueArray& CValueArray::operator=(const CValueArray& in_other) {
    // Assign copies before it frees, so in_other may live inside one of this list's values.
    detail::Assign(m_impl, in_other.m_impl);
    return *this;
}

long CValueArray::GetCount() const { return detail::Count(m_impl); }

const CValue& CValueArray::operator[](long in_index) const {
    return detail::At<const CValue>(m_impl, in_index);
}

// Hands out the element itself, so a caller can assign to it in place.
CValue& CValueArray::operator[](long in_index) {
    return detail::At<CValue>(m_impl, in_index);
}

void CValueArray::Add(const CValue& in_value) { detail::Add(m_impl, in_value); }
void CValueArray::Clear() { detail::Clear(m_impl); }
void CValueArray::Resize(long in_count) { detail::Resize(m_impl, in_count); }

bool CValueArray::operator==(const CValueArray& in_other) const {
    const long n = GetCount();
    // Settles the length first, so that the loop stays within both lists.
    if (n != in_other.GetCount()) return false;
    for (long i = 0; i < n; ++i) {
        // Elements are compared by position and with their types: 1,2 differs from 2,1, and an int
        // 1 from a double 1.0. A list holding NaN therefore differs from its own copy.
        if ((*this)[i] != in_other[i]) return false;
    }
    return true;
}

}  // namespace XSI
