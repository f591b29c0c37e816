/*
 * Keeps one host run and decides on each call whether it can serve again. Deform compares the
 * frame rate, setting names, positions and direction with those recorded for the kept run, then
 * either rebuilds through Build or updates the settings and placement. Both ways end in
 * evaluation, warnings and composition. A mutex held for the whole call guards the kept state.
 */
#include "kept_surface.h"

#include <algorithm>

namespace vorrel::python {
namespace {

// Stands for a missing transform, so that a call without one undoes the placement left by the call
// before.
const Transform kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

std::vector<std::string> NamesOf(const ParameterPlan& plan) {
    std::vector<std::string> names;
    for (const ParameterSetting& s : plan.settings) names.push_back(s.name);
    // Sorted, so that the same settings in another order do not force a rebuild.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

KeptSurface::KeptSurface(std::vector<long> sizes, std::vector<long> corners)
    : m_sizes(std::move(sizes)), m_corners(std::move(corners)) {}

// The run's host must go before the object that refers into it.
KeptSurface::~KeptSurface() {
    m_object = XSI::X3DObject();
    m_run.reset();
}

void KeptSurface::Build(const double* positions, std::size_t count, const double* directions, const ParameterPlan& plan,
                        Moment moment, const std::optional<Transform>& transform, HostLog& log) {
    Surface surface;
    surface.positions = positions;
    surface.count = count;
    surface.normals = directions;
    surface.sizes = m_sizes;
    // A copy, since DeformationRun moves the corners out of its surface and the next build needs
    // them again.
    surface.corners = m_corners;
    surface.transform = transform;
    CheckSurface(surface);
    m_object = XSI::X3DObject();
    m_run.reset();
    m_run = DeformationRun(surface, HostOptions{PluginPath(), moment.fps}, plan, log, &m_object);
    m_positions.assign(positions, positions + 3 * count);
    m_fps = moment.fps;
    m_transform = transform;
}

void KeptSurface::Deform(const double* positions, std::size_t count, const ParameterPlan& plan, Moment moment,
                         const std::optional<Transform>& transform, const HostSide& side, double* out,
                         std::vector<std::string>* warnings) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HostLog log(warnings);
    std::vector<std::string> names = NamesOf(plan);
    // The sizes are compared before std::equal reads m_positions, so it cannot run past the end.
    // NaN equals nothing, so a NaN coordinate leads to Build, where CheckSurface rejects it.
    const bool same_scene = m_run && m_fps == moment.fps && names == m_names && m_positions.size() == 3 * count &&
                            std::equal(positions, positions + 3 * count, m_positions.begin()) &&
                            SameDirection(side.aim.direction, m_direction);
    try {
        const AimedSurface aimed(side, positions, count, log, !same_scene);
        if (!same_scene) {
            Build(positions, count, aimed.Directions(), plan, moment, transform, log);
            m_direction = side.aim.direction;
        } else {
            m_run->UseLog(log);
            m_run->Set(plan);
            if (transform != m_transform) {
                Place(m_run->Host(), m_object, transform.value_or(kIdentity));
                m_transform = transform;
            }
        }
        m_names = std::move(names);
        EvaluatedFrame(*m_run, moment.frame, count, out);
        WarnOfSettings(*m_run, positions, count, transform, log);
        aimed.Compose(out);
    } catch (...) {
        // A run that failed half-way holds settings nobody asked for: the next call builds anew.
        m_object = XSI::X3DObject();
        m_run.reset();
        throw;
    }
    // This call's log dies on return, so the kept run must not go on using it.
    m_run->UseLog(m_unread);
}

}  // namespace vorrel::python
