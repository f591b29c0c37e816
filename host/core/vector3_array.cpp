// CVector3Array: a contiguous list of vectors whose copies share their elements until
// one of them is written. A geometry of a million points hands its positions and normals
// to a plug-in and takes the new positions back without copying them; only the array
// that is written gets its own elements, at its first write.
#include <atomic>
#include <new>

#include "array_storage.h"
#include "xsi_math.h"

namespace XSI {
namespace MATH {

namespace detail = core_detail;

// The owners are counted atomically: hosts on several threads share one geometry's arrays.
struct CVector3Array::Impl {
    std::vector<CVector3> items;
    std::atomic<long> owners{1};

    Impl() = default;
    Impl(const Impl& in_other) : items(in_other.items) {}
};

// Templates over the list's private Impl, which they are handed rather than name.
namespace {

template <class Impl>
void Release(Impl*& io_impl) {
    if (io_impl && io_impl->owners.fetch_sub(1, std::memory_order_acq_rel) == 1) delete io_impl;
    io_impl = nullptr;
}

// Another owner of in_impl's elements (null for an empty list).
template <class Impl>
Impl* Share(Impl* in_impl) {
    if (!in_impl || in_impl->items.empty()) return nullptr;
    in_impl->owners.fetch_add(1, std::memory_order_relaxed);
    return in_impl;
}

// Makes io_impl's elements its own before a write. Without the memory for its own copy
// the list becomes empty rather than write into elements that others read.
template <class Impl>
void Unshare(Impl*& io_impl) {
    if (!io_impl || io_impl->owners.load(std::memory_order_acquire) == 1) return;
    Impl* own = nullptr;
    try {
        own = new Impl(*io_impl);
    } catch (...) {
    }
    Release(io_impl);
    io_impl = own;
}

}  // namespace

CVector3Array::CVector3Array() : m_impl(nullptr) {}
CVector3Array::CVector3Array(long in_count) : m_impl(nullptr) { detail::Resize(m_impl, in_count); }
CVector3Array::CVector3Array(const CVector3Array& in_other) : m_impl(Share(in_other.m_impl)) {}
CVector3Array::~CVector3Array() { Release(m_impl); }
CVector3Array& CVector3Array::operator=(const CVector3Array& in_other) {
    if (m_impl == in_other.m_impl) return *this;
    Impl* shared = Share(in_other.m_impl);
    Release(m_impl);
    m_impl = shared;
    return *this;
}
long CVector3Array::GetCount() const { return detail::Count(m_impl); }
const CVector3& CVector3Array::operator[](long in_index) const {
    return detail::At<const CVector3>(static_cast<const Impl*>(m_impl), in_index);
}
CVector3& CVector3Array::operator[](long in_index) {
    Unshare(m_impl);
    return detail::At<CVector3>(m_impl, in_index);
}
void CVector3Array::Add(const CVector3& in_v) {
    // A copy of the element first: in_v may be one of the elements that Unshare lets go.
    const CVector3 value = in_v;
    Unshare(m_impl);
    detail::Add(m_impl, value);
}
void CVector3Array::Clear() { Release(m_impl); }
void CVector3Array::Resize(long in_count) {
    if (in_count <= 0) {
        Release(m_impl);
        return;
    }
    Unshare(m_impl);
    detail::Resize(m_impl, in_count);
}
const CVector3* CVector3Array::GetArray() const {
    return (m_impl && !m_impl->items.empty()) ? m_impl->items.data() : nullptr;
}
CVector3* CVector3Array::GetArray() {
    Unshare(m_impl);
    return (m_impl && !m_impl->items.empty()) ? m_impl->items.data() : nullptr;
}

}  // namespace MATH
}  // namespace XSI
