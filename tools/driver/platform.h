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

}  // namespace vorrel

#endif
