/*
 * Turns Python arguments into the plain C++ values that the deformer calls take, so that the work
 * itself can run without the interpreter. The converters check type and shape before they read,
 * and report a misfit as a ToolError that names the argument. They use Python objects throughout,
 * so the interpreter must be held while they run. Plans, faces, weights and transforms come out as
 * copies, but the array from PointArray may share the caller's memory and has to stay alive as
 * long as a pointer into it is used.
 */
#include "python_inputs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "number_text.h"
#include "tool_error.h"

namespace vorrel::python {
namespace {

std::string Shape(const py::array& a) {
    std::string s = "(";
    for (py::ssize_t d = 0; d < a.ndim(); ++d) s += (d ? ", " : "") + std::to_string(a.shape(d));
    return s + (a.ndim() == 1 ? ",)" : ")");
}

// Finds the type by its name in NumPy, because NumPy's own scalars, such as numpy.int64 or
// numpy.bool_, are not instances of Python's int and bool.
bool IsNumpy(const py::handle& value, const char* type) {
    const py::object numpy = py::module_::import("numpy");
    return py::isinstance(value, numpy.attr(type));
}

// The value as the command line would have it written; presets keep theirs the same way.
std::string ValueText(const py::handle& value, const std::string& where) {
    // Booleans come first because Python's bool is a subclass of int, so True would otherwise be
    // taken by the integer branch.
    if (py::isinstance<py::bool_>(value) || IsNumpy(value, "bool_")) return value.cast<bool>() ? "true" : "false";
    if (py::isinstance<py::str>(value)) return value.cast<std::string>();
    // The digits come from a Python int and not from a C++ one, so 2**70 is written out in full
    // and range checks fall to whoever reads the text.
    if (IsNumpy(value, "integer") || py::isinstance<py::int_>(value))
        return py::str(py::int_(py::reinterpret_borrow<py::object>(value))).cast<std::string>();
    if (py::isinstance<py::float_>(value) || IsNumpy(value, "floating"))
        return mesh::ShortestText(value.cast<double>());  // reads back to the same double
    throw ToolError(where + ": expected a number, true/false or a choice's label, not " +
                    py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>());
}

std::string NameOf(const py::handle& name, const char* section) {
    if (!py::isinstance<py::str>(name)) throw ToolError(std::string(section) + ": parameter names are strings");
    return name.cast<std::string>();
}

py::dict Mapping(const py::handle& value, const char* what) {
    if (value.is_none()) return py::dict();
    if (!py::isinstance<py::dict>(value)) throw ToolError(std::string(what) + ": expected a dict by parameter name");
    return py::reinterpret_borrow<py::dict>(value);
}

// An index as a long: one beyond a long's range becomes the largest long, out of range of
// any mesh, and one within it stays as it is, for the message to name.
long Clamped(long long v) {
    // With a 64-bit long neither test can be true. With a 32-bit long, 3000000000 becomes
    // 2147483647 and -3000000000 becomes -1, which is still negative and so still no index.
    if (v > std::numeric_limits<long>::max()) return std::numeric_limits<long>::max();
    if (v < std::numeric_limits<long>::min()) return -1;
    return static_cast<long>(v);
}

long IndexOf(const py::handle& value, std::size_t face) {
    // Takes whatever Python itself accepts as an index, so numpy.int64(3) passes while 3.0 does
    // not. True has an index value too and is therefore refused separately.
    if (py::isinstance<py::bool_>(value) || !PyIndex_Check(value.ptr()))
        throw ToolError("faces: face " + std::to_string(face) + " has a corner that is not an index (" +
                        py::repr(value).cast<std::string>() + ")");
    const py::int_ index(py::reinterpret_borrow<py::object>(value));
    const long long v = PyLong_AsLongLong(index.ptr());
    // -1 is a possible corner as well as the sign of a failure, so only a pending error tells them
    // apart. A corner of 2**70 ends here; its OverflowError must be cleared, or it would surface
    // in a later Python call.
    if (v == -1 && PyErr_Occurred()) {
        PyErr_Clear();
        return -1;  // beyond any count: out of range
    }
    return Clamped(v);
}

// A 1- or 2-D integer array as longs (Clamped).
std::vector<long> IntegerArray(const py::handle& value, const char* what, py::ssize_t ndim, py::ssize_t* columns) {
    py::array a = py::array::ensure(value);
    // The number type is checked only when there are elements, because NumPy makes an empty list a
    // float64 array: counts [] and indices [] must pass as a mesh without polygons.
    if (!a || a.ndim() != ndim || (a.size() > 0 && a.dtype().kind() != 'i' && a.dtype().kind() != 'u'))
        throw ToolError(std::string("faces: ") + what + ": expected a " + std::to_string(ndim) + "-D array of integers");
    if (columns) *columns = a.ndim() == 2 ? a.shape(1) : 0;
    const auto wide = py::array_t<long long, py::array::c_style | py::array::forcecast>::ensure(a);
    std::vector<long> out(static_cast<std::size_t>(wide.size()));
    const long long* p = wide.data();
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = Clamped(p[i]);
    return out;
}

std::string TypeName(const py::handle& value) {
    return py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>();
}

// None, or the text of a str.
std::optional<std::string> TextOf(const py::handle& value, const char* keyword, const char* form) {
    if (value.is_none()) return std::nullopt;
    if (!py::isinstance<py::str>(value))
        throw ToolError(std::string(keyword) + ": expected a text such as '" + form + "', got " + TypeName(value));
    return value.cast<std::string>();
}

// Three finite numbers as the text the driver reads, each written to read back to its bits.
std::optional<std::string> AxisScaleText(const py::handle& value) {
    // A text goes on unread, since AimOf parses it in HostSideOf. Numbers are joined into that
    // same form, so both ways end in one parser.
    if (value.is_none() || py::isinstance<py::str>(value)) return TextOf(value, "axis_scale", "1,1,0.5");
    const char* const usage = "axis_scale: expected three finite numbers (sx, sy, sz) or a text 'SX,SY,SZ'";
    if (py::isinstance<py::bool_>(value)) throw ToolError(usage);
    const auto scale = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(value);
    if (!scale) {
        PyErr_Clear();
        throw ToolError(usage);
    }
    if (scale.ndim() != 1 || scale.shape(0) != 3) throw ToolError(std::string(usage) + ", got shape " + Shape(scale));
    std::string text;
    for (py::ssize_t c = 0; c < 3; ++c) {
        if (!std::isfinite(scale.at(c))) throw ToolError(usage);
        text += (c ? "," : "") + mesh::ShortestText(scale.at(c));
    }
    return text;
}

std::vector<double> WeightsOf(const py::handle& value, std::size_t count) {
    if (value.is_none()) return {};
    const char* const usage = "weights: expected one number per position";
    if (py::isinstance<py::str>(value) || py::isinstance<py::dict>(value)) throw ToolError(usage);
    const auto weights = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(value);
    if (!weights) {
        PyErr_Clear();
        throw ToolError(usage);
    }
    // For 4 points only shape (4,) passes, not (4, 1) nor a single number to be spread over all.
    // Values outside 0 to 1 are let through here.
    if (weights.ndim() != 1 || static_cast<std::size_t>(weights.shape(0)) != count)
        throw ToolError(std::string(usage) + ", (" + std::to_string(count) + ",), got " + Shape(weights));
    const double* w = weights.data();
    for (std::size_t i = 0; i < count; ++i)
        // A NaN would move its point nowhere and an infinity all the way: neither is a weight.
        if (!std::isfinite(w[i]))
            throw ToolError("weights[" + std::to_string(i) + "] is not finite (" + std::to_string(w[i]) + ")");
    return std::vector<double>(w, w + count);
}

}  // namespace

HostSide HostSideOf(const HostSideArguments& given, std::size_t count) {
    HostSide side;
    side.weights = WeightsOf(given.weights, count);
    AimChoices choices;
    if (!given.invert_weights.is_none()) {
        if (!py::isinstance<py::bool_>(given.invert_weights) && !IsNumpy(given.invert_weights, "bool_"))
            throw ToolError("invert_weights: expected True or False, got " + TypeName(given.invert_weights));
        choices.invert_weights = given.invert_weights.cast<bool>();
    }
    choices.falloff = TextOf(given.falloff, "falloff", "sphere:CX,CY,CZ,INNER,OUTER");
    choices.direction = TextOf(given.direction, "direction", "z");
    choices.axis_scale = AxisScaleText(given.axis_scale);
    // Each text on its own first, so that the message names the keyword that is wrong.
    const auto checked = [&choices](const char* keyword, std::optional<std::string> AimChoices::*text) {
        // Holds just the one text under test, so an error from AimOf can only be about this
        // keyword. AimOf runs here for its ToolError alone and its result is dropped.
        AimChoices one;
        one.*text = choices.*text;
        try {
            AimOf(one, true);
        } catch (const ToolError& e) {
            throw ToolError(std::string(keyword) + ": " + e.what());
        }
    };
    checked("falloff", &AimChoices::falloff);
    checked("direction", &AimChoices::direction);
    checked("axis_scale", &AimChoices::axis_scale);
    // Whether weights were given is asked of the argument, not of side.weights: for zero points an
    // empty list is given, yet the vector is as empty as for None.
    side.aim = AimOf(choices, !given.weights.is_none());
    return side;
}

// A C-ordered float64 array is passed on without a copy; others are converted. An empty list has
// shape (0,) and is refused, while numpy.empty((0, 3)) gives zero points. Whether the coordinates
// are finite is not checked here.
py::array_t<double> PointArray(const py::handle& value, const char* what) {
    const auto a = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(value);
    if (!a) {
        PyErr_Clear();
        throw ToolError(std::string(what) + ": expected an (n, 3) array of numbers");
    }
    if (a.ndim() != 2 || a.shape(1) != 3)
        throw ToolError(std::string(what) + ": expected shape (n, 3), got " + Shape(a));
    return a;
}

ParameterPlan PlanOf(const py::handle& settings, const py::handle& keys) {
    ParameterPlan plan;
    for (const auto& [name, value] : Mapping(settings, "settings")) {
        const std::string n = NameOf(name, "settings");
        plan.settings.push_back(ParameterSetting{n, ValueText(value, "settings." + n)});
    }
    for (const auto& [name, pairs] : Mapping(keys, "keys")) {
        const std::string n = NameOf(name, "keys");
        const std::string where = "keys." + n + ": expected a list of [FRAME, VALUE] pairs";
        if (!py::isinstance<py::sequence>(pairs) || py::isinstance<py::str>(pairs)) throw ToolError(where);
        for (const py::handle& key : py::reinterpret_borrow<py::sequence>(pairs)) {
            if (!py::isinstance<py::sequence>(key) || py::isinstance<py::str>(key) || py::len(key) != 2)
                throw ToolError(where);
            const py::sequence k = py::reinterpret_borrow<py::sequence>(key);
            const py::object frame = k[0];
            // True would otherwise pass as frame 1.
            if (py::isinstance<py::bool_>(frame) || !PyNumber_Check(frame.ptr())) throw ToolError(where);
            // Each pair becomes an entry of its own under the same name: {'A': [[1, 0], [24, 2]]}
            // gives two keys for A, in the order given. Sorting and repeated frames are not dealt
            // with here.
            plan.keys.push_back(ParameterKey{n, frame.cast<double>(), ValueText(k[1], "keys." + n)});
        }
    }
    return plan;
}

// Fills sizes and corners in step: [[0, 1, 2], [2, 1, 3, 4]] gives sizes 3, 4 and corners 0, 1, 2,
// 2, 1, 3, 4. The sequence form appends, so the surface must come in without faces. Corners are
// not compared with the point count here.
void ReadFaces(const py::handle& faces, Surface* surface) {
    if (faces.is_none()) return;
    if (py::isinstance<py::dict>(faces)) {
        const py::dict flat = py::reinterpret_borrow<py::dict>(faces);
        if (flat.size() != 2 || !flat.contains("counts") || !flat.contains("indices"))
            throw ToolError("faces: a flat form is a dict of \"counts\" and \"indices\"");
        surface->sizes = IntegerArray(flat["counts"], "counts", 1, nullptr);
        surface->corners = IntegerArray(flat["indices"], "indices", 1, nullptr);
        return;
    }
    if (py::isinstance<py::array>(faces)) {
        py::ssize_t columns = 0;
        surface->corners = IntegerArray(faces, "an array", 2, &columns);
        // An array of shape (6, 4) has 24 corners and gives 24 / 4 = 6 sizes of 4. The test keeps
        // an (m, 0) array from dividing by zero; it leaves no polygons.
        if (columns > 0) surface->sizes.assign(surface->corners.size() / static_cast<std::size_t>(columns), columns);
        return;
    }
    if (!py::isinstance<py::sequence>(faces) || py::isinstance<py::str>(faces))
        throw ToolError("faces: expected a sequence of index sequences");
    std::size_t f = 0;
    for (const py::handle& face : py::reinterpret_borrow<py::sequence>(faces)) {
        if (!py::isinstance<py::sequence>(face) || py::isinstance<py::str>(face))
            throw ToolError("faces: face " + std::to_string(f) + " is not a sequence of indices");
        long size = 0;
        for (const py::handle& corner : py::reinterpret_borrow<py::sequence>(face)) {
            surface->corners.push_back(IndexOf(corner, f));
            ++size;
        }
        surface->sizes.push_back(size);
        ++f;
    }
}

std::optional<Transform> TransformOf(const py::handle& transform) {
    if (transform.is_none()) return std::nullopt;
    const auto m = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(transform);
    if (!m) {
        PyErr_Clear();
        throw ToolError("transform: expected a (4, 4) array of numbers");
    }
    if (m.ndim() != 2 || m.shape(0) != 4 || m.shape(1) != 4) throw ToolError("transform: expected shape (4, 4), got " + Shape(m));
    Transform host;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            const double v = m.at(row, column);
            if (!std::isfinite(v)) throw ToolError("transform: the matrix has a number that is not finite");
            // Stores the transpose: the x translation at row 0, column 3 goes to index 4 * 3 + 0 =
            // 12, the start of the fourth row.
            host[static_cast<std::size_t>(4 * column + row)] = v;  // the host multiplies row vectors
        }
    return host;
}

