// Which way the host hands the plug-in each point's direction, in place of the normals
// (in the object's own coordinates): the normals themselves, one axis, away from a
// centre, or a vector per point read from the file. Along one axis, the other
// coordinates keep their rest bits.
#ifndef VORREL_DRIVER_POINT_DIRECTIONS_H
#define VORREL_DRIVER_POINT_DIRECTIONS_H

#include <array>
#include <string>
#include <vector>

#include "mesh_document.h"

namespace vorrel {

struct Direction {
    enum class Kind { Normal, X, Y, Z, Radial, Attribute };
    Kind kind = Kind::Normal;
    mesh::Point centre;     // Radial
    std::string attribute;  // Attribute: the name of the vectors in the file
};

// "normal", "x", "y", "z", "radial:CX,CY,CZ" or "attribute:NAME". ToolError saying what
// is wrong.
Direction ParseDirection(const std::string& text);
// "SX,SY,SZ", finite. ToolError saying what is wrong.
std::array<double, 3> ParseAxisScale(const std::string& text);

// v at unit length; a zero vector, or one with a component not finite, gives zero.
mesh::Point UnitVector(const mesh::Point& v);

// A unit vector a point, for the plug-in to move the point along; empty for Normal (the
// object's own normals). A point at the radial centre has none to go: a zero vector.
// Not for Attribute, whose vectors only the file has (AttributeDirections).
std::vector<mesh::Point> DirectionVectors(const Direction& direction, const mesh::MeshObject& object);

// The vectors read from the object's file for an Attribute direction, each at unit
// length; a zero vector stays zero, and its point does not move. ToolError, in the
// direction's words, when they are not one a point or one is not finite.
std::vector<mesh::Point> AttributeDirections(const Direction& direction, const mesh::MeshObject& object,
                                             std::vector<mesh::Point> read);

// The axes the direction moves points along: 1 for each, 0 for those that keep their bits.
std::array<double, 3> DirectionAxes(const Direction& direction);

}  // namespace vorrel

#endif
