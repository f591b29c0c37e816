// The deform operator: its page, and the update that moves every point along its
// normal by the noise sampled at the point.
#include "tq_xsiVorrel_common.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "tq_functions.h"
#include "tq_perlin_noise.h"
#include "tq_perlin_noise_fast.h"
#include "xsi_application.h"
#include "xsi_context.h"
#include "xsi_export.h"
#include "xsi_geometry.h"
#include "xsi_kinematics.h"
#include "xsi_operator.h"
#include "xsi_parameter.h"
#include "xsi_ppglayout.h"
#include "xsi_sceneitem.h"

namespace {

constexpr std::int32_t c_decay_v_inverse = 2;

XSI::CRef input_of(const XSI::OperatorContext& context, const wchar_t* port) {
    return static_cast<XSI::CRef>(context.GetInputValue(port, L"Group_deformed", 0));
}

XSI::CValue current_value(const XSI::ProjectItem& item, const wchar_t* script_name) {
    return item.GetParameter(script_name).GetValue(XSI::siCurrentTime);
}

// How the surface decay fades the effect in along V.
struct SurfaceDecay {
    bool active = false;
    std::int32_t mode = 0;
    std::int32_t count_u = 0;
    std::int32_t spans_v = 0;

    // Rows up to 1 stay still, rows from n on move fully, rows between grow as row / n
    // ("V inverse" counts the rows from the far end). The tests run from full strength
    // down so that the division is reached only for 1 < row < n, never with n <= 0.
    double weight(std::int32_t index) const {
        std::int32_t row = index / count_u;
        if (mode == c_decay_v_inverse) row = spans_v - row + 1;
        if (row > spans_v - 1) return 1.0;
        if (row <= 1) return 0.0;
        return static_cast<double>(row) / static_cast<double>(spans_v);
    }
};

// Only the first surface of a surface mesh is consulted. A surface without control
// points in U has no rows, so it gets no decay.
SurfaceDecay surface_decay_of(const XSI::Geometry& geometry, std::int32_t mode) {
    XSI::NurbsSurfaceMesh mesh;
    mesh = geometry;
    XSI::NurbsSurface surface;
    surface = mesh.GetSurfaces().GetItem(0);
    XSI::CNurbsSurfaceData data;
    surface.Get(XSI::siSINurbs, data);

    SurfaceDecay decay;
    decay.mode = mode;
    decay.count_u = static_cast<std::int32_t>(data.m_lControlPointsCountU);
    decay.spans_v = static_cast<std::int32_t>(data.m_aVKnots.GetCount() - 4);
    decay.active = decay.count_u > 0;
    return decay;
}

// What the update reads from the settings property at this evaluation's time.
struct Settings {
    tq_xsi::tq_cPerlin_noise noise;
    double displacement = 0.0;
    bool swim = false;
    std::int32_t decay_mode = 0;
};

// The settings, with the noise configured for the frame; false when "Mute" is on.
bool read_settings(const XSI::OperatorContext& context, Settings& settings) {
    XSI::Property property(input_of(context, L"InCustom_property"));
    if (static_cast<bool>(current_value(property, L"Mute"))) return false;

    const XSI::CTime now = context.GetTime();
    float frame = static_cast<float>(
        tq_xsi::tq_round(now.GetTime(XSI::CTime::Seconds) * now.GetFrameRate()));
    settings.noise.GetParameters(property, true, frame);

    settings.displacement = static_cast<double>(current_value(property, L"Displacement"));
    settings.swim = static_cast<bool>(current_value(property, L"Swim"));
    settings.decay_mode =
        static_cast<std::int32_t>(static_cast<long>(current_value(property, L"Surface_decay")));
    return true;
}

// What the update reads from its inputs: the points to move and what moves them.
struct Inputs {
    XSI::MATH::CVector3Array positions;
    XSI::MATH::CVector3Array normals;
    SurfaceDecay decay;
    tq_xsi::tq_sMat4<double> swim_matrix;
};

Inputs read_inputs(const XSI::OperatorContext& context, std::int32_t decay_mode) {
    Inputs inputs;
    const XSI::Primitive input(input_of(context, L"InDeformed_primitive"));
    const XSI::Geometry input_geometry = input.GetGeometry(XSI::siCurrentTime);
    const XSI::CPointRefArray input_points = input_geometry.GetPoints();
    inputs.positions = input_points.GetPositionArray();
    inputs.normals = input_points.GetNormalArray();

    if (input.GetType() == L"surfmsh" && decay_mode > 0)
        inputs.decay = surface_decay_of(input_geometry, decay_mode);

    const XSI::KinematicState global(input_of(context, L"InDeformed_ks"));
    inputs.swim_matrix = global.GetTransform(XSI::siCurrentTime).GetMatrix4();
    return inputs;
}

// Moves every point along its normal by the noise at the point. Plain numbers from here
// on: no host call per point. A point without a normal has no direction to move in, so
// it keeps its position. The noise is sampled a chunk of points at a time through the
// batch path, which returns what noise.Noise returns for each point, only faster. The
// normals are only read, each scaled into a local, so that a host whose arrays share
// their storage need not copy them.
void displace(const Settings& settings, Inputs& inputs) {
    XSI::MATH::CVector3* position = inputs.positions.GetArray();
    const XSI::MATH::CVector3Array& normals = inputs.normals;
    const XSI::MATH::CVector3* normal = normals.GetArray();
    const long moved = std::min(inputs.positions.GetCount(), inputs.normals.GetCount());
    const tq_xsi::tq_cPerlin_noise_batch batch(settings.noise);
    const SurfaceDecay& decay = inputs.decay;
    constexpr long c_chunk = 256;
    double samples[3 * c_chunk];
    double values[c_chunk];
    for (long first = 0; first < moved; first += c_chunk) {
        const long count = std::min(c_chunk, moved - first);
        for (long k = 0; k < count; ++k) {
            tq_xsi::tq_sVec3<double> sample;
            sample = position[first + k];
            if (settings.swim) sample *= inputs.swim_matrix;
            samples[3 * k] = sample.x;
            samples[3 * k + 1] = sample.y;
            samples[3 * k + 2] = sample.z;
        }
        batch.Noise(samples, values, static_cast<std::size_t>(count));
        for (long k = 0; k < count; ++k) {
            const long i = first + k;
            double weight = 1.0;
            if (decay.active) weight = decay.weight(static_cast<std::int32_t>(i));
            double value = values[k];
            if (decay.active) value = value * weight;
            value = value * settings.displacement;
            XSI::MATH::CVector3 step = normal[i];
            step *= value;
            position[i] += step;
        }
    }
}

}  // namespace

