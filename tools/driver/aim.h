// The host's side of a run, which every face offers: how much of the deformation each
// point takes (weights named in the file or given, inverted if asked, times a falloff),
// along which axes (an axis scale), and which way the plug-in is told the points face
// (a direction in place of the normals). A face gathers the choices as text (a preset's
// "host" block, then its own options over it) and makes one Aim of them, so the same
// words give the same bits in every face.
#ifndef VORREL_DRIVER_AIM_H
#define VORREL_DRIVER_AIM_H

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host_log.h"
#include "mesh_document.h"
#include "point_composition.h"
#include "point_directions.h"
#include "scene_objects.h"

namespace vorrel {

// As written: "weights" names values per point of the file; "falloff", "direction" and
// "axis_scale" take the forms their parsers read.
struct AimChoices {
    std::optional<std::string> weights;
    std::optional<bool> invert_weights;
    std::optional<std::string> falloff;
    std::optional<std::string> direction;
    std::optional<std::string> axis_scale;
};

// Each choice made in over, put over those of under.
AimChoices Over(AimChoices under, const AimChoices& over);

struct Aim {
    std::optional<std::string> weights;
    bool invert_weights = false;
    std::optional<Falloff> falloff;
    Direction direction;
    std::array<double, 3> axis_scale{1.0, 1.0, 1.0};

    // The plug-in's points as they come, along the normals: nothing for the host to do.
    bool Untouched() const;
};

// ToolError saying which choice is wrong, in the words of the choices' names.
// weights_given: the face hands the weights over itself (an array), so inverting them
// needs no name.
Aim AimOf(const AimChoices& choices, bool weights_given = false);

// The share of each axis: the axis scale, and 0 for the axes a direction along one axis
// keeps.
std::array<double, 3> AxisShares(const Aim& aim);

// One object's composition: the weights given (empty: none), clamped, inverted and
// times the falloff (PointWeights), and the axes' shares.
PointComposition CompositionOf(const Aim& aim, const mesh::MeshObject& object, std::vector<double> weights, HostLog& log);

// Every object's, with the weights read from the document by the name the aim gives.
// input names the file in the messages: ToolError for an OBJ file (no values per point
// to read) or a name the file lacks. Empty when the aim composes nothing.
std::vector<PointComposition> CompositionsOf(const Aim& aim, const mesh::MeshDocument& document,
                                             const std::filesystem::path& input, HostLog& log);

// What makes each object's directions for SceneGeometries; null along the normals.
// ToolError for an attribute direction, which needs the file (below).
DirectionsOf DirectionsFor(const Aim& aim);

// The same, with an attribute direction's vectors read from the document's objects:
// what it gives takes those objects themselves, not copies, and must not outlive the
// document. input names the file in the messages: ToolError for an OBJ file (no vectors
// per point to read); a name the file lacks, when an object's directions are made.
DirectionsOf DirectionsFor(const Aim& aim, const mesh::MeshDocument& document, const std::filesystem::path& input);

}  // namespace vorrel

#endif
