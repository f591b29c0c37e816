// libFuzzer target: the deformer as the host runs it, through the loaded plug-in, on
// any geometry the stand-in accepts and any values its settings can be given (NaN and
// infinities are offered too; the host refuses or clamps them as a real one would).
#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "standin.h"
#include "xsi.h"

namespace {

using XSI::MATH::CVector3;
using vorrel_fuzz::FuzzInput;

// Enough points for a surface of several rows; few enough that one input stays fast.
constexpr std::uint32_t kMaxPoints = 48;

// ConfigureSettings reads input for each name in this order, so inserting or reordering names
// changes what saved inputs mean.
const wchar_t* const kSettings[] = {
    L"Mute", L"Displacement", L"Swim", L"Surface_decay",
    L"Perlin_active", L"Perlin_type", L"Perlin_complexity", L"Perlin_decay", L"Perlin_frequency",
    L"Perlin_frequency_mul", L"Perlin_time", L"Perlin_clamp_min", L"Perlin_clamp_max",
    L"Perlin_noise_min", L"Perlin_noise_max", L"Perlin_sclx", L"Perlin_scly", L"Perlin_sclz",
    L"Perlin_rot_order", L"Perlin_rotx", L"Perlin_roty", L"Perlin_rotz",
    L"Perlin_posx", L"Perlin_posy", L"Perlin_posz"};

// Aborting makes libFuzzer treat the input as a crash and save it; the message tells which promise
// failed.
[[noreturn]] void Broken(const char* promise) {
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

// Widens the path char by char, which is right for ASCII paths only.
std::wstring PluginPath() {
    const char* path = VORREL_PLUGIN_PATH;
    return std::wstring(path, path + std::strlen(path));
}

// Each coordinate is read in its own declarator, which fixes the order x, y, z. As arguments of
// one call they could be read in any order, and an input would depend on the compiler.
std::vector<CVector3> Points(FuzzInput& in, std::uint32_t count) {
    std::vector<CVector3> points;
    for (std::uint32_t i = 0; i < count; ++i) {
        const double x = in.Number(), y = in.Number(), z = in.Number();
        points.emplace_back(x, y, z);
    }
    return points;
}

// The number of knots is independent of the degree and the point count, so the host also gets knot
// vectors that do not fit the surface.
std::vector<double> Knots(FuzzInput& in) {
    std::vector<double> knots(in.Below(12));
    for (double& k : knots) k = in.Number();
    return knots;
}

// The first choice picks the kind of geometry, and the rest of the reads depend on it. The
// descriptions may be inconsistent, so the caller has to check that the returned object is valid.
XSI::X3DObject AddGeometry(standin::Host& host, FuzzInput& in) {
    switch (in.Below(4)) {
        case 0: {
            const std::vector<CVector3> points = Points(in, in.Below(kMaxPoints + 1));
            std::vector<std::vector<long>> polygons(in.Below(6));
            for (auto& polygon : polygons) {
                // A corner is a signed byte modulo the point count plus 2. With 10 points that
                // gives -11 to 11, so 10, 11 and the negatives are out of range. Adding 2 also
                // keeps the divisor above zero for a mesh without points.
                polygon.resize(in.Below(7));
                // Mostly valid corners, sometimes out of range in either direction.
                for (long& corner : polygon)
                    corner = static_cast<long>(static_cast<std::int8_t>(in.Byte())) % static_cast<long>(points.size() + 2);
            }
            return host.AddPolygonMesh(L"mesh", points, polygons);
        }
        case 1: {
            std::vector<standin::CurveDesc> curves(in.Below(4));
            for (standin::CurveDesc& c : curves) {
                c.points = Points(in, in.Below(kMaxPoints / 4 + 1));
                c.degree = static_cast<int>(in.Below(5));
                c.closed = in.Byte() & 1;
            }
            return host.AddCurveList(L"curves", curves);
        }
        case 2: {
            std::vector<standin::SurfaceDesc> surfaces(in.Below(3));
            for (standin::SurfaceDesc& s : surfaces) {
                s.countU = static_cast<long>(in.Below(8));
                s.countV = static_cast<long>(in.Below(8));
                const std::uint32_t count = static_cast<std::uint32_t>(s.countU * s.countV);
                // A first byte below 16, so 16 of its 256 values, takes a point count unrelated to
                // the grid.
                s.points = Points(in, in.Byte() < 16 ? in.Below(kMaxPoints + 1) : count);  // sometimes the wrong count
                s.knotsU = Knots(in);
                s.knotsV = Knots(in);
                s.degreeU = static_cast<int>(in.Below(5));
                s.degreeV = static_cast<int>(in.Below(5));
            }
            return host.AddNurbsSurfaceMesh(L"surface", surfaces);
        }
        default:
            return host.AddPointCloud(L"cloud", Points(in, in.Below(kMaxPoints + 1)));
    }
}

// The kind of value is chosen without regard to the setting it is meant for, so type mismatches
// reach the host as well.
XSI::CValue AnyValue(FuzzInput& in) {
    switch (in.Below(4)) {
        case 0: return XSI::CValue(static_cast<bool>(in.Byte() & 1));
        case 1: {
            // Built up as unsigned, because shifting into the sign bit of an int is best avoided;
            // four FF bytes give -1.
            std::uint32_t bits = 0;
            for (int k = 0; k < 4; ++k) bits = (bits << 8) | in.Byte();
            return XSI::CValue(static_cast<int>(bits));
        }
        case 2: return XSI::CValue(static_cast<int>(in.Below(16)) - 2);  // list entries and just past them
        default: return XSI::CValue(in.Number());
    }
}

// Each setting keeps its default, gets a constant or gets keys. Results are not checked here,
// because the host may refuse a value.
void ConfigureSettings(standin::Host& host, XSI::Property& settings, FuzzInput& in) {
    for (const wchar_t* name : kSettings) {
        switch (in.Below(4)) {
            case 0: break;  // keeps its default
            case 1:
            case 2: settings.PutParameterValue(name, AnyValue(in)); break;
            default: {
                const XSI::Parameter parameter = settings.GetParameter(name);
                // Sets one to three keys at arbitrary times, which may coincide or be out of
                // order.
                for (std::uint32_t k = in.Below(3) + 1; k > 0; --k) host.SetKey(parameter, in.Number(), AnyValue(in));
            }
        }
    }
}

// Scaling, rotation and translation take nine numbers in a fixed order. Zero or non-finite ones
// are passed on as they are.
XSI::MATH::CTransformation AnyTransform(FuzzInput& in) {
    XSI::MATH::CTransformation t;
    const double sx = in.Number(), sy = in.Number(), sz = in.Number();
    t.SetScalingFromValues(sx, sy, sz);
    const double rx = in.Number(), ry = in.Number(), rz = in.Number();
    t.SetRotationFromXYZAnglesValues(rx, ry, rz);
    const double tx = in.Number(), ty = in.Number(), tz = in.Number();
    t.SetTranslationFromValues(tx, ty, tz);
    return t;
}

// Compares bytes rather than numbers: a NaN coordinate that was left alone counts as unchanged,
// and 0.0 turning into -0.0 counts as a change, where == would say the opposite in both cases.
bool SameBits(const XSI::MATH::CVector3Array& a, const XSI::MATH::CVector3Array& b) {
    if (a.GetCount() != b.GetCount()) return false;
    for (long i = 0; i < a.GetCount(); ++i) {
        const double pa[3] = {a[i].GetX(), a[i].GetY(), a[i].GetZ()};
        const double pb[3] = {b[i].GetX(), b[i].GetY(), b[i].GetZ()};
        if (std::memcmp(pa, pb, sizeof pa) != 0) return false;
    }
    return true;
}

}  // namespace

// libFuzzer keeps the coverage counters of every instrumented library it has seen, so
// the plug-in must stay mapped when each input's host closes it again.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The handle is deliberately never closed, and RTLD_NODELETE keeps the library mapped whatever
    // the hosts do later.
    if (!dlopen(VORREL_PLUGIN_PATH, RTLD_NOW | RTLD_NODELETE)) Broken("the plug-in loads");
    return 0;
}

