/*
 * Does the host's part of a deformation on either side of the plug-in's run. The constructor
 * copies the rest points, settles how weights and aim are to be composed and, when asked, makes
 * the vectors that stand in for the normals. Compose later blends the plug-in's points with those
 * same rest points, in place.
 */
#include "aimed_surface.h"

#include <cstring>
#include <utility>

namespace vorrel::python {

bool SameDirection(const Direction& a, const Direction& b) {
    if (a.kind != b.kind) return false;
    if (a.kind != Direction::Kind::Radial) return true;
    // The centre counts for the radial kind alone. Comparing bytes keeps 0.0 and -0.0 apart, which
    // == would call equal.
    const double ca[3]{a.centre.x, a.centre.y, a.centre.z}, cb[3]{b.centre.x, b.centre.y, b.centre.z};
    return std::memcmp(ca, cb, sizeof ca) == 0;
}

AimedSurface::AimedSurface(const HostSide& side, const double* positions, std::size_t count, HostLog& log,
                           bool with_directions) {
    if (side.Untouched()) return;
    // The name the host gives the object, which the weights' warning says as the command line's does.
    m_rest.name = "mesh";
    m_rest.positions.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        m_rest.positions.push_back(mesh::Point{positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]});
    m_composition = CompositionOf(side.aim, m_rest, side.weights, log);
    if (!with_directions) return;
    // Without a maker m_directions stays empty, Directions() gives null and Deform leaves the
    // surface's own normals in place.
    if (const DirectionsOf directions = DirectionsFor(side.aim)) {
        const std::vector<mesh::Point> vectors = directions(m_rest);
        m_directions.reserve(3 * vectors.size());
        for (const mesh::Point& v : vectors) m_directions.insert(m_directions.end(), {v.x, v.y, v.z});
    }
}

void AimedSurface::Compose(double* points) const {
    if (m_composition.Untouched()) return;
    const std::size_t count = m_rest.positions.size();
    std::vector<mesh::Point> deformed(count);
    for (std::size_t i = 0; i < count; ++i) deformed[i] = mesh::Point{points[3 * i], points[3 * i + 1], points[3 * i + 2]};
    const DeformedObject composed = Composed(DeformedObject(std::move(deformed)), m_rest, m_composition);
    std::vector<mesh::Point> result(count);
    composed.Get(0, count, result.data());
    for (std::size_t i = 0; i < count; ++i) {
        points[3 * i] = result[i].x;
        points[3 * i + 1] = result[i].y;
        points[3 * i + 2] = result[i].z;
    }
}

}  // namespace vorrel::python
