// Stands in for Microsoft's std_type_info_static.cpp and the type_info vtable in its
// static library: the compiler's type descriptors point at ::type_info's vtable, and
// typeid's name, order and hash come from vcruntime140's functions.
#include <windows.h>

#include <cstddef>
#include <typeinfo>

extern "C" {
__declspec(dllimport) int __cdecl __std_type_info_compare(const void* left, const void* right);
__declspec(dllimport) const char* __cdecl __std_type_info_name(const void* data, void* names);
__declspec(dllimport) std::size_t __cdecl __std_type_info_hash(const void* data);
__declspec(dllimport) void __cdecl __std_type_info_destroy_list(void* names);
}

namespace {

// The undecorated names that name() made, freed when the module goes.
struct NameList {
    alignas(16) SLIST_HEADER head{};
    ~NameList() { __std_type_info_destroy_list(&head); }
} names;

// Type descriptors are never destroyed; the vtable only has to exist.
void __cdecl never_destroyed(void*, unsigned) {}

}  // namespace

extern "C" const void* const msvc_runtime_type_info_vtable[1] __asm__("??_7type_info@@6B@") = {
    reinterpret_cast<const void*>(&never_destroyed)};

namespace std {

type_info::~type_info() {}

const char* type_info::name() const noexcept { return __std_type_info_name(&__data, &names.head); }

int type_info::__compare(const type_info& other) const noexcept {
    return __std_type_info_compare(&__data, &other.__data);
}

size_t type_info::hash_code() const noexcept { return __std_type_info_hash(&__data); }

}  // namespace std
