// CVector3Array: a contiguous list of vectors.
#include "array_storage.h"
#include "xsi_math.h"

namespace XSI {
namespace MATH {

namespace detail = core_detail;

struct CVector3Array::Impl {
    std::vector<CVector3> items;
};

CVector3Array::CVector3Array() : m_impl(nullptr) {}
CVector3Array::CVector3Array(long in_count) : m_impl(nullptr) { detail::Resize(m_impl, in_count); }
CVector3Array::CVector3Array(const CVector3Array& in_other) : m_impl(nullptr) {
    detail::Assign(m_impl, in_other.m_impl);
}
CVector3Array::~CVector3Array() { delete m_impl; }
CVector3Array& CVector3Array::operator=(const CVector3Array& in_other) {
    detail::Assign(m_impl, in_other.m_impl);
    return *this;
}
long CVector3Array::GetCount() const { return detail::Count(m_impl); }
const CVector3& CVector3Array::operator[](long in_index) const {
    return detail::At<CVector3>(m_impl, in_index);
}
CVector3& CVector3Array::operator[](long in_index) {
    return detail::At<CVector3>(m_impl, in_index);
}
void CVector3Array::Add(const CVector3& in_v) { detail::Add(m_impl, in_v); }
void CVector3Array::Clear() { detail::Clear(m_impl); }
void CVector3Array::Resize(long in_count) { detail::Resize(m_impl, in_count); }
const CVector3* CVector3Array::GetArray() const {
    return (m_impl && !m_impl->items.empty()) ? m_impl->items.data() : nullptr;
}
CVector3* CVector3Array::GetArray() {
    return (m_impl && !m_impl->items.empty()) ? m_impl->items.data() : nullptr;
}

}  // namespace MATH
}  // namespace XSI
