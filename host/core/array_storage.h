// The storage shared by the host's list types (private to sicoresdk).
//
// Each list keeps a pointer to an Impl holding one std::vector<T> `items`; a null
// pointer is the empty list, so an empty list owns no heap storage and nothing
// that constructs or clears a list can throw. Every operation that allocates
// catches the failure and leaves the list as it was.
#ifndef SICORE_ARRAY_STORAGE_H
#define SICORE_ARRAY_STORAGE_H

#include <cassert>
#include <type_traits>
#include <vector>

namespace XSI {
namespace core_detail {

template <class Impl>
long Count(const Impl* in_impl) {
    return in_impl ? static_cast<long>(in_impl->items.size()) : 0L;
}

template <class Impl>
void Clear(Impl*& io_impl) {
    delete io_impl;
    io_impl = nullptr;
}

// io_impl becomes a copy of in_source (which may be io_impl itself).
template <class Impl>
void Assign(Impl*& io_impl, const Impl* in_source) {
    if (io_impl == in_source) return;
    if (!in_source || in_source->items.empty()) {
        Clear(io_impl);
        return;
    }
    try {
        Impl* copy = new Impl(*in_source);
        delete io_impl;
        io_impl = copy;
    } catch (...) {
    }
}

template <class Impl>
void Resize(Impl*& io_impl, long in_count) {
    if (in_count <= 0) {
        Clear(io_impl);
        return;
    }
    try {
        if (!io_impl) io_impl = new Impl;
        io_impl->items.resize(static_cast<typename decltype(io_impl->items)::size_type>(in_count));
    } catch (...) {
    }
}

template <class Impl, class T>
void Add(Impl*& io_impl, const T& in_value) {
    try {
        if (!io_impl) io_impl = new Impl;
        io_impl->items.push_back(in_value);  // push_back copes with an element of the list itself
    } catch (...) {
    }
}

// The element at in_index. An index out of range is a caller error: it asserts in
// a debug build and otherwise yields a sink of the calling thread's own, reset to the
// default value, rather than touching memory. Only that error path touches the sink, so
// threads reading their own lists never share a write.
template <class T, class Impl>
T& At(Impl* in_impl, long in_index) {
    const bool inside = in_index >= 0 && in_index < Count(in_impl);
    assert(inside && "list index out of range");
    if (!inside) {
        using Value = std::remove_const_t<T>;
        thread_local Value s_sink;
        s_sink = Value();
        return s_sink;
    }
    return in_impl->items[static_cast<typename decltype(in_impl->items)::size_type>(in_index)];
}

}  // namespace core_detail
}  // namespace XSI

#endif
