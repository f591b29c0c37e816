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

// A share of the deformation that fades with the place of a point: 1 in the shape's core,
// 0 outside it, a smoothstep between; in the object's own coordinates, measured at its
// rest points.
//   sphere: 1 within inner of the centre, 0 beyond outer.
//   box:    axis-aligned, half sizes along x, y and z about the centre; 1 inside the box
//           shrunk by soft on every side, 0 outside the box.
//   plane:  through the centre, facing along the unit normal; 1 on the normal's side,
//           0 beyond width behind it.
struct Falloff {
    enum class Shape { Sphere, Box, Plane };
    Shape shape = Shape::Sphere;
    mesh::Point centre;
    double inner = 0.0, outer = 0.0;  // sphere
    mesh::Point half_size;            // box
    double soft = 0.0;                // box
    mesh::Point normal;               // plane
    double width = 0.0;               // plane
};

// "sphere:CX,CY,CZ,INNER,OUTER", "box:CX,CY,CZ,HX,HY,HZ,SOFT" or
// "plane:PX,PY,PZ,NX,NY,NZ,WIDTH". ToolError saying what is wrong.
Falloff ParseFalloff(const std::string& text);
double FalloffAt(const Falloff& falloff, const mesh::Point& p);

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
                                 const std::optional<Falloff>& falloff, HostLog& log);

// The object's deformed points composed with its rest points; velocities scaled alike.
DeformedObject Composed(const DeformedObject& deformed, const mesh::MeshObject& rest, const PointComposition& how);

}  // namespace vorrel

#endif
