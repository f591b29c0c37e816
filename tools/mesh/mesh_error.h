// The one error type of the mesh layer: a message that names the file and the place
// (line or byte offset) and says what is wrong.
#ifndef VORREL_MESH_MESH_ERROR_H
#define VORREL_MESH_MESH_ERROR_H

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vorrel::mesh {

class MeshError : public std::runtime_error {
public:
    explicit MeshError(const std::string& message) : std::runtime_error(message) {}
};

// "FILE:LINE: what"
[[noreturn]] void FailAtLine(const std::string& file, std::uint64_t line, const std::string& what);
// "FILE: byte OFFSET: what"
[[noreturn]] void FailAtByte(const std::string& file, std::uint64_t offset, const std::string& what);
// "FILE: what"
[[noreturn]] void Fail(const std::string& file, const std::string& what);

}  // namespace vorrel::mesh

#endif
