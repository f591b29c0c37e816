// What each function of the Python module does, in plain C++: every call runs the
// deformer on the calling thread the command line's way (its settings checker, its
// scene, its evaluation), so that a point moves here to the bits that `vorrel deform`
// gives it. A call that asks for the plug-in, frame rate, geometry and settings of the
// call before reuses that call's host, at its own frame; any other makes a new one. Nothing here touches Python: the
// module calls these with the interpreter released. Errors are ToolErrors with the
// command line's messages.
#ifndef VORREL_PYTHON_MODULE_CALLS_H
#define VORREL_PYTHON_MODULE_CALLS_H

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "aimed_surface.h"
#include "deformer_run.h"
#include "host_log.h"
#include "host_options.h"
#include "page_choices.h"
#include "parameter_plan.h"

namespace vorrel::python {

enum class ValueKind { Bool, Int, Float };

// A parameter as the loaded plug-in defines it; the values in the kind's form.
struct ParameterInfo {
    std::string name, label, description;
    ValueKind kind = ValueKind::Float;
    double default_value = 0, min = 0, max = 0, soft_min = 0, soft_max = 0;
    std::vector<Choice> choices;  // from the combo on the page; empty for others
    std::string tab, group;       // where the page shows it; empty when it does not
};

struct LayoutControl {
    enum Kind { Parameter, Combo, Text } kind = Parameter;
    std::string name;   // script name; empty for a text
    std::string label;  // as the page shows it
    std::string text;   // Text only
    std::vector<Choice> choices;
    long width = 0, height = 0;  // Text only
    std::vector<std::pair<std::string, std::string>> attributes;
};

// Controls of one row side by side; outside a row each control is a row of its own.
struct LayoutGroup {
    std::string title;  // empty for controls outside any group
    std::vector<std::vector<LayoutControl>> rows;
};

struct LayoutTab {
    std::string title;
    std::vector<LayoutGroup> groups;
};

// Where the plug-in is loaded from: beside the host libraries the module links to, unless
// SetPluginPath chose one.
std::filesystem::path PluginPath();
// The version that the plug-in in use gives the host when it loads, "MAJOR.MINOR".
std::string PluginVersion();
// Checks that the library loads (ToolError otherwise) before choosing it.
void SetPluginPath(const std::filesystem::path& plugin);

std::vector<ParameterInfo> Parameters();
std::vector<LayoutTab> Layout();

// The time at which settings and keys are read, as the command line's --frame and --fps.
struct Moment {
    double frame = 1;
    double fps = 24;
};

// out[i] = the value `vorrel noise` prints for point i (xyz holds 3 n values).
void Noise(const double* xyz, std::size_t n, const ParameterPlan& plan, Moment moment, double* out,
           std::vector<std::string>* warnings);

// An object's global transform as the host takes it: 4x4 row by row, a point a row vector
// times it (translation in the fourth row).
using Transform = std::array<double, 16>;

// A surface as polygon sizes and their corners (0-based; checked here), or a point cloud
// when there are no polygons. normals: null, or 3 n values. transform: where the object
// stands in the world, which Swim samples the noise in; none is the identity.
struct Surface {
    const double* positions = nullptr;
    std::size_t count = 0;
    std::vector<long> sizes;
    std::vector<long> corners;
    const double* normals = nullptr;
    std::optional<Transform> transform;
};

// out (3 n values) = the positions that `vorrel deform` writes for the same surface and
// the same host's side (a direction's vectors handed over in place of the surface's
// normals). With jobs > 1 the points are cut into runs over that many threads, each run
// deformed by a host of its own made for the call (as `vorrel deform --jobs` does a
// single frame): the same bits. ToolError for jobs outside 1..1024.
void Deform(Surface surface, const ParameterPlan& plan, Moment moment, const HostSide& side, double* out,
            std::vector<std::string>* warnings, int jobs = 1);

// What Deform is made of, for a deformation kept from call to call (kept_surface.h).
// ToolError for an index the host would refuse, with the command line's wording for a
// file's, or a coordinate that is not finite.
void CheckSurface(const Surface& surface);
// The settings checks every face makes, for the run's one object at its current frame,
// as warnings to the log.
void WarnOfSettings(DeformerRun& run, const double* positions, std::size_t count,
                    const std::optional<Transform>& transform, HostLog& log);
// A run with the surface in its scene (its corners moved there) and the plan on it; the
// scene's object in *object when asked.
std::unique_ptr<DeformerRun> DeformationRun(Surface& surface, const HostOptions& options, const ParameterPlan& plan,
                                            HostLog& log, XSI::X3DObject* object);
// Goes to the frame and writes the object's deformed points to out (3 count values);
// ToolError for a frame the deformer failed.
void EvaluatedFrame(DeformerRun& run, double frame, std::size_t count, double* out);
// Puts the object where the transform says, as its global transform (it stands under the root).
void Place(standin::Host& host, const XSI::X3DObject& object, const Transform& transform);

}  // namespace vorrel::python

#endif
