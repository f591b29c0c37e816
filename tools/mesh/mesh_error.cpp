/*
 * Each function puts the place before the text and throws, never returning: "a.obj", 7 and "bad"
 * give "a.obj:7: bad" from FailAtLine.
 */
#include "mesh_error.h"

namespace vorrel::mesh {

void FailAtLine(const std::string& file, std::uint64_t line, const std::string& what) {
    throw MeshError(file + ":" + std::to_string(line) + ": " + what);
}

void FailAtByte(const std::string& file, std::uint64_t offset, const std::string& what) {
    throw MeshError(file + ": byte " + std::to_string(offset) + ": " + what);
}

void Fail(const std::string& file, const std::string& what) { throw MeshError(file + ": " + what); }

}  // namespace vorrel::mesh
