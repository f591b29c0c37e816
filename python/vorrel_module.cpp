// The Python module `vorrel`: the plug-in, loaded through the stand-in host, from Python
// and NumPy.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include "kept_surface.h"
#include "module_calls.h"
#include "module_platform.h"
#include "python_inputs.h"
#include "tool_error.h"

namespace py = pybind11;
using namespace vorrel::python;

namespace {

// The plug-in's values are all carried as doubles, so this gives each its Python type back: an Int
// of 5.0 becomes 5, a Bool of 1.0 becomes True, a Float stays 5.0.
py::object TypedValue(ValueKind kind, double value) {
    switch (kind) {
        case ValueKind::Bool: return py::bool_(value != 0);
        case ValueKind::Int: return py::int_(static_cast<long long>(value));
        case ValueKind::Float: break;
    }
    return py::float_(value);
}

py::list ChoicePairs(const std::vector<vorrel::Choice>& choices) {
    py::list list;
    for (const vorrel::Choice& c : choices) {
        py::dict d;
        d["label"] = c.label;
        d["value"] = c.value;
        list.append(d);
    }
    return list;
}

// Each warning as a Python warning, once the interpreter is ours again.
void Warn(const std::vector<std::string>& warnings, const py::handle& category) {
    // A warning filter can turn a warning into an exception; PyErr_WarnEx then returns -1 with the
    // error set, and throwing passes it on. The warnings after it are not issued, and the caller's
    // result is dropped.
    for (const std::string& w : warnings)
        if (PyErr_WarnEx(category.ptr(), w.c_str(), 2) < 0) throw py::error_already_set();
}

// pybind11's own message for a call it cannot match prints every argument, whole arrays
// included: too many positional arguments are caught here instead.
void NoMorePositional(const py::args& more, const char* function, std::size_t taken) {
    // The count in taken must match the named parameters in front of the function's py::args. For
    // noise it is 5: a call with 7 positional arguments leaves 2 in more and reports 7 given.
    if (more.size() != 0)
        throw vorrel::ToolError(std::string(function) + "() takes at most " + std::to_string(taken) +
                                " positional arguments (" + std::to_string(taken + more.size()) + " given)");
}

// settings with a call's keyword arguments on top; the parameters' names asked of the
// plug-in only when there are any.
py::object WithKeywords(const py::object& settings, const py::kwargs& keywords, const std::string& call_arguments) {
    if (keywords.empty()) return settings;
    std::vector<std::string> names;
    {
        // Parameters runs without the interpreter, and filling names needs none as it holds plain
        // strings. The inner block takes the interpreter back before dicts are touched below.
        py::gil_scoped_release release;
        for (const ParameterInfo& p : Parameters()) names.push_back(p.name);
    }
    return SettingsWithKeywords(settings, keywords, names, call_arguments);
}

py::list ParametersList() {
    std::vector<ParameterInfo> parameters;
    {
        py::gil_scoped_release release;
        parameters = Parameters();
    }
    // Indexed by ValueKind, so the order must be that of the enum: Bool 0, Int 1, Float 2. A new
    // kind needs its name here and a case in TypedValue.
    static const char* const kTypes[] = {"boolean", "integer", "number"};
    py::list list;
    for (const ParameterInfo& p : parameters) {
        py::dict d;
        d["name"] = p.name;
        d["label"] = p.label;
        d["description"] = p.description;
        d["type"] = kTypes[static_cast<int>(p.kind)];
        d["default"] = TypedValue(p.kind, p.default_value);
        d["min"] = TypedValue(p.kind, p.min);
        d["max"] = TypedValue(p.kind, p.max);
        d["soft_min"] = TypedValue(p.kind, p.soft_min);
        d["soft_max"] = TypedValue(p.kind, p.soft_max);
        d["choices"] = ChoicePairs(p.choices);
        d["tab"] = p.tab;
        d["group"] = p.group;
        list.append(d);
    }
    return list;
}

// Mirrors the nesting of Layout: tabs hold groups, groups hold rows, rows hold controls. The inner
// lists are finished first and then hung into the dict of the level above.
py::list LayoutList() {
    std::vector<LayoutTab> tabs;
    {
        py::gil_scoped_release release;
        tabs = Layout();
    }
    // Indexed by LayoutControl::Kind, so it must keep the enum's order: Parameter, Combo, Text.
    static const char* const kKinds[] = {"parameter", "combo", "text"};
    py::list list;
    for (const LayoutTab& tab : tabs) {
        py::list groups;
        for (const LayoutGroup& group : tab.groups) {
            py::list rows;
            for (const auto& row : group.rows) {
                py::list controls;
                for (const LayoutControl& c : row) {
                    py::dict d;
                    d["kind"] = kKinds[c.kind];
                    d["name"] = c.kind == LayoutControl::Text ? py::object(py::none()) : py::object(py::str(c.name));
                    d["label"] = c.label;
                    // The keys depend on the kind: choices is there only for a combo, text and
                    // size only for a text. Readers should look at kind first.
                    if (c.kind == LayoutControl::Combo) d["choices"] = ChoicePairs(c.choices);
                    if (c.kind == LayoutControl::Text) {
                        d["text"] = c.text;
                        d["size"] = py::make_tuple(c.width, c.height);
                    }
                    py::dict attributes;
                    // A dict keeps one value per name, so of a repeated attribute the last one
                    // stays.
                    for (const auto& [name, value] : c.attributes) attributes[py::str(name)] = value;
                    d["attributes"] = attributes;
                    controls.append(d);
                }
                rows.append(controls);
            }
            py::dict g;
            // An empty title turns into None, which marks controls outside a group; a tab's title
            // stays a str even when empty.
            g["title"] = group.title.empty() ? py::object(py::none()) : py::object(py::str(group.title));
            g["rows"] = rows;
            groups.append(g);
        }
        py::dict t;
        t["title"] = tab.title;
        t["groups"] = groups;
        list.append(t);
    }
    return list;
}

}  // namespace