Moment MomentOf(const py::handle& frame_value, const py::handle& fps_value) {
    const auto number = [](const py::handle& value, const char* what) {
        const auto wrong = [&] {
            return ToolError(std::string(what) + ": expected a number, got " +
                             py::str(py::type::of(value).attr("__name__")).cast<std::string>());
        };
        // A str is refused up front because Python's float conversion would parse one, so '24'
        // would pass as 24.
        if (py::isinstance<py::bool_>(value) || !PyNumber_Check(value.ptr()) || py::isinstance<py::str>(value))
            throw wrong();
        try {
            return py::float_(py::reinterpret_borrow<py::object>(value)).cast<double>();
        } catch (const py::error_already_set&) {
            throw wrong();  // an array of several numbers, say
        }
    };
    const double frame = number(frame_value, "frame");
    const double fps = number(fps_value, "fps");
    if (!std::isfinite(frame)) throw ToolError("frame: expected a finite number");
    if (!std::isfinite(fps) || fps <= 0) throw ToolError("fps: expected a positive number");
    return Moment{frame, fps};
}

py::dict SettingsWithKeywords(const py::handle& settings, const py::kwargs& keywords,
                              const std::vector<std::string>& parameters, const std::string& call_arguments) {
    py::dict merged;
    for (const auto& [name, value] : Mapping(settings, "settings")) merged[name] = value;
    for (const auto& [name, value] : keywords) {
        const std::string n = py::str(name).cast<std::string>();
        if (std::find(parameters.begin(), parameters.end(), n) == parameters.end()) {
            std::string valid;
            for (const std::string& p : parameters) valid += (valid.empty() ? "" : ", ") + p;
            throw ToolError("unknown keyword argument '" + n + "': expected " + call_arguments +
                            ", or a parameter: " + valid);
        }
        // Neither side wins: settings holding Perlin_complexity are refused together with
        // Perlin_complexity=5, even when both values are the same.
        if (merged.contains(name)) throw ToolError(n + ": given both in settings and as a keyword argument");
        merged[name] = value;
    }
    return merged;
}

}  // namespace vorrel::python
