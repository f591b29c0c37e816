// The hidden temporaries that writers make beside their targets are named
// ".NAME.tmp-MACHINE-PROCESS-N": the machine (a hash of its name) and the process that
// made them. A later run can so tell a temporary left by a process that no longer
// exists (killed, or the machine lost power) from one that is being written, here or on
// another machine that shares the folder.
#ifndef VORREL_MESH_TEMPORARY_NAMES_H
#define VORREL_MESH_TEMPORARY_NAMES_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vorrel::mesh {

// The file name of a temporary for target, made by this process; unique tells apart
// the temporaries of one target.
std::string TemporaryNameFor(const std::filesystem::path& target, std::uint64_t unique);

// Removes the temporaries of these targets that a process of this machine made and
// that no longer runs; a running one's are never touched. The files removed.
std::vector<std::filesystem::path> RemoveAbandonedTemporaries(const std::vector<std::filesystem::path>& targets);

}  // namespace vorrel::mesh

#endif
