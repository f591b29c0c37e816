// What the Python module needs from the operating system: one small file per platform.
#ifndef VORREL_PYTHON_MODULE_PLATFORM_H
#define VORREL_PYTHON_MODULE_PLATFORM_H

#include <filesystem>
#include <string>

namespace vorrel::python {

// The folder of the host library the module runs on, which the plug-in sits beside in the
// build, the installed tree and the wheel; empty when it cannot be told.
std::filesystem::path HostLibraryFolder();

// Python loads an extension with its symbols, and those of the libraries it brings, kept
// to itself; the plug-in, like a host's, resolves the SDK's symbols from the process. So
// the host libraries are made visible to libraries loaded later. False with the reason.
bool ShareHostLibraries(std::string* error);

}  // namespace vorrel::python

#endif
