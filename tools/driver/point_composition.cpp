#include "point_composition.h"

#include <cmath>
#include <cstdlib>

#include "tool_error.h"

namespace vorrel {
namespace {

double ComposedAxis(double rest, double deformed, double factor) {
    if (factor == 1.0) return deformed;
    if (factor == 0.0) return rest;
    return rest + factor * (deformed - rest);
}

double VelocityAxis(double velocity, double factor) {
    if (factor == 1.0) return velocity;
    if (factor == 0.0) return 0.0;
    return factor * velocity;
}

}  // namespace

SphereFalloff ParseFalloff(const std::string& text) {
    const std::string usage = "falloff " + text + ": expected sphere:CX,CY,CZ,INNER,OUTER";
    const std::string prefix = "sphere:";
    if (text.compare(0, prefix.size(), prefix) != 0) throw ToolError(usage);
    std::vector<double> numbers;
    std::size_t at = prefix.size();
    while (true) {
        const std::size_t comma = text.find(',', at);
        const std::string field = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        char* end = nullptr;
        const double value = std::strtod(field.c_str(), &end);
        if (field.empty() || end != field.c_str() + field.size() || !std::isfinite(value)) throw ToolError(usage);
        numbers.push_back(value);
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    if (numbers.size() != 5) throw ToolError(usage);
    const SphereFalloff falloff{mesh::Point{numbers[0], numbers[1], numbers[2]}, numbers[3], numbers[4]};
    if (falloff.inner < 0.0 || falloff.outer < falloff.inner)
        throw ToolError("falloff " + text + ": the radii must be 0 <= INNER <= OUTER");
    return falloff;
}

double FalloffAt(const SphereFalloff& falloff, const mesh::Point& p) {
    const double dx = p.x - falloff.centre.x, dy = p.y - falloff.centre.y, dz = p.z - falloff.centre.z;
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (distance <= falloff.inner) return 1.0;
    if (distance >= falloff.outer) return 0.0;
    const double t = (distance - falloff.inner) / (falloff.outer - falloff.inner);
    return 1.0 - t * t * (3.0 - 2.0 * t);
}

std::vector<double> PointWeights(const mesh::MeshObject& object, std::vector<double> read, bool invert,
                                 const std::optional<SphereFalloff>& falloff, HostLog& log) {
    const std::size_t count = object.positions.size();
    if (!read.empty() && read.size() != count)
        throw ToolError("weights of " + object.name + ": " + std::to_string(read.size()) + " for " +
                        std::to_string(count) + " points");
    if (read.empty() && !invert && !falloff) return {};
    std::vector<double> weights = read.empty() ? std::vector<double>(count, 1.0) : std::move(read);
    std::size_t outside = 0;
    for (double& w : weights) {
        if (w >= 0.0 && w <= 1.0) continue;
        ++outside;
        w = w > 1.0 ? 1.0 : 0.0;
    }
    if (outside > 0)
        log.Warn("weights of " + object.name + ": " + std::to_string(outside) + " of " + std::to_string(count) +
                 " outside [0, 1], clamped");
    for (std::size_t i = 0; i < count; ++i) {
        if (invert) weights[i] = 1.0 - weights[i];
        if (falloff) weights[i] = weights[i] * FalloffAt(*falloff, object.positions[i]);
    }
    return weights;
}

DeformedObject Composed(const DeformedObject& deformed, const mesh::MeshObject& rest, const PointComposition& how) {
    if (how.Untouched()) return deformed;
    std::vector<mesh::Point> points = deformed.Points();
    std::vector<mesh::Point> velocities = deformed.Velocities();
    if (points.size() != rest.positions.size())
        throw ToolError("the host returned " + std::to_string(points.size()) + " points for " + rest.name +
                        ", which has " + std::to_string(rest.positions.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double w = how.weights.empty() ? 1.0 : how.weights[i];
        const std::array<double, 3> f{w * how.axis_scale[0], w * how.axis_scale[1], w * how.axis_scale[2]};
        const mesh::Point& r = rest.positions[i];
        mesh::Point& p = points[i];
        p = mesh::Point{ComposedAxis(r.x, p.x, f[0]), ComposedAxis(r.y, p.y, f[1]), ComposedAxis(r.z, p.z, f[2])};
        if (!velocities.empty()) {
            mesh::Point& v = velocities[i];
            v = mesh::Point{VelocityAxis(v.x, f[0]), VelocityAxis(v.y, f[1]), VelocityAxis(v.z, f[2])};
        }
    }
    DeformedObject composed(std::move(points));
    composed.SetVelocities(std::move(velocities));
    return composed;
}

}  // namespace vorrel