// Runs on import. The host libraries are shared first, then the exception and warning types are
// made, because the functions defined after them use both.
PYBIND11_MODULE(vorrel, m) {
    m.doc() =
        "Vorrel, the noise deformer, from Python.\n\n"
        "Every point moves along its normal by fractal 4D Perlin noise. The plug-in runs\n"
        "through the stand-in host as `vorrel deform` runs it, so a point moves here to the\n"
        "same bits as there. Settings are a dict by script name (see parameters()); keys are\n"
        "a preset file's form, {name: [[frame, value], ...]}.";
    std::string error;
    // The plug-in finds its symbols in the process, so without this step a later load of it could
    // fail. Stopping here turns that into an ImportError with the reason at import time.
    if (!ShareHostLibraries(&error)) throw py::import_error("vorrel: " + error);

    // Static because the translator below is a plain function that can capture nothing and runs
    // long after this one has returned. With ValueError as its base, except ValueError catches it
    // too.
    static py::exception<vorrel::ToolError> exception(m, "Error", PyExc_ValueError);
    exception.doc() = "Bad input or a plug-in that does not load; the message is the command line's.";
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            // Throws the exception again just to catch it by type. One that is not a ToolError
            // leaves the lambda, and pybind11 hands it to its other translators.
            if (p) std::rethrow_exception(p);
        } catch (const vorrel::ToolError& e) {
            exception(e.what());
        }
    });
    // The call returns a new reference, which reinterpret_steal takes over without counting it
    // again. Static like the exception above, so that the functions below can name it without a
    // capture.
    static py::object warning = py::reinterpret_steal<py::object>(
        PyErr_NewExceptionWithDoc("vorrel.VorrelWarning",
                                  "A setting the host takes but changes or cannot show (out of range, no such choice).",
                                  PyExc_UserWarning, nullptr));
    m.attr("VorrelWarning") = warning;

    m.def(
        "load_plugin", [](const std::filesystem::path& path) { SetPluginPath(path); }, py::arg("path"),
        "Use the plug-in library at path from now on (checked by loading it; vorrel.Error if it\n"
        "does not load). By default the module loads TQVORRELPlugin.so from beside the host\n"
        "libraries it links to: the build's bin/, the installed lib/vorrel or the wheel's vorrel.libs.");
    // Handed over as a str; a filesystem path itself would arrive in Python as a pathlib.Path.
    m.def(
        "plugin_path", [] { return PluginPath().string(); }, "The plug-in library in use.");
    m.attr("__version__") = VORREL_VERSION;
    m.def("plugin_version", &PluginVersion,
          "The version that the plug-in in use gives the host when it loads, as 'MAJOR.MINOR'\n"
          "(`vorrel --version` prints it too); __version__ is the module's own.");
    m.def("parameters", &ParametersList,
          "The settings property's 25 parameters, in the loaded plug-in's order, each a dict with\n"
          "name (the script name), label (as the page shows it), description, type ('boolean',\n"
          "'integer' or 'number'), default, min and max (the hard range), soft_min and soft_max\n"
          "(the slider's), choices ({label, value} of its combo on the page, empty for a parameter\n"
          "without one), and the tab and group of the page that show it ('' for none): the fields\n"
          "and type names of `vorrel params --json` and the view's /api/state.");
    m.def("layout", &LayoutList,
          "The settings page as the plug-in lays it out: tabs {title, groups}; groups {title (None\n"
          "outside any group), rows}; each row a list of controls {kind ('parameter', 'combo' or\n"
          "'text'), name (the script name, None for a text), label (as the page shows it),\n"
          "attributes, and choices for a combo, text and size for a text}.");
    // All Python input is read and checked first, the array for the result is made, and only then
    // is the interpreter released for Noise. Warnings come last, when it is held again.
    m.def(
        "noise",
        [](const py::object& points, const py::object& settings, const py::object& keys, const py::object& frame,
           const py::object& fps, const py::args& more, const py::kwargs& keywords) {
            NoMorePositional(more, "noise", 5);
            const py::array_t<double> xyz = PointArray(points, "points");
            // Keyword parameters are merged into settings before the plan is made, so both go
            // through the same value checks. Only settings are merged; keys go in as given.
            const vorrel::ParameterPlan plan = PlanOf(
                WithKeywords(settings, keywords, "points, settings, keys, frame, fps"), keys);
            const Moment moment = MomentOf(frame, fps);
            const std::size_t n = static_cast<std::size_t>(xyz.shape(0));
            py::array_t<double> out(static_cast<py::ssize_t>(n));
            // These plain pointers are taken while the interpreter is held. They stay good through
            // the release because xyz and out live until the function returns.
            double* values = out.mutable_data();
            const double* in = xyz.data();
            std::vector<std::string> warnings;
            {
                py::gil_scoped_release release;
                Noise(in, n, plan, moment, values, &warnings);
            }
            Warn(warnings, warning);
            return out;
        },
        py::arg("points"), py::arg("settings") = py::none(), py::arg("keys") = py::none(), py::arg("frame") = 1.0,
        py::arg("fps") = 24.0,
        "The noise at each of points (any (n, 3) array-like of numbers), as an (n,) float64 array:\n"
        "the values `vorrel noise` prints for the same settings, keys and frame. A parameter may\n"
        "also be given as a keyword argument (Perlin_complexity=5), on top of settings. vorrel.Error for\n"
        "a bad argument, an unknown parameter or a bad value; a VorrelWarning for a value the host\n"
        "clamps or a number no choice has.");
    // Nine arguments may be given by position, up to jobs. The host's side is declared after
    // py::args, which makes weights and the rest keyword-only in Python.
    m.def(
        "deform",
        [](const py::object& positions, const py::object& faces, const py::object& normals, const py::object& settings,
           const py::object& keys, const py::object& frame, const py::object& fps, const py::object& transform,
           int jobs, const py::args& more, const py::object& weights, const py::object& invert_weights,
           const py::object& falloff, const py::object& direction, const py::object& axis_scale,
           const py::kwargs& keywords) {
            NoMorePositional(more, "deform", 9);
            const py::array_t<double> xyz = PointArray(positions, "positions");
            Surface surface;
            // Borrowed, not copied: xyz has to live until Deform is done.
            surface.positions = xyz.data();
            surface.count = static_cast<std::size_t>(xyz.shape(0));
            ReadFaces(faces, &surface);
            surface.transform = TransformOf(transform);
            // Declared outside the if so that normals converted to a new array live until Deform
            // is done; surface.normals is only a pointer into it.
            py::array_t<double> given;
            if (!normals.is_none()) {
                given = PointArray(normals, "normals");
                // Surface carries one count for both arrays, so the normals' own length is lost
                // after this point and must be compared here.
                if (given.shape(0) != xyz.shape(0))
                    throw vorrel::ToolError("normals: expected one per position, (" + std::to_string(xyz.shape(0)) +
                                            ", 3), got (" + std::to_string(given.shape(0)) + ", 3)");
                surface.normals = given.data();
            }
            const HostSide side =
                HostSideOf({weights, invert_weights, falloff, direction, axis_scale}, surface.count);
            // The text lists the function's own arguments for the unknown keyword message and has
            // to follow the signature when that changes.
            const vorrel::ParameterPlan plan =
                PlanOf(WithKeywords(settings, keywords,
                                    "positions, faces, normals, settings, keys, frame, fps, transform, jobs, weights, "
                                    "invert_weights, falloff, direction, axis_scale"),
                       keys);
            const Moment moment = MomentOf(frame, fps);
            py::array_t<double> out({static_cast<py::ssize_t>(surface.count), static_cast<py::ssize_t>(3)});
            double* moved = out.mutable_data();
            std::vector<std::string> warnings;
            {
                py::gil_scoped_release release;
                // The surface is given up here, polygon lists included, and must not be read
                // afterwards. Deform fills moved with 3 values per point and checks the range of
                // jobs itself.
                Deform(std::move(surface), plan, moment, side, moved, &warnings, jobs);
            }
            Warn(warnings, warning);
            return out;
        },
        py::arg("positions"), py::arg("faces"), py::arg("normals") = py::none(), py::arg("settings") = py::none(),
        py::arg("keys") = py::none(), py::arg("frame") = 1.0, py::arg("fps") = 24.0, py::arg("transform") = py::none(),
        py::arg("jobs") = 1, py::arg("weights") = py::none(), py::arg("invert_weights") = false,
        py::arg("falloff") = py::none(), py::arg("direction") = py::none(), py::arg("axis_scale") = py::none(),
        "The deformed positions, an (n, 3) float64 array, bit-identical to what `vorrel deform`\n"
        "writes for a file holding the same positions and faces (and the same --weights,\n"
        "--invert-weights, --falloff, --direction and --axis-scale).\n\n"
        "positions: (n, 3) array-like. faces: 0-based, as a sequence of index sequences, an (m, k)\n"
        "integer array, a dict {'counts': ..., 'indices': ...}, or None or [] for a point cloud.\n"
        "normals: (n, 3), else the host computes them from the surface. transform: the object's\n"
        "place in the world, a (4, 4) matrix M that carries a point p there as M @ [p, 1] (the\n"
        "translation in its last column, as NumPy and Blender write it), which Swim samples the\n"
        "noise in; None is the identity. settings, keys, frame, fps and the errors and warnings:\n"
        "as for noise(). jobs: threads to share the points out among (1..1024), each with a host\n"
        "of its own made for the call; the same bits for any number.\n\n"
        "The host's side, keywords only: weights, one number per position (any array-like), the\n"
        "share of the deformation each point takes: p = rest + w * (deformed - rest), the rest\n"
        "bits at 0 and the plug-in's at 1; a weight outside [0, 1] is clamped, with a\n"
        "VorrelWarning. invert_weights: 1 - w instead. falloff, times the weights:\n"
        "'sphere:CX,CY,CZ,INNER,OUTER' (1 within INNER of the centre, 0 beyond OUTER),\n"
        "'box:CX,CY,CZ,HX,HY,HZ,SOFT' (1 inside the box shrunk by SOFT, 0 outside it) or\n"
        "'plane:PX,PY,PZ,NX,NY,NZ,WIDTH' (1 on the normal's side, 0 WIDTH behind), a smoothstep\n"
        "between. direction: 'normal' (the default), 'x', 'y', 'z' or 'radial:CX,CY,CZ', the\n"
        "unit vectors the plug-in is handed in place of the normals (along one axis, the other\n"
        "two coordinates keep their bits; 'attribute:NAME' reads a file's, so only vorrel deform\n"
        "and view take it). axis_scale: (sx, sy, sz) or 'SX,SY,SZ', each axis's\n"
        "share of the move. All in the object's own coordinates; vorrel.Error for a bad one.");

    // The Python object owns its KeptSurface through pybind11's default holder, a unique_ptr, so
    // the two are destroyed together.
    py::class_<KeptSurface>(m, "Deformer",
                            "One object's surface deformed call after call (frame after frame): the host\n"
                            "with the surface in its scene is built once and kept, and built again only for\n"
                            "new positions or another frame rate. Each call gives the bits that deform()\n"
                            "gives for the same arguments.")
        .def(py::init([](const py::object& faces) {
                 // Only the polygon lists are kept. No positions are known yet, so ReadFaces
                 // checks types and shapes, and whether the corners fit a point count cannot be
                 // told until deform.
                 Surface surface;
                 ReadFaces(faces, &surface);
                 return std::make_unique<KeptSurface>(std::move(surface.sizes), std::move(surface.corners));
             }),
             py::arg("faces"), "faces: as deform() takes them, the object's for good.")
        .def(
            "deform",
            [](KeptSurface& kept, const py::object& positions, const py::object& settings, const py::object& frame,
               const py::object& fps, const py::object& transform, const py::object& warnings_into,
               const py::object& weights, const py::object& invert_weights, const py::object& falloff,
               const py::object& direction, const py::object& axis_scale) {
                // Asked before PointArray, whose result is float64 whatever came in. Only a NumPy
                // array with native float32 counts; a list of numpy.float32 values gets float64
                // back.
                const bool single = py::isinstance<py::array>(positions) &&
                                    py::reinterpret_borrow<py::array>(positions).dtype().is(py::dtype::of<float>());
                const py::array_t<double> xyz = PointArray(positions, "positions");
                // There are no keys in this call: the caller gives the values as they stand at the
                // frame, and a moving setting is passed anew each time.
                const vorrel::ParameterPlan plan = PlanOf(settings, py::none());
                const Moment moment = MomentOf(frame, fps);
                const std::optional<Transform> placed = TransformOf(transform);
                const std::size_t n = static_cast<std::size_t>(xyz.shape(0));
                const HostSide side = HostSideOf({weights, invert_weights, falloff, direction, axis_scale}, n);
                py::array_t<double> moved({static_cast<py::ssize_t>(n), static_cast<py::ssize_t>(3)});
                std::vector<std::string> warnings;
                {
                    py::gil_scoped_release release;
                    // Runs without the interpreter, so other Python threads go on meanwhile. The
                    // inputs are held by xyz, plan, placed and side in this function until it
                    // returns.
                    kept.Deform(xyz.data(), n, plan, moment, placed, side, moved.mutable_data(), &warnings);
                }
                if (warnings_into.is_none()) {
                    Warn(warnings, warning);
                } else {
                    // A given list is added to, not emptied, and the messages keep their order.
                    // Calling append through the attribute respects a list subclass with an append
                    // of its own.
                    if (!py::isinstance<py::list>(warnings_into)) throw vorrel::ToolError("warnings: expected a list");
                    for (const std::string& w : warnings) warnings_into.attr("append")(w);
                }
                // Both returns are py::array, since a lambda needs one return type for its float64
                // and float32 results.
                if (!single) return py::array(moved);
                return py::array(py::array_t<float>(moved));
            },
            py::arg("positions"), py::arg("settings") = py::none(), py::arg("frame") = 1.0, py::arg("fps") = 24.0,
            py::arg("transform") = py::none(), py::arg("warnings") = py::none(), py::kw_only(),
            py::arg("weights") = py::none(), py::arg("invert_weights") = false, py::arg("falloff") = py::none(),
            py::arg("direction") = py::none(), py::arg("axis_scale") = py::none(),
            "The deformed positions, (n, 3): float32 for float32 positions (the float64 result\n"
            "rounded), float64 otherwise. settings: the values at the frame, as deform() takes\n"
            "them; the errors and warnings, frame, fps and transform: as for deform(). warnings:\n"
            "a list to put the warnings' messages in instead of warning (Python's warnings are\n"
            "the process's, not a thread's). weights, invert_weights, falloff, direction and\n"
            "axis_scale: as for deform(); only another direction builds the host again.");
}
