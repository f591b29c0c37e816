// Shared libraries on POSIX systems. RTLD_LOCAL keeps each plug-in's symbols to itself;
// the host's symbols that a plug-in leaves unresolved come from the loading process.
#include <dlfcn.h>

#include "library_loader.h"
#include "text.h"

namespace sdk {

void* OpenLibrary(const std::wstring& path, std::wstring& error) {
    void* handle = dlopen(ToUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        error = reason ? FromUtf8(reason) : std::wstring(L"unknown error");
    }
    return handle;
}

void* FindSymbol(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

void CloseLibrary(void* library) {
    if (library) dlclose(library);
}

}  // namespace sdk
