// The host's side of the view's run (aim.h): the choices as the command line and then the
// page made them, and what they make of the file's objects, as `vorrel deform` makes it
// of the same choices. Never changed once made: a change makes another.
#ifndef VORREL_VIEW_VIEW_AIM_H
#define VORREL_VIEW_VIEW_AIM_H

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "aim.h"
#include "mesh_document.h"

namespace vorrel::view {

struct ViewAim {
    AimChoices choices;
    Aim aim;
    std::vector<PointComposition> compositions;  // one per object; none: the plug-in's points as they come
    std::vector<std::string> warnings;           // what making them said (weights clamped)
};

// ToolError as deform gives it for the same choices.
std::shared_ptr<const ViewAim> MakeViewAim(const AimChoices& choices, const mesh::MeshDocument& document,
                                           const std::filesystem::path& input);

// The choices of a request's "host" object put over the current ones: a key left out
// keeps its choice, null takes it back (no weights, none inverted, no falloff, along the
// normals, every axis whole). ToolError naming the entry that is wrong.
AimChoices RequestedAim(const std::string& request_text, AimChoices current);

// Each point's weight as the composition gives it, the objects one after another: 1
// where nothing weighs the points.
std::vector<double> ComposedWeights(const ViewAim& aim, const mesh::MeshDocument& document);

// The names of values per point that every object of the document has.
std::vector<std::string> WeightNames(const mesh::MeshDocument& document);

}  // namespace vorrel::view

#endif
