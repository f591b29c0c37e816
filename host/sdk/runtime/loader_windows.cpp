// Shared libraries on Windows, loaded by their wide path.
#include <windows.h>

#include "library_loader.h"

namespace sdk {

// Wraps LoadLibraryW, GetProcAddress and FreeLibrary behind plain void pointers. A handle from
// OpenLibrary goes to FindSymbol for lookups and then to CloseLibrary, after which its symbols
// must not be called.
void* OpenLibrary(const std::wstring& path, std::wstring& error) {
    HMODULE module = LoadLibraryW(path.c_str());
    if (!module) {
        wchar_t* text = nullptr;
        // Read before FormatMessageW, which can overwrite the thread's last error.
        const DWORD code = GetLastError();
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        // A code with no system text still gives a message, such as "error 126".
        error = text ? std::wstring(text) : L"error " + std::to_wstring(code);
        while (!error.empty() && (error.back() == L'\n' || error.back() == L'\r')) error.pop_back();
        if (text) LocalFree(text);
    }
    return module;
}

void* FindSymbol(void* library, const char* name) {
    if (!library) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(void* library) {
    if (library) FreeLibrary(static_cast<HMODULE>(library));
}

}  // namespace sdk
