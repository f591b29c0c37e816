// The host's side of a module call (aim.h) on one surface: the vectors the plug-in is
// handed in place of the normals, and the deformed points composed with the rest points
// afterwards, both made by the driver as `vorrel deform` makes them, so that the same
// choices give the same bits.
#ifndef VORREL_PYTHON_AIMED_SURFACE_H
#define VORREL_PYTHON_AIMED_SURFACE_H

#include <cstddef>
#include <vector>

#include "aim.h"
#include "host_log.h"
#include "mesh_document.h"
#include "point_composition.h"

namespace vorrel::python {

// A call's choices: the aim, and its weights as numbers, one per point (empty: none).
struct HostSide {
    Aim aim;
    std::vector<double> weights;

    // Nothing for the host to do: the plug-in's points as they come.
    bool Untouched() const { return aim.Untouched() && weights.empty(); }
};

// Two directions that hand the plug-in the same vectors for any points (the centre's bits
// alike, for a zero's sign can reach a point).
bool SameDirection(const Direction& a, const Direction& b);

class AimedSurface {
public:
    // positions: 3 count values, finite; they stay the caller's and must outlive this.
    // Weights clamped into [0, 1] are warned of to the log, once. ToolError for weights
    // that are not one per point. with_directions: false for a caller whose scene holds
    // them already, which spares making them.
    AimedSurface(const HostSide& side, const double* positions, std::size_t count, HostLog& log,
                 bool with_directions = true);

    // 3 count values to hand over as the normals; null along the normals themselves, or
    // when made without them.
    const double* Directions() const { return m_directions.empty() ? nullptr : m_directions.data(); }
    // points (3 count values, the plug-in's) become rest + f * (deformed - rest).
    void Compose(double* points) const;

private:
    mesh::MeshObject m_rest;
    std::vector<double> m_directions;
    PointComposition m_composition;
};

}  // namespace vorrel::python

#endif
