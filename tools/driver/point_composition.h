// How much of the deformation each point takes, and along which axes: the host composes
// the plug-in's points with the rest points, p = rest + f * (deformed - rest), with f a
// point's weight times the axis's scale. A factor of exactly 1 keeps the plug-in's bits
// and exactly 0 the rest bits, so unweighted points never move by a rounding.
#ifndef VORREL_DRIVER_POINT_COMPOSITION_H
#define VORREL_DRIVER_POINT_COMPOSITION_H

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "host_log.h"
#include "mesh_document.h"
#include "scene_objects.h"

namespace vorrel {

// 1 within inner of the centre, 0 beyond outer, a smoothstep between; in the object's
// own coordinates, measured at its rest points.
struct SphereFalloff {
    mesh::Point centre;
    double inner = 0.0, outer = 0.0;
};

// "sphere:CX,CY,CZ,INNER,OUTER". ToolError saying what is wrong.
SphereFalloff ParseFalloff(const std::string& text);
double FalloffAt(const SphereFalloff& falloff, const mesh::Point& p);

struct PointComposition {
    std::vector<double> weights;  // one per point, in [0, 1]; empty: every point 1
    std::array<double, 3> axis_scale{1.0, 1.0, 1.0};

    bool Untouched() const { return weights.empty() && axis_scale == std::array<double, 3>{1.0, 1.0, 1.0}; }
};

// The weights of an object's points: those read from its file (empty: none, all 1),
// clamped to [0, 1] with one warning to the log when any was outside (a NaN counts as 0),
// inverted if asked, times the falloff. Empty when every point takes all of it.
// ToolError when the weights read are not one per point.
std::vector<double> PointWeights(const mesh::MeshObject& object, std::vector<double> read, bool invert,
                                 const std::optional<SphereFalloff>& falloff, HostLog& log);

// The object's deformed points composed with its rest points; velocities scaled alike.
DeformedObject Composed(const DeformedObject& deformed, const mesh::MeshObject& rest, const PointComposition& how);

}  // namespace vorrel

#endif
