// A shaded picture of deformed geometry from a three-quarter view fitted to the deformed
// points, each point coloured by how far it moved, with a legend of those colours in scene
// units along the bottom; drawn by Mesa's off-screen software OpenGL.
#ifndef VORREL_TOOLS_PREVIEW_RENDER_H
#define VORREL_TOOLS_PREVIEW_RENDER_H

#include <filesystem>
#include <string>
#include <vector>

#include "mesh_document.h"

namespace vorrel {

struct PreviewObject {
    const mesh::MeshObject* source;     // topology and the points before deforming
    std::vector<mesh::Point> deformed;  // one per source point
};

constexpr int kPreviewSize = 512;
// The background, so that a test can tell drawn pixels from empty ones.
constexpr unsigned char kPreviewBackground[3] = {30, 30, 34};

// The picture as the bytes of a PNG file; ToolError naming png when it cannot be drawn.
std::string PreviewPng(const std::filesystem::path& png, const std::vector<PreviewObject>& objects);

// ToolError when the picture cannot be drawn or written.
void WritePreview(const std::filesystem::path& png, const std::vector<PreviewObject>& objects);

}  // namespace vorrel

#endif
