// Stands in for Microsoft's tlsdtor.cpp: the compiler registers the destructor of each
// thread_local object with __tlregdtor on the thread's first use, and a TLS callback
// runs a thread's destructors, newest first, when the thread ends.
#include <windows.h>

#include <cstdlib>

namespace {

struct Destructor {
    void (*function)();
    Destructor* next;
};

thread_local Destructor* newest = nullptr;

void NTAPI run_destructors(PVOID, DWORD reason, PVOID) {
    if (reason != DLL_THREAD_DETACH && reason != DLL_PROCESS_DETACH) return;
    while (Destructor* d = newest) {
        newest = d->next;
        d->function();
        std::free(d);
    }
}

}  // namespace

#pragma section(".CRT$XLD", long, read)
extern "C" {
extern __declspec(allocate(".CRT$XLD")) const PIMAGE_TLS_CALLBACK msvc_runtime_thread_destructors = run_destructors;

int __cdecl __tlregdtor(void (*function)()) {
    Destructor* d = static_cast<Destructor*>(std::malloc(sizeof(Destructor)));
    if (!d) return -1;
    d->function = function;
    d->next = newest;
    newest = d;
    return 0;
}
}
