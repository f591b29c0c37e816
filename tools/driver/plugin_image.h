// What a file must be before the dynamic loader is given it: the loader maps a library's
// segments and trusts its headers, so a file cut short ends in a bus error, not an error.
#ifndef VORREL_TOOLS_PLUGIN_IMAGE_H
#define VORREL_TOOLS_PLUGIN_IMAGE_H

#include <filesystem>
#include <string>

namespace vorrel {

// The reason the file is no library image, or empty: it must be a regular file, an ELF
// image whose program headers and loadable segments lie within it, or a PE image whose
// headers and sections do.
std::string NotALibraryImage(const std::filesystem::path& path);

// path as a path: a bare name means the file in the current folder, never one that the
// loader's search would find elsewhere.
std::filesystem::path PluginPathAsGiven(const std::filesystem::path& path);

}  // namespace vorrel

#endif
