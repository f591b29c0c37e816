// Wavefront OBJ. Faces make a polygon mesh, a file whose only elements are `l` lines
// a curve list, and a file of points alone (`v`, perhaps `p`) a point cloud; free-form
// curves and surfaces are refused. Writing changes only the coordinates of `v` lines
// whose value changed and, when the normals follow the surface, the `vn` lines and the
// corners that name them (obj_normal_lines.h); every other byte of the file is kept. Read here rather than with tinyobjloader: writing back losslessly
// needs each coordinate's place in the text, which the library does not keep.
#ifndef VORREL_MESH_OBJ_FORMAT_H
#define VORREL_MESH_OBJ_FORMAT_H

#include <memory>
#include <string>

#include "mesh_document.h"

namespace vorrel::mesh {

// label names the file in error messages. A big file reads faster on several threads;
// the document and any error are the same for every number.
std::unique_ptr<MeshDocument> ParseObj(std::string bytes, const std::string& label, unsigned threads = 1);

}  // namespace vorrel::mesh

#endif
