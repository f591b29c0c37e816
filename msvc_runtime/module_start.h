// What the DLL and EXE entry points share: the module's C++ initialisers and its own
// table of functions to run at exit.
#ifndef VORREL_MSVC_RUNTIME_MODULE_START_H
#define VORREL_MSVC_RUNTIME_MODULE_START_H

namespace msvc_runtime {

// Runs the compiler's dynamic initialisers of this module (.CRT$XCU), in link order.
void RunInitialisers();
// A DLL keeps the functions atexit() registers and runs them when it is unloaded;
// without this call (an EXE) atexit() hands them to the C runtime's exit().
bool InitialiseModuleAtexit();
void RunModuleAtexit();

}  // namespace msvc_runtime

#endif
