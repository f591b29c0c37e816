// Stanford PLY read: the header checked, the body read (in parts on several threads when
// asked), the vertex element's positions and normals and the faces and triangle strips
// made one object, and the layout kept that writing the file back needs.
#ifndef VORREL_MESH_PLY_READER_H
#define VORREL_MESH_PLY_READER_H

#include <optional>
#include <string>

#include "mesh_document.h"
#include "ply_layout.h"
#include "smoothing_groups.h"

namespace vorrel::mesh {

struct PlyRead {
    ply::Layout layout;
    MeshObject object;
    std::optional<SmoothingGroups> groups;  // when the normals can follow the surface
};

// label names the file in error messages; threads: how many parts of the body may be read
// at once (the faults and the result are those of a reading from the top). MeshError for
// a file that is no PLY file this reads.
PlyRead ReadPly(std::string bytes, const std::string& label, unsigned threads);

}  // namespace vorrel::mesh

#endif
