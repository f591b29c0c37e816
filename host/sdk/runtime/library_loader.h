// Loading a shared library and finding its exported symbols: one implementation per
// platform (loader_posix.cpp, loader_windows.cpp), chosen by the build.
#ifndef SICPPSDK_LIBRARY_LOADER_H
#define SICPPSDK_LIBRARY_LOADER_H

#include <string>

namespace sdk {

// The library's handle, or null with the system's reason in error.
void* OpenLibrary(const std::wstring& path, std::wstring& error);
// The exported symbol of that exact name, or null.
void* FindSymbol(void* library, const char* name);
void CloseLibrary(void* library);

}  // namespace sdk

#endif
