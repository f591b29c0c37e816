// Stanford PLY, ASCII and binary of either byte order. A file with faces or triangle
// strips (`tristrips`, -1 between runs) is a polygon mesh of their polygons and triangles,
// one without a point cloud; any other element that lists vertex indices is refused.
// nx/ny/nz give per-point normals. Writing keeps the header and every other element and
// property in its type; only x, y and z change, and nx, ny and nz when the normals follow
// the surface.
// Debian packages no C++ PLY reader, and writing back needs each coordinate's place.
#ifndef VORREL_MESH_PLY_FORMAT_H
#define VORREL_MESH_PLY_FORMAT_H

#include <memory>
#include <string>

#include "mesh_document.h"

namespace vorrel::mesh {

// label names the file in error messages; threads: how many parts of the body may be read
// at once (the faults and the result are those of a reading from the top).
std::unique_ptr<MeshDocument> ParsePly(std::string bytes, const std::string& label, unsigned threads = 1);

}  // namespace vorrel::mesh

#endif
