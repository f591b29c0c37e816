// Stands in for Microsoft's new_scalar.cpp, new_array.cpp and their delete and aligned
// companions: every module allocates and frees through the C runtime's heap.
#include <cstdlib>
#include <new>

namespace {

// A request for no bytes still has to yield a usable pointer, and malloc(0) may return null.
// Asking for one byte instead means that null here can only be a failed allocation.
void* allocate(std::size_t size) {
    if (size == 0) size = 1;
    void* p = std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
}

// The pointer from _aligned_malloc need not be the start of the heap's own block, so it must go
// back through _aligned_free and not free. The align_val_t forms of delete below keep that
// pairing.
void* allocate_aligned(std::size_t size, std::align_val_t alignment) {
    if (size == 0) size = 1;
    void* p = _aligned_malloc(size, static_cast<std::size_t>(alignment));
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

const std::nothrow_t std::nothrow{};

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// This calls malloc directly because an exception from allocate() would end the program in a
// noexcept function; failure comes back as null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
// free ignores null, so deleting a null pointer does nothing.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
// The size is not needed: the heap finds it from the block.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

void* operator new(std::size_t size, std::align_val_t a) { return allocate_aligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocate_aligned(size, a); }
void operator delete(void* p, std::align_val_t) noexcept { _aligned_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { _aligned_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { _aligned_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { _aligned_free(p); }
