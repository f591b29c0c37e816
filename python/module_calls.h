// What each function of the Python module does, in plain C++: every call runs the
// deformer on the calling thread the command line's way (its settings checker, its
// scene, its evaluation), so that a point moves here to the bits that `vorrel deform`
// gives it. A call that asks for the plug-in, frame rate, geometry and settings of the
// call before reuses that call's host, at its own frame; any other makes a new one. Nothing here touches Python: the
// module calls these with the interpreter released. Errors are ToolErrors with the
// command line's messages.
#ifndef VORREL_PYTHON_MODULE_CALLS_H
#define VORREL_PYTHON_MODULE_CALLS_H

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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

// A surface as polygon sizes and their corners (0-based; checked here), or a point cloud
// when there are no polygons. normals: null, or 3 n values.
struct Surface {
    const double* positions = nullptr;
    std::size_t count = 0;
    std::vector<long> sizes;
    std::vector<long> corners;
    const double* normals = nullptr;
};

// out (3 n values) = the positions that `vorrel deform` writes for the same surface.
void Deform(Surface surface, const ParameterPlan& plan, Moment moment, double* out, std::vector<std::string>* warnings);

}  // namespace vorrel::python

#endif
