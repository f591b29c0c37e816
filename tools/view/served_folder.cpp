/*
 * Turns a name from a request into a path under the root fixed at construction, or throws
 * RequestError. Resolve first refuses names by their text, then follows the links in their
 * folders, and last has CheckFile look at the file itself.
 */
#include "served_folder.h"

#include <algorithm>

#include "request_error.h"
#include "wide_text.h"

namespace vorrel::view {
namespace {

// Compares whole components, so /srv/ab is not inside /srv/a; the root counts as inside itself.
// Both paths must be canonical already.
bool Inside(const std::filesystem::path& path, const std::filesystem::path& root) {
    const auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return r == root.end();
}

std::string Quoted(const std::string& field, const std::string& name) { return "'" + field + "': \"" + Printable(name) + "\""; }

}  // namespace

ServedFolder::ServedFolder() : m_root(std::filesystem::canonical(std::filesystem::current_path())) {}

// Bytes are compared as unsigned, since a UTF-8 byte of 0x80 or more may be negative as a char and
// would pass for a control byte.
std::filesystem::path ServedFolder::Resolve(const std::string& field, const std::string& name) const {
    // The system ends a name at a NUL and would write another file than the one checked.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            throw RequestError(Quoted(field, name) + ": a file name must not hold control bytes");
    const std::filesystem::path path(name);
    // Joining an absolute path to m_root would discard m_root altogether.
    if (name.empty() || path.is_absolute() || path.has_root_name() || path.has_root_directory())
        throw RequestError(Quoted(field, name) + ": give a file name relative to the folder vorrel view runs in");
    for (const auto& part : path)
        if (part == "..") throw RequestError(Quoted(field, name) + ": the name must not leave the folder vorrel view runs in");
    if (!path.has_filename() || path.filename() == ".")
        throw RequestError(Quoted(field, name) + ": the name must end in a file name");
    std::error_code ec;
    // Folders that do not exist yet are accepted. Only the parent is resolved, because resolving
    // the whole path would follow a link in the last place and hide it from CheckFile.
    const std::filesystem::path folder = std::filesystem::weakly_canonical(m_root / path.parent_path(), ec);
    if (ec || !Inside(folder, m_root))
        throw RequestError(Quoted(field, name) + ": a link in its folders leads out of the folder vorrel view runs in");
    const std::filesystem::path file = folder / path.filename();
    CheckFile(field, file);
    return file;
}

void ServedFolder::CheckFile(const std::string& field, const std::filesystem::path& file) const {
    std::error_code ec;
    // symlink_status looks at the link and not its target. A file that does not exist yet is no
    // link, so it passes.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec)))
        throw RequestError(Quoted(field, file.lexically_relative(m_root).string()) +
                           ": is a link; the page writes only over plain files");
}

}  // namespace vorrel::view
