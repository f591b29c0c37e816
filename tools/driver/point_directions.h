// Which way the host hands the plug-in each point's direction, in place of the normals
// (in the object's own coordinates): the normals themselves, one axis, or away from a
// centre. Along one axis, the other coordinates keep their rest bits.
#ifndef VORREL_DRIVER_POINT_DIRECTIONS_H
#define VORREL_DRIVER_POINT_DIRECTIONS_H

#include <array>
#include <string>
#include <vector>

#include "mesh_document.h"

namespace vorrel {

struct Direction {
    enum class Kind { Normal, X, Y, Z, Radial };
    Kind kind = Kind::Normal;
    mesh::Point centre;  // Radial
};

// "normal", "x", "y", "z" or "radial:CX,CY,CZ". ToolError saying what is wrong.
Direction ParseDirection(const std::string& text);
// "SX,SY,SZ", finite. ToolError saying what is wrong.
std::array<double, 3> ParseAxisScale(const std::string& text);

// v at unit length; a zero vector, or one with a component not finite, gives zero.
mesh::Point UnitVector(const mesh::Point& v);

// A unit vector a point, for the plug-in to move the point along; empty for Normal (the
// object's own normals). A point at the radial centre has none to go: a zero vector.
std::vector<mesh::Point> DirectionVectors(const Direction& direction, const mesh::MeshObject& object);

// The axes the direction moves points along: 1 for each, 0 for those that keep their bits.
std::array<double, 3> DirectionAxes(const Direction& direction);

}  // namespace vorrel

#endif
