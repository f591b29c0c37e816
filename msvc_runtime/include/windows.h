// Wine's Windows headers, made to read as Microsoft's do for this compiler: WCHAR is
// wchar_t, and InterlockedCompareExchange128, which wine's <winnt.h> defines inline
// under the name of the compiler intrinsic (refused by clang in the MSVC mode), keeps
// its definition under a name of its own.
#ifndef VORREL_MSVC_RUNTIME_WINDOWS_H
#define VORREL_MSVC_RUNTIME_WINDOWS_H

#define WINE_UNICODE_NATIVE
#define _InterlockedCompareExchange128 wine_InterlockedCompareExchange128
#include_next <windows.h>

#endif
