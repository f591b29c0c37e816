/*
 * Limits how far each point follows the plug-in, by a weight per point and a factor per axis.
 * ParseFalloff turns text into a checked Falloff, PointWeights multiplies FalloffAt's value at the
 * rest position into each weight, and Composed applies the weights of a PointComposition to the
 * deformed points and their velocities. An empty weight vector stands for all ones along this
 * whole path, and with unit axis scales it lets Composed return its input as it came. Nothing is
 * kept between calls, and input that breaks a rule ends in a ToolError.
 */
#include "point_composition.h"

#include <algorithm>
#include <cmath>

#include "comma_numbers.h"
#include "point_directions.h"
#include "tool_error.h"

namespace vorrel {
namespace {

// 1 at t = 0 falling to 0 at t = 1, flat at both ends.
double Eased(double t) { return 1.0 - t * t * (3.0 - 2.0 * t); }

// The early returns are what keep the bits: with rest 1e16 and deformed 1, the formula at factor 1
// rounds to 0 instead of 1, and at factor 0 an infinite deformed value would give NaN. The factor
// may leave [0, 1] through the axis scale: rest 1, deformed 3 and factor 2 give 5.
double ComposedAxis(double rest, double deformed, double factor) {
    if (factor == 1.0) return deformed;
    if (factor == 0.0) return rest;
    return rest + factor * (deformed - rest);
}

// Fades towards 0 because a rest point stands still; this is the rate of change of ComposedAxis
// while rest and factor stay constant.
double VelocityAxis(double velocity, double factor) {
    if (factor == 1.0) return velocity;
    if (factor == 0.0) return 0.0;
    return factor * velocity;
}

}  // namespace

Falloff ParseFalloff(const std::string& text) {
    const std::string usage = "falloff " + text +
                              ": expected sphere:CX,CY,CZ,INNER,OUTER, box:CX,CY,CZ,HX,HY,HZ,SOFT or "
                              "plane:PX,PY,PZ,NX,NY,NZ,WIDTH";
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) throw ToolError(usage);
    const std::string shape = text.substr(0, colon), numbers = text.substr(colon + 1);
    Falloff f;
    if (shape == "sphere") {
        const std::optional<std::vector<double>> n = CommaNumbers(numbers, 5);
        if (!n) throw ToolError(usage);
        f.shape = Falloff::Shape::Sphere;
        f.centre = mesh::Point{(*n)[0], (*n)[1], (*n)[2]};
        f.inner = (*n)[3];
        f.outer = (*n)[4];
        if (f.inner < 0.0 || f.outer < f.inner) throw ToolError("falloff " + text + ": the radii must be 0 <= INNER <= OUTER");
        return f;
    }
    // Box and plane share one layout of seven numbers, so an unknown shape is refused by the same
    // test as a wrong count.
    const std::optional<std::vector<double>> n = CommaNumbers(numbers, 7);
    if (!n || (shape != "box" && shape != "plane")) throw ToolError(usage);
    f.centre = mesh::Point{(*n)[0], (*n)[1], (*n)[2]};
    const mesh::Point v{(*n)[3], (*n)[4], (*n)[5]};
    if (shape == "box") {
        f.shape = Falloff::Shape::Box;
        f.half_size = v;
        f.soft = (*n)[6];
        // SOFT may not exceed the smallest half size, so the core of full weight always keeps at
        // least the centre.
        if (std::min({v.x, v.y, v.z}) < 0.0 || f.soft < 0.0 || f.soft > std::min({v.x, v.y, v.z}))
            throw ToolError("falloff " + text + ": the sizes must be 0 <= SOFT <= each of HX, HY, HZ");
        return f;
    }
    f.shape = Falloff::Shape::Plane;
    f.width = (*n)[6];
    // Unit length makes the dot product in FalloffAt a distance that can be compared with width.
    f.normal = UnitVector(v);
    if (f.normal == mesh::Point{}) throw ToolError("falloff " + text + ": the normal NX,NY,NZ must not be 0,0,0");
    if (f.width < 0.0) throw ToolError("falloff " + text + ": the width must be 0 <= WIDTH");
    return f;
}

double FalloffAt(const Falloff& falloff, const mesh::Point& p) {
    const double dx = p.x - falloff.centre.x, dy = p.y - falloff.centre.y, dz = p.z - falloff.centre.z;
    switch (falloff.shape) {
        case Falloff::Shape::Sphere: {
            const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
            // With inner equal to outer, one of these two tests always takes a finite distance, so
            // the division below never sees a zero span.
            if (distance <= falloff.inner) return 1.0;
            if (distance >= falloff.outer) return 0.0;
            return Eased((distance - falloff.inner) / (falloff.outer - falloff.inner));
        }
        case Falloff::Shape::Box: {
            // How far into the soft rim the point is, along the axis where it is deepest.
            const double beyond[3] = {std::abs(dx) - falloff.half_size.x, std::abs(dy) - falloff.half_size.y,
                                      std::abs(dz) - falloff.half_size.z};
            // Negative inside the box, 0 on its surface. With half sizes of 2 and soft 1, a point
            // 1.5 from the centre along x alone gives -0.5, and Eased(0.5) is 0.5. With soft 0 the
            // two tests below leave nothing for the division.
            const double deepest = std::max({beyond[0], beyond[1], beyond[2]});
            if (deepest <= -falloff.soft) return 1.0;
            if (deepest >= 0.0) return 0.0;
            return Eased(1.0 + deepest / falloff.soft);
        }
        case Falloff::Shape::Plane: {
            const double ahead = dx * falloff.normal.x + dy * falloff.normal.y + dz * falloff.normal.z;
            if (ahead >= 0.0) return 1.0;
            if (ahead <= -falloff.width) return 0.0;
            // With width 4, a point 1 behind the plane has t = 0.25 and weight 0.84375.
            return Eased(-ahead / falloff.width);
        }
    }
    return 0.0;
}

std::vector<double> PointWeights(const mesh::MeshObject& object, std::vector<double> read, bool invert,
                                 const std::optional<Falloff>& falloff, HostLog& log) {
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
        // A NaN fails both comparisons above and this one too, so it lands on 0.
        w = w > 1.0 ? 1.0 : 0.0;
    }
    if (outside > 0)
        log.Warn("weights of " + object.name + ": " + std::to_string(outside) + " of " + std::to_string(count) +
                 " outside [0, 1], clamped");
    // Clamping has to come first: a weight of 1.5 inverts to 0, not to -0.5. The falloff is
    // applied after the inversion and is not inverted itself: a weight of 0.25 at falloff 0.5
    // gives 0.75 * 0.5 = 0.375.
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
        // Weights and velocities are indexed by point, so either must be empty or hold one entry
        // per point.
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
