// A guard for JSON parsers that recurse once per nesting level.
#ifndef VORREL_MESH_JSON_DEPTH_H
#define VORREL_MESH_JSON_DEPTH_H

#include <cstddef>
#include <string_view>

namespace vorrel::mesh {

// The byte offset of the first bracket that opens a level deeper than max_depth, or
// npos. Brackets inside strings do not count.
std::size_t FindTooDeepNesting(std::string_view json, std::size_t max_depth);

}  // namespace vorrel::mesh

#endif
