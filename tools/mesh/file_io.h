// Whole-file reading, and writing that never leaves a partial file: every output goes
// to a temporary file in its own folder and is renamed into place only when complete.
#ifndef VORREL_MESH_FILE_IO_H
#define VORREL_MESH_FILE_IO_H

#include <filesystem>
#include <string>
#include <vector>

#include "mesh_document.h"

namespace vorrel::mesh {

// The file's bytes; MeshError naming the file when it is missing or unreadable.
std::string ReadWholeFile(const std::filesystem::path& path);

// Writes every file, or none: all temporaries are written and flushed first, then
// renamed one by one. On failure the temporaries are removed and MeshError names the
// file that could not be written.
void WriteFilesAtomically(const std::vector<EncodedFile>& files);

}  // namespace vorrel::mesh

#endif
