/*
 * Turns direction text into a Direction and a Direction into one vector per point.
 * DirectionVectors computes the vectors from the rest positions, while AttributeDirections checks
 * and normalises vectors that the caller has already read, so the caller must choose between them
 * by kind. A zero vector is the common sign for a point with no direction. DirectionAxes tells
 * which coordinates such a direction can change.
 */
#include "point_directions.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "comma_numbers.h"
#include "tool_error.h"

namespace vorrel {

// Words are matched exactly, case included. A radial centre that does not parse and an attribute
// without a name both fall through to the one error at the end.
Direction ParseDirection(const std::string& text) {
    if (text == "normal") return Direction{Direction::Kind::Normal, {}, {}};
    if (text == "x") return Direction{Direction::Kind::X, {}, {}};
    if (text == "y") return Direction{Direction::Kind::Y, {}, {}};
    if (text == "z") return Direction{Direction::Kind::Z, {}, {}};
    const std::string prefix = "radial:";
    if (text.compare(0, prefix.size(), prefix) == 0)
        if (const std::optional<std::vector<double>> c = CommaNumbers(text.substr(prefix.size()), 3))
            return Direction{Direction::Kind::Radial, mesh::Point{(*c)[0], (*c)[1], (*c)[2]}, {}};
    const std::string attribute = "attribute:";
    // Everything after the first colon is the name, so "attribute:a:b" names "a:b".
    if (text.compare(0, attribute.size(), attribute) == 0 && text.size() > attribute.size())
        return Direction{Direction::Kind::Attribute, {}, text.substr(attribute.size())};
    throw ToolError("direction " + text + ": expected normal, x, y, z, radial:CX,CY,CZ or attribute:NAME");
}

std::array<double, 3> ParseAxisScale(const std::string& text) {
    const std::optional<std::vector<double>> s = CommaNumbers(text, 3);
    if (!s) throw ToolError("axis scale " + text + ": expected SX,SY,SZ");
    return {(*s)[0], (*s)[1], (*s)[2]};
}

mesh::Point UnitVector(const mesh::Point& v) {
    // Divided by its largest component first, so that neither a huge vector's square
    // overflows nor a tiny one's underflows.
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return mesh::Point{};
    const double largest = std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
    // Without this test a zero vector would be divided by zero and come out as NaN.
    if (largest == 0.0) return mesh::Point{};
    const mesh::Point u{v.x / largest, v.y / largest, v.z / largest};
    // Lies between 1 and the square root of 3 after the scaling, so dividing by it is harmless.
    // For 3,4,0 the scaled vector is 0.75,1,0, its length 1.25 and the result 0.6,0.8,0.
    const double length = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    return mesh::Point{u.x / length, u.y / length, u.z / length};
}

std::vector<mesh::Point> DirectionVectors(const Direction& direction, const mesh::MeshObject& object) {
    const std::size_t count = object.positions.size();
    switch (direction.kind) {
        case Direction::Kind::Normal: return {};
        case Direction::Kind::X: return std::vector<mesh::Point>(count, mesh::Point{1.0, 0.0, 0.0});
        case Direction::Kind::Y: return std::vector<mesh::Point>(count, mesh::Point{0.0, 1.0, 0.0});
        case Direction::Kind::Z: return std::vector<mesh::Point>(count, mesh::Point{0.0, 0.0, 1.0});
        case Direction::Kind::Radial: break;
        case Direction::Kind::Attribute:
            // A logic_error, not a ToolError, because reaching it is a caller's mistake and not
            // the user's input.
            throw std::logic_error("an attribute's directions are read from its file (AttributeDirections)");
    }
    std::vector<mesh::Point> vectors(count);
    for (std::size_t i = 0; i < count; ++i) {
        const mesh::Point& p = object.positions[i];
        const double dx = p.x - direction.centre.x, dy = p.y - direction.centre.y, dz = p.z - direction.centre.z;
        const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
        // A point at the centre keeps the zero its vector was created with. With the centre at
        // 1,0,0, the point 4,4,0 is 5 away and gets 0.6,0.8,0.
        if (length > 0.0) vectors[i] = mesh::Point{dx / length, dy / length, dz / length};
    }
    return vectors;
}

std::vector<mesh::Point> AttributeDirections(const Direction& direction, const mesh::MeshObject& object,
                                             std::vector<mesh::Point> read) {
    const std::string named = "direction attribute:" + direction.attribute + " of " + object.name + ": ";
    if (read.size() != object.positions.size())
        throw ToolError(named + std::to_string(read.size()) + " vectors for " + std::to_string(object.positions.size()) +
                        " points");
    for (std::size_t i = 0; i < read.size(); ++i) {
        const mesh::Point& v = read[i];
        // Tested before UnitVector, which would quietly turn such a vector into zero and leave the
        // point still without an error.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            throw ToolError(named + "the vector of point " + std::to_string(i) + " is not finite");
        read[i] = UnitVector(v);
    }
    return read;
}

std::array<double, 3> DirectionAxes(const Direction& direction) {
    switch (direction.kind) {
        case Direction::Kind::X: return {1.0, 0.0, 0.0};
        case Direction::Kind::Y: return {0.0, 1.0, 0.0};
        case Direction::Kind::Z: return {0.0, 0.0, 1.0};
        // Normals, radial and attribute vectors can point any way, so no coordinate can be held at
        // rest. The result has the form of PointComposition's axis_scale, where a 0 makes Composed
        // return the rest coordinate.
        default: return {1.0, 1.0, 1.0};
    }
}

}  // namespace vorrel