XSIPLUGINCALLBACK XSI::CStatus tq_xsiVorrel_Define(XSI::CRef&) { return XSI::CStatus::OK; }

XSIPLUGINCALLBACK XSI::CStatus tq_xsiVorrel_DefineLayout(XSI::CRef& in_context) {
    const XSI::Context context(in_context);
    XSI::PPGLayout layout(context.GetSource());
    layout.Clear();
    layout.AddGroup(L"Vorrel", true, 0);
    layout.AddItem(L"mute", L"", L"");
    layout.AddItem(L"alwaysevaluate", L"", L"");
    layout.EndGroup();
    return XSI::CStatus::OK;
}

XSIPLUGINCALLBACK XSI::CStatus tq_xsiVorrel_Update(XSI::CRef& in_context) {
    const XSI::OperatorContext context(in_context);
    const XSI::Application application;
    const XSI::CustomOperator op(context.GetSource());

    Settings settings;
    if (!read_settings(context, settings)) return XSI::CStatus::OK;

    const XSI::Primitive output(context.GetOutputTarget());
    XSI::CPointRefArray output_points = output.GetGeometry(XSI::siCurrentTime).GetPoints();
    Inputs inputs = read_inputs(context, settings.decay_mode);

    displace(settings, inputs);

    const XSI::CStatus status = output_points.PutPositionArray(inputs.positions);
    if (status != XSI::CStatus::OK) {
        application.LogMessage(op.GetFullName() + L" -> " + output.GetFullName() + L" -> error.",
                               XSI::siInfoMsg);
        return status;
    }
    return XSI::CStatus::OK;
}