// The order of the reads below is the input format, so a new read belongs after the existing ones.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    // Each input gets a fresh host, so no scene or setting carries over and a failure can be
    // reproduced from its input alone.
    standin::Host host;
    std::wstring error;
    if (!host.LoadPlugin(PluginPath(), &error)) Broken("the plug-in loads");

    const XSI::X3DObject object = AddGeometry(host, in);
    if (!object.IsValid()) return 0;  // the host refused the geometry: nothing to deform
    const long point_count = object.GetActivePrimitive().GetGeometry().GetPoints().GetCount();
    if (in.Byte() < 64) {
        // The range reaches from no normals to one more than the points, so both short and long
        // arrays are tried.
        std::vector<CVector3> normals = Points(in, in.Below(static_cast<std::uint32_t>(point_count) + 2));
        host.SetNormals(object, normals);  // refused unless one per point
    }
    if (in.Byte() < 128) host.SetLocalTransform(object, AnyTransform(in));
    // Taken before the deformer is applied, as the baseline for the mute check.
    const XSI::MATH::CVector3Array before =
        object.GetActivePrimitive().GetGeometry().GetPoints().GetPositionArray();

    // ClickMenu is not given an object, so the selection must be made first.
    host.Select({object.GetRef()});
    if (!host.ClickMenu(XSI::siMenuTbDeformID, L"Vorrel")) Broken("the deform menu has the entry");
    XSI::Property settings(object.GetProperties().GetItem(L"Vorrel"));
    if (!settings.IsValid()) Broken("applying adds the settings property");
    ConfigureSettings(host, settings, in);
    // Set after the keys, so that animated settings are read at whatever frame results.
    host.SetFrameRate(in.Number());
    host.SetFrame(in.Number());
    host.SetPositionWriteFailure(in.Byte() < 16);
    // Read last, so that every earlier input keeps its meaning: a host handing out fewer
    // normals than points.
    host.SetNormalShortfall(static_cast<long>(in.Below(static_cast<std::uint32_t>(point_count) + 2)));

    // Read only once the settings, frame and failure switches are in place, so the result reflects
    // them all.
    const XSI::MATH::CVector3Array after =
        object.GetActivePrimitive().GetGeometry(XSI::siCurrentTime).GetPoints().GetPositionArray();
    if (after.GetCount() != point_count) Broken("the deformer keeps the point count");
    // Mute is read back from the host, because the value offered may have been refused or may come
    // from keys.
    if (static_cast<bool>(settings.GetParameterValue(L"Mute")) && !SameBits(after, before))
        Broken("a muted deformer moves nothing");
    return 0;
}
