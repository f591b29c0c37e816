// One surface deformed call after call, for a face that deforms the same object frame
// after frame (an add-on's object): the host with the surface in its scene is built on
// the first call and kept; a call puts its settings, transform and frame on it, and only
// new positions, another frame rate, another direction (whose vectors the scene holds in
// place of the normals) or settings of other names (those a call leaves out are at their
// defaults) build it again; weights, a falloff and an axis scale come after the host's
// points and build nothing. The faces are the object's for
// good. Each call's points are the bits that Deform gives for the same arguments.
#ifndef VORREL_PYTHON_KEPT_SURFACE_H
#define VORREL_PYTHON_KEPT_SURFACE_H

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "deformer_run.h"
#include "host_log.h"
#include "module_calls.h"
#include "parameter_plan.h"

namespace vorrel::python {

class KeptSurface {
public:
    // sizes and corners as Surface has them; an empty sizes is a point cloud.
    KeptSurface(std::vector<long> sizes, std::vector<long> corners);
    ~KeptSurface();
    KeptSurface(const KeptSurface&) = delete;
    KeptSurface& operator=(const KeptSurface&) = delete;

    // out (3 count values) = Deform's points for these positions with the kept faces, the
    // plan's settings (no keys: the values at the frame), the transform and the host's
    // side. Calls from several threads take turns.
    void Deform(const double* positions, std::size_t count, const ParameterPlan& plan, Moment moment,
                const std::optional<Transform>& transform, const HostSide& side, double* out,
                std::vector<std::string>* warnings);

private:
    void Build(const double* positions, std::size_t count, const double* directions, const ParameterPlan& plan,
               Moment moment, const std::optional<Transform>& transform, HostLog& log);

    std::mutex m_mutex;
    HostLog m_unread{true, false};  // the kept run's log between calls
    const std::vector<long> m_sizes, m_corners;
    std::vector<double> m_positions;  // those the kept run's scene was built from
    double m_fps = 0;
    std::vector<std::string> m_names;  // of the settings the kept run was last given
    Direction m_direction;  // of the vectors the kept run's scene was built with
    std::optional<Transform> m_transform;
    std::unique_ptr<DeformerRun> m_run;
    XSI::X3DObject m_object;
};

}  // namespace vorrel::python

#endif
