#include "point_directions.h"

#include <cmath>
#include <cstdlib>

#include "tool_error.h"

namespace vorrel {
namespace {

// Comma-separated finite numbers, exactly count of them; false otherwise.
bool Numbers(const std::string& text, std::size_t count, std::vector<double>* out) {
    std::size_t at = 0;
    while (true) {
        const std::size_t comma = text.find(',', at);
        const std::string field = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        char* end = nullptr;
        const double value = std::strtod(field.c_str(), &end);
        if (field.empty() || end != field.c_str() + field.size() || !std::isfinite(value)) return false;
        out->push_back(value);
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return out->size() == count;
}

}  // namespace

Direction ParseDirection(const std::string& text) {
    if (text == "normal") return Direction{Direction::Kind::Normal, {}};
    if (text == "x") return Direction{Direction::Kind::X, {}};
    if (text == "y") return Direction{Direction::Kind::Y, {}};
    if (text == "z") return Direction{Direction::Kind::Z, {}};
    const std::string prefix = "radial:";
    std::vector<double> c;
    if (text.compare(0, prefix.size(), prefix) == 0 && Numbers(text.substr(prefix.size()), 3, &c))
        return Direction{Direction::Kind::Radial, mesh::Point{c[0], c[1], c[2]}};
    throw ToolError("direction " + text + ": expected normal, x, y, z or radial:CX,CY,CZ");
}

std::array<double, 3> ParseAxisScale(const std::string& text) {
    std::vector<double> s;
    if (!Numbers(text, 3, &s)) throw ToolError("axis scale " + text + ": expected SX,SY,SZ");
    return {s[0], s[1], s[2]};
}

std::vector<mesh::Point> DirectionVectors(const Direction& direction, const mesh::MeshObject& object) {
    const std::size_t count = object.positions.size();
    switch (direction.kind) {
        case Direction::Kind::Normal: return {};
        case Direction::Kind::X: return std::vector<mesh::Point>(count, mesh::Point{1.0, 0.0, 0.0});
        case Direction::Kind::Y: return std::vector<mesh::Point>(count, mesh::Point{0.0, 1.0, 0.0});
        case Direction::Kind::Z: return std::vector<mesh::Point>(count, mesh::Point{0.0, 0.0, 1.0});
        case Direction::Kind::Radial: break;
    }
    std::vector<mesh::Point> vectors(count);
    for (std::size_t i = 0; i < count; ++i) {
        const mesh::Point& p = object.positions[i];
        const double dx = p.x - direction.centre.x, dy = p.y - direction.centre.y, dz = p.z - direction.centre.z;
        const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (length > 0.0) vectors[i] = mesh::Point{dx / length, dy / length, dz / length};
    }
    return vectors;
}

std::array<double, 3> DirectionAxes(const Direction& direction) {
    switch (direction.kind) {
        case Direction::Kind::X: return {1.0, 0.0, 0.0};
        case Direction::Kind::Y: return {0.0, 1.0, 0.0};
        case Direction::Kind::Z: return {0.0, 0.0, 1.0};
        default: return {1.0, 1.0, 1.0};
    }
}

}  // namespace vorrel
