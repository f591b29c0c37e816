// Stands in for Microsoft's tlssup.cpp: the TLS directory that the loader reads to give
// each thread its copy of the module's thread_local data (the thread-safe statics'
// epoch among them). The linker points the image's TLS entry at _tls_used.
#include <windows.h>

#pragma section(".tls", long, read, write)
#pragma section(".tls$ZZZ", long, read, write)
#pragma section(".CRT$XLA", long, read)
#pragma section(".CRT$XLZ", long, read)
// Only the loader reads the directory: no code refers to it, so without this a linker
// that drops unreferenced sections (/OPT:REF, the plug-in's) would drop it too.
#pragma comment(linker, "/include:_tls_used")

extern "C" {
ULONG _tls_index = 0;
__declspec(allocate(".tls")) char _tls_start = 0;
__declspec(allocate(".tls$ZZZ")) char _tls_end = 0;
// No TLS callbacks: the list between the markers is empty.
extern __declspec(allocate(".CRT$XLA")) const PIMAGE_TLS_CALLBACK __xl_a = nullptr;
extern __declspec(allocate(".CRT$XLZ")) const PIMAGE_TLS_CALLBACK __xl_z = nullptr;

extern const IMAGE_TLS_DIRECTORY64 _tls_used = {
    reinterpret_cast<ULONGLONG>(&_tls_start), reinterpret_cast<ULONGLONG>(&_tls_end),
    reinterpret_cast<ULONGLONG>(&_tls_index), reinterpret_cast<ULONGLONG>(&__xl_a + 1), 0, 0};
}
