// What the tool needs from the operating system beyond standard C++: one small file
// per platform implements it.
#ifndef VORREL_TOOLS_PLATFORM_H
#define VORREL_TOOLS_PLATFORM_H

#include <filesystem>

namespace vorrel {

// The running program's file; argv0 is the fallback when the system cannot tell.
std::filesystem::path ProgramPath(const char* argv0);
// The file name that the build gives the plug-in library on this platform.
const char* PluginFileName();
bool StandardErrorIsTerminal();

// Called once for the first stop request, on a thread of its own: exit_status is 128 plus
// the signal's number (130 SIGINT, 143 SIGTERM, 129 SIGHUP), name the signal's name.
using StopHandler = void (*)(int exit_status, const char* name);
// Hands SIGINT, SIGTERM and SIGHUP (on Windows, Ctrl-C, Ctrl-Break and closing the
// console) to stop. Call before any thread starts: the signals are blocked on the calling
// thread and so on every thread it starts, and waited for on one that only does that.
void HandleStopSignals(StopHandler stop);

}  // namespace vorrel

#endif
