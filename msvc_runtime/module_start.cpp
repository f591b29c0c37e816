// Stands in for the static part of Microsoft's runtime that every module carries
// (utility.cpp, onexit.cpp): the bounds of the initialiser table and atexit().
#include "module_start.h"

#include <corecrt_startup.h>

// The linker sorts .CRT$X?? by name: the compiler puts its initialisers in .CRT$XCU,
// between these two markers.
#pragma section(".CRT$XCA", long, read)
#pragma section(".CRT$XCZ", long, read)
extern "C" {
extern __declspec(allocate(".CRT$XCA")) const _PVFV msvc_runtime_xc_a = nullptr;
extern __declspec(allocate(".CRT$XCZ")) const _PVFV msvc_runtime_xc_z = nullptr;
}

namespace {

_onexit_table_t module_table;
bool module_table_ready = false;

}  // namespace

namespace msvc_runtime {

void RunInitialisers() {
    // The linker may pad between the pieces with zeros.
    for (const _PVFV* f = &msvc_runtime_xc_a + 1; f < &msvc_runtime_xc_z; ++f)
        if (*f) (*f)();
}

bool InitialiseModuleAtexit() {
    module_table_ready = _initialize_onexit_table(&module_table) == 0;
    return module_table_ready;
}

void RunModuleAtexit() {
    if (module_table_ready) _execute_onexit_table(&module_table);
}

}  // namespace msvc_runtime

extern "C" int __cdecl atexit(_PVFV function) {
    if (!module_table_ready) return _crt_atexit(function);
    return _register_onexit_function(&module_table, reinterpret_cast<_onexit_t>(function));
}
