// The Python module's arguments in the forms of module_calls.h, with a vorrel.Error
// (a ToolError here) naming the argument for any that does not fit.
#ifndef VORREL_PYTHON_PYTHON_INPUTS_H
#define VORREL_PYTHON_PYTHON_INPUTS_H

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <vector>

#include "aimed_surface.h"
#include "module_calls.h"
#include "parameter_plan.h"

namespace vorrel::python {

namespace py = pybind11;

// An (n, 3) array of float64, C-ordered, from any array-like of numbers.
py::array_t<double> PointArray(const py::handle& value, const char* what);

// settings: a mapping of script name to a number, a bool or a choice's label; keys: a
// mapping of script name to [frame, value] pairs, as a preset file holds them.
ParameterPlan PlanOf(const py::handle& settings, const py::handle& keys);

// None or an empty sequence (a point cloud); a sequence of index sequences; an (m, k)
// integer array; or a mapping {"counts": ..., "indices": ...}.
void ReadFaces(const py::handle& faces, Surface* surface);

// frame and fps as numbers, each checked here so that a wrong one is named rather than
// reported with every argument of the call.
Moment MomentOf(const py::handle& frame, const py::handle& fps);

// settings with the call's keyword arguments on top: each keyword a parameter's script
// name (one of parameters; the message for another names them, and the call's own
// arguments), none given both ways.
py::dict SettingsWithKeywords(const py::handle& settings, const py::kwargs& keywords,
                              const std::vector<std::string>& parameters, const std::string& call_arguments);

// None, or a (4, 4) matrix of finite numbers that carries a point p into the world as
// M @ [p, 1] (NumPy's and Blender's way, the translation in the last column), in the
// host's form.
std::optional<Transform> TransformOf(const py::handle& transform);

// The host's side of a call for count points, each keyword as the module takes it:
// weights, None or one finite number per point (any array-like); invert_weights, a bool
// (True needs weights); falloff and direction, None or the command line's text;
// axis_scale, None, three finite numbers or the text "SX,SY,SZ".
struct HostSideArguments {
    py::handle weights, invert_weights, falloff, direction, axis_scale;
};
HostSide HostSideOf(const HostSideArguments& given, std::size_t count);

}  // namespace vorrel::python

#endif
