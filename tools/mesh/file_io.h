// Whole-file reading, and writing that never leaves a partial file: every output goes
// to a temporary file in its own folder and is renamed into place only when complete.
#ifndef VORREL_MESH_FILE_IO_H
#define VORREL_MESH_FILE_IO_H

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "mesh_document.h"

namespace vorrel::mesh {

// The file's bytes; MeshError naming the file when it is missing or unreadable.
std::string ReadWholeFile(const std::filesystem::path& path);

// Writes the files, the first being the main one: every file goes to a temporary beside
// it, all are written and flushed, then renamed into place one by one, the main file
// last. A failure before the renames leaves every output as it was; a failed rename
// leaves the main file as it was. Either way the temporaries are removed and MeshError
// names the file that could not be written.
void WriteFilesAtomically(const std::vector<EncodedFile>& files);

// The same for one file whose bytes write puts into the sink it is given, a piece at a
// time; what write throws leaves the target as it was and is thrown on.
void WriteFileAtomically(const std::filesystem::path& target, const std::function<void(ByteSink&)>& write);

}  // namespace vorrel::mesh

#endif
