// Stands in for Microsoft's _DllMainCRTStartup (dll_dllmain.cpp): a DLL's static
// objects are built when it is loaded and destroyed when it is unloaded.
#include <windows.h>

#include "module_start.h"

extern "C" BOOL WINAPI _DllMainCRTStartup(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        if (!msvc_runtime::InitialiseModuleAtexit()) return FALSE;
        msvc_runtime::RunInitialisers();
    } else if (reason == DLL_PROCESS_DETACH) {
        msvc_runtime::RunModuleAtexit();
    }
    return TRUE;
}
