// CLongArray and CDoubleArray: lists of plain numbers.
#include "array_storage.h"
#include "xsi_value.h"

namespace XSI {

namespace detail = core_detail;

// Both lists keep their numbers in a std::vector behind m_impl and hand that pointer to the
// core_detail helpers for counting, indexing, copying, adding, clearing and resizing. A
// default-constructed list has a null m_impl and nothing here allocates one, so the helpers must
// accept null. The two classes differ only in element type.
struct CLongArray::Impl {
    std::vector<long> items;
};

CLongArray::CLongArray() : m_impl(nullptr) {}
CLongArray::CLongArray(long in_count) : m_impl(nullptr) { detail::Resize(m_impl, in_count); }
// Starts from null because the same Assign also serves operator=, where m_impl may already point
// to storage.
CLongArray::CLongArray(const CLongArray& in_other) : m_impl(nullptr) {
    detail::Assign(m_impl, in_other.m_impl);
}
// A list without storage needs no test, since deleting null does nothing. Keep this below the
// definition of Impl, whose complete type the delete needs.
CLongArray::~CLongArray() { delete m_impl; }
CLongArray& CLongArray::operator=(const CLongArray& in_other) {
    detail::Assign(m_impl, in_other.m_impl);
    return *this;
}
long CLongArray::GetCount() const { return detail::Count(m_impl); }
const long& CLongArray::operator[](long in_index) const {
    return detail::At<long>(m_impl, in_index);
}
long& CLongArray::operator[](long in_index) {
    return detail::At<long>(m_impl, in_index);
}
void CLongArray::Add(long in_value) { detail::Add(m_impl, in_value); }
void CLongArray::Clear() { detail::Clear(m_impl); }
void CLongArray::Resize(long in_count) { detail::Resize(m_impl, in_count); }

struct CDoubleArray::Impl {
    std::vector<double> items;
};

CDoubleArray::CDoubleArray() : m_impl(nullptr) {}
CDoubleArray::CDoubleArray(long in_count) : m_impl(nullptr) { detail::Resize(m_impl, in_count); }
CDoubleArray::CDoubleArray(const CDoubleArray& in_other) : m_impl(nullptr) {
    detail::Assign(m_impl, in_other.m_impl);
}
CDoubleArray::~CDoubleArray() { delete m_impl; }
// Self-assignment is not filtered out here: Assign then gets the same pointer as both target and
// source.
CDoubleArray& CDoubleArray::operator=(const CDoubleArray& in_other) {
    detail::Assign(m_impl, in_other.m_impl);
    return *this;
}
long CDoubleArray::GetCount() const { return detail::Count(m_impl); }
const double& CDoubleArray::operator[](long in_index) const {
    return detail::At<double>(m_impl, in_index);
}
double& CDoubleArray::operator[](long in_index) {
    return detail::At<double>(m_impl, in_index);
}
void CDoubleArray::Add(double in_value) { detail::Add(m_impl, in_value); }
void CDoubleArray::Clear() { detail::Clear(m_impl); }
void CDoubleArray::Resize(long in_count) { detail::Resize(m_impl, in_count); }

}  // namespace XSI
