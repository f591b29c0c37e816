// Lists of point indices (a mesh's polygons, a curve list's curves) packed into one array
// with where each list ends: a heavy mesh costs two allocations instead of one per face, and
// a reader that knows the counts fills it without growing it.
#ifndef VORREL_MESH_INDEX_LISTS_H
#define VORREL_MESH_INDEX_LISTS_H

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

namespace vorrel::mesh {

class IndexLists {
public:
    // Far beyond any mesh a file describes; the readers refuse more.
    static constexpr std::size_t kMaxIndices = std::numeric_limits<std::uint32_t>::max();

    // One list, seen in place; valid until the lists next change.
    class List {
    public:
        using value_type = std::uint32_t;
        using iterator = const std::uint32_t*;
        using const_iterator = const std::uint32_t*;

        List(const std::uint32_t* first, std::size_t size) : m_first(first), m_size(size) {}

        const std::uint32_t* begin() const { return m_first; }
        const std::uint32_t* end() const { return m_first + m_size; }
        std::size_t size() const { return m_size; }
        bool empty() const { return m_size == 0; }
        std::uint32_t operator[](std::size_t i) const { return m_first[i]; }
        std::uint32_t front() const { return m_first[0]; }
        std::uint32_t back() const { return m_first[m_size - 1]; }

        friend bool operator==(List a, List b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }
        friend bool operator!=(List a, List b) { return !(a == b); }

    private:
        const std::uint32_t* m_first;
        std::size_t m_size;
    };

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = List;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = List;

        Iterator(const IndexLists& lists, std::size_t at) : m_lists(&lists), m_at(at) {}
        List operator*() const { return (*m_lists)[m_at]; }
        Iterator& operator++() {
            ++m_at;
            return *this;
        }
        bool operator==(const Iterator& o) const { return m_at == o.m_at; }
        bool operator!=(const Iterator& o) const { return m_at != o.m_at; }

    private:
        const IndexLists* m_lists;
        std::size_t m_at;
    };

    using value_type = List;
    using iterator = Iterator;
    using const_iterator = Iterator;

    IndexLists() = default;
    IndexLists(std::initializer_list<std::initializer_list<std::uint32_t>> lists) {
        for (const auto& list : lists) Append(list.begin(), list.size());
    }
    // List i is the sizes[i] indices after those of the lists before it; the sizes add up to
    // indices.size(), at most kMaxIndices (the caller has checked). The sizes' array becomes the
    // ends', so nothing is copied.
    static IndexLists FromSizes(std::vector<std::uint32_t> indices, std::vector<std::uint32_t> sizes);

    std::size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    List operator[](std::size_t i) const { return List(m_indices.data() + Start(i), m_ends[i] - Start(i)); }
    Iterator begin() const { return Iterator(*this, 0); }
    Iterator end() const { return Iterator(*this, size()); }

    // Where list i's indices begin among all of them.
    std::size_t Start(std::size_t i) const { return i == 0 ? 0 : m_ends[i - 1]; }
    // Every index, list after list.
    const std::vector<std::uint32_t>& Indices() const { return m_indices; }

    // Room for this many more lists and indices: just that much the first time, and at least
    // double after, so that lists added in many batches still cost linear time.
    void Reserve(std::size_t lists, std::size_t indices) {
        auto make_room = [](std::vector<std::uint32_t>& v, std::size_t more) {
            if (v.size() + more > v.capacity()) v.reserve(std::max(v.size() + more, 2 * v.capacity()));
        };
        make_room(m_ends, lists);
        make_room(m_indices, indices);
    }
    // A list of count indices (none is a list too), at most kMaxIndices in all.
    void Append(const std::uint32_t* indices, std::size_t count) {
        assert(count <= kMaxIndices - m_indices.size() && "more indices than the lists can hold");
        m_indices.insert(m_indices.end(), indices, indices + count);
        m_ends.push_back(static_cast<std::uint32_t>(m_indices.size()));
    }
    void Append(std::initializer_list<std::uint32_t> indices) { Append(indices.begin(), indices.size()); }

    friend bool operator==(const IndexLists& a, const IndexLists& b) {
        return a.m_ends == b.m_ends && a.m_indices == b.m_indices;
    }
    friend bool operator!=(const IndexLists& a, const IndexLists& b) { return !(a == b); }

private:
    std::vector<std::uint32_t> m_indices;
    std::vector<std::uint32_t> m_ends;  // list i's indices end before m_ends[i]
};

inline IndexLists IndexLists::FromSizes(std::vector<std::uint32_t> indices, std::vector<std::uint32_t> sizes) {
    assert(indices.size() <= kMaxIndices && "more indices than the lists can hold");
    IndexLists lists;
    std::uint32_t end = 0;
    for (std::uint32_t& size : sizes) {
        assert(size <= indices.size() - end && "the sizes add up to the indices");
        end += size;
        size = end;
    }
    assert(end == indices.size() && "the sizes add up to the indices");
    lists.m_indices = std::move(indices);
    lists.m_ends = std::move(sizes);
    return lists;
}

}  // namespace vorrel::mesh

#endif
