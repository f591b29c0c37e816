// CRefArray: a list of counted handles.
#include "array_storage.h"
#include "xsi_ref.h"

namespace XSI {

// The list stores CRef values, so each non-empty element holds its own count and keeps its object
// alive while listed. Storage work goes to the core_detail helpers through m_impl, which is null
// in a default-constructed list. Both GetItem forms return a counted copy, or an empty handle when
// nothing fits.
struct CRefArray::Impl {
    std::vector<CRef> items;
};

namespace detail = core_detail;

CRefArray::CRefArray() : m_impl(nullptr) {}

CRefArray::CRefArray(long in_count) : m_impl(nullptr) { detail::Resize(m_impl, in_count); }

CRefArray::CRefArray(const CRefArray& in_other) : m_impl(nullptr) {
    detail::Assign(m_impl, in_other.m_impl);
}

CRefArray::~CRefArray() { delete m_impl; }

CRefArray& CRefArray::operator=(const CRefArray& in_other) {
    detail::Assign(m_impl, in_other.m_impl);
    return *this;
}

long CRefArray::GetCount() const { return detail::Count(m_impl); }

const CRef& CRefArray::operator[](long in_index) const {
    return detail::At<CRef>(m_impl, in_index);
}

CRef& CRefArray::operator[](long in_index) {
    return detail::At<CRef>(m_impl, in_index);
}

CRef CRefArray::GetItem(long in_index) const {
    // An empty list turns every index away here, before m_impl is dereferenced.
    if (in_index < 0 || in_index >= GetCount()) return CRef();
    return m_impl->items[static_cast<std::size_t>(in_index)];
}

CRef CRefArray::GetItem(const CString& in_name) const {
    const long n = GetCount();
    // Searches in list order, so the first of several equal names wins.
    for (long i = 0; i < n; ++i) {
        const CRef& ref = m_impl->items[static_cast<std::size_t>(i)];
        const CString full = ref.GetAsText();
        // The name is what follows the last dot of the full name ("sphere.Vorrel" -> "Vorrel").
        long start = 0;
        // For "a.b.c" the dots at 1 and 3 leave start at 4, giving "c"; without a dot start stays
        // 0 and the whole name is compared.
        for (long at = full.FindString(L"."); at >= 0; at = full.FindString(L".", at + 1)) {
            start = at + 1;
        }
        if (full.GetSubString(static_cast<unsigned long>(start)) == in_name) return ref;
    }
    return CRef();
}

void CRefArray::Add(const CRef& in_ref) { detail::Add(m_impl, in_ref); }

void CRefArray::Clear() { detail::Clear(m_impl); }

void CRefArray::Resize(long in_count) { detail::Resize(m_impl, in_count); }

CString CRefArray::GetAsText() const {
    CString text;
    const long n = GetCount();
    for (long i = 0; i < n; ++i) {
        // An empty handle adds no text but keeps its comma, as in "a,,b".
        if (i > 0) text += L',';
        text += m_impl->items[static_cast<std::size_t>(i)].GetAsText();
    }
    return text;
}

}  // namespace XSI
