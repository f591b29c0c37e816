/*
 * Turns the calls of the Python module into runs of the plug-in in a host. Deform checks the
 * surface, takes a kept run whose recipe matches or builds one, evaluates the frame, warns of
 * settings and composes the result; with more than one job it cuts the points over several hosts
 * instead. Parameters, Layout and Noise use a run without a scene. A run is taken out of its
 * keeper, used and given back, so a call that throws in between destroys it instead of keeping it
 * half changed.
 */
#include "module_calls.h"

#include <cmath>
#include <map>
#include <mutex>

#include "configured_noise.h"
#include "deformer_run.h"
#include "frame_run.h"
#include "host_log.h"
#include "kept_run.h"
#include "module_platform.h"
#include "parameter_table.h"
#include "platform.h"
#include "plugin_host.h"
#include "scene_pieces.h"
#include "settings_checks.h"
#include "tool_error.h"
#include "tq_perlin_noise_fast.h"
#include "wide_text.h"

namespace vorrel::python {
namespace {

// Guards g_plugin, which PluginPath and SetPluginPath read and write; callers get a copy of the
// path and need no lock afterwards.
std::mutex g_plugin_mutex;
std::filesystem::path g_plugin;  // empty: not chosen

std::filesystem::path FoundPlugin() {
    const std::filesystem::path folder = HostLibraryFolder();
    const std::filesystem::path beside = folder / PluginFileName();
    // An empty folder would make beside a bare file name, looked up in the current directory, so
    // that does not count as found.
    if (!folder.empty() && std::filesystem::exists(beside)) return beside;
    throw ToolError(std::string("cannot find the plug-in ") + PluginFileName() + " beside the host libraries (" +
                    folder.string() + "); give it with vorrel.load_plugin(path)");
}

// The runs kept from call to call: one with a settings property alone, one with a scene.
// Never taken down: at the interpreter's exit the host's own statics may be gone before
// a host could be.
KeptRun& KeptSettings() {
    static KeptRun* const kept = new KeptRun;
    return *kept;
}

KeptRun& KeptDeformation() {
    static KeptRun* const kept = new KeptRun;
    return *kept;
}

// A run whose settings property holds the recipe's plan, at the frame: the kept one when
// the call before asked for the same. Every call gives the plan's warnings.
std::unique_ptr<DeformerRun> SettingsRun(const RunRecipe& recipe, double frame, HostLog& log) {
    // Take hands over ownership, so each caller has to Give the run back once it has read what it
    // needs.
    std::unique_ptr<DeformerRun> run = KeptSettings().Take(recipe, log);
    if (run) {
        // The settings are on the run already, so Check goes over the plan for its warnings.
        run->Check(recipe.plan, &log);
    } else {
        run = std::make_unique<DeformerRun>(recipe.host, log);
        run->Set(recipe.plan);
    }
    // The frame is no part of the recipe, so a kept run may stand at another one.
    run->GoTo(frame);
    return run;
}

RunRecipe SettingsRecipe(const ParameterPlan& plan, Moment moment) {
    return RunRecipe{HostOptions{PluginPath(), moment.fps}, plan, {}};
}

// Every number the surface's geometry is made of, its sizes first.
std::vector<double> SceneNumbers(const Surface& s) {
    // The counts lead so that the flat list can be split in one way only: without them, a size of
    // 3 could not be told from a corner 3. One bare point at (1, 2, 3) gives 1, 0, 0, 0, 1, 2, 3,
    // 0.
    std::vector<double> numbers{static_cast<double>(s.count), static_cast<double>(s.sizes.size()),
                                static_cast<double>(s.corners.size()), s.normals ? 1.0 : 0.0};
    // Five is the four leading numbers and the transform's flag, 16 the transform itself; normals
    // double the three coordinates per point.
    numbers.reserve(5 + (s.normals ? 6 : 3) * s.count + s.sizes.size() + s.corners.size() + 16);
    numbers.insert(numbers.end(), s.positions, s.positions + 3 * s.count);
    for (long size : s.sizes) numbers.push_back(static_cast<double>(size));
    for (long corner : s.corners) numbers.push_back(static_cast<double>(corner));
    if (s.normals) numbers.insert(numbers.end(), s.normals, s.normals + 3 * s.count);
    numbers.push_back(s.transform ? 1.0 : 0.0);
    if (s.transform) numbers.insert(numbers.end(), s.transform->begin(), s.transform->end());
    return numbers;
}

ValueKind KindOf(XSI::CValue::DataType type) {
    if (type == XSI::CValue::siBool) return ValueKind::Bool;
    if (type == XSI::CValue::siDouble || type == XSI::CValue::siFloat) return ValueKind::Float;
    return ValueKind::Int;
}

std::string Text(const XSI::CString& s) { return ToUtf8(s.GetWideString()); }

std::vector<XSI::MATH::CVector3> Vectors(const double* xyz, std::size_t n) {
    std::vector<XSI::MATH::CVector3> v;
    v.reserve(n);
    for (std::size_t i = 0; i < n; ++i) v.emplace_back(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
    return v;
}

}  // namespace

void EvaluatedFrame(DeformerRun& run, double frame, std::size_t count, double* out) {
    run.GoTo(frame);
    const std::shared_ptr<const XSI::MATH::CVector3Array> deformed = run.Evaluated(0);
    run.CheckFrame();
    // The loop below reads count entries of the host's array, so the number must match exactly;
    // out stays untouched when this throws.
    if (!deformed || deformed->GetCount() != static_cast<long>(count)) throw ToolError("the host returned no deformed points");
    const XSI::MATH::CVector3* p = deformed->GetArray();
    for (std::size_t i = 0; i < count; ++i) {
        out[3 * i] = p[i].GetX();
        out[3 * i + 1] = p[i].GetY();
        out[3 * i + 2] = p[i].GetZ();
    }
}

// Reads the settings as the run holds them now, so the run has to stand at the wanted frame
// already. The callers pass the undeformed points, which serve for their bounds.
void WarnOfSettings(DeformerRun& run, const double* positions, std::size_t count,
                    const std::optional<Transform>& transform, HostLog& log) {
    CheckedObject object;
    object.name = "the mesh";
    object.transform = transform;
    BoundPoints(positions, count, object);
    for (const SettingWarning& w : CheckSettings({SeeSettings(run.Host(), run.Settings())}, {object}, "the mesh"))
        log.Warn(w.message);
}

void Place(standin::Host& host, const XSI::X3DObject& object, const Transform& m) {
    XSI::MATH::CTransformation placed;
    placed.SetMatrix4(XSI::MATH::CMatrix4(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11],
                                          m[12], m[13], m[14], m[15]));
    host.SetLocalTransform(object, placed);
}

// Throws at the first fault it finds. The first two loops run over single coordinates, so i / 3
// names the point: value 7 is the y of point 2.
void CheckSurface(const Surface& s) {
    for (std::size_t i = 0; i < 3 * s.count; ++i)
        if (!std::isfinite(s.positions[i]))
            throw ToolError("positions[" + std::to_string(i / 3) + "] has a coordinate that is not finite (" +
                            std::to_string(s.positions[i]) + ")");
    // A normal that is not a number would move its point by NaN.
    for (std::size_t i = 0; s.normals && i < 3 * s.count; ++i)
        if (!std::isfinite(s.normals[i]))
            throw ToolError("normals[" + std::to_string(i / 3) + "] has a coordinate that is not finite (" +
                            std::to_string(s.normals[i]) + ")");
    // Runs on through all the faces, so it is also where the next one starts. Sizes 4 and 3 need
    // exactly seven corners: with six, face 1 fails because 4 + 3 is past 6; with eight, the total
    // after the loop falls one short.
    std::size_t corner = 0;
    for (std::size_t f = 0; f < s.sizes.size(); ++f) {
        // The sign is tested first, since a negative size cast to std::size_t would become a huge
        // number.
        if (s.sizes[f] < 0 || corner + static_cast<std::size_t>(s.sizes[f]) > s.corners.size())
            throw ToolError("faces: face " + std::to_string(f) + " runs past the end of the indices");
        for (long c = 0; c < s.sizes[f]; ++c, ++corner) {
            const long v = s.corners[corner];
            if (v < 0 || static_cast<std::size_t>(v) >= s.count)
                throw ToolError("faces: face " + std::to_string(f) + " uses vertex " + std::to_string(v) +
                                ", out of range (there are " + std::to_string(s.count) + " positions)");
        }
    }
    if (corner != s.corners.size())
        throw ToolError("faces: the face sizes add up to " + std::to_string(corner) + " corners, but there are " +
                        std::to_string(s.corners.size()) + " indices");
}

namespace {

// The surface's geometry; its corners move into it.
standin::Geometry GeometryOf(Surface& surface) {
    // Needs a surface that CheckSurface has passed. Making a polygon mesh moves surface.corners
    // away, so whatever else needs the corners, such as SceneNumbers, must read them before.
    const std::vector<XSI::MATH::CVector3> points = Vectors(surface.positions, surface.count);
    const std::vector<XSI::MATH::CVector3> normals =
        surface.normals ? Vectors(surface.normals, surface.count) : std::vector<XSI::MATH::CVector3>();
    standin::Geometry geometry =
        surface.sizes.empty() ? standin::Geometry::PointCloud(points, normals)
                              : standin::Geometry::PolygonMesh(points, surface.sizes, std::move(surface.corners), normals);
    if (!geometry.IsValid()) throw ToolError("the host refused the geometry");
    return geometry;
}

// The surface as the file object CutScene cuts: its points, its kind, where it stands and
// the name the host gives it.
mesh::MeshObject SourceOf(const Surface& surface) {
    mesh::MeshObject source;
    source.name = "mesh";
    source.kind = surface.sizes.empty() ? mesh::GeometryKind::PointCloud : mesh::GeometryKind::PolygonMesh;
    source.positions.reserve(surface.count);
    for (std::size_t i = 0; i < surface.count; ++i)
        source.positions.push_back(
            mesh::Point{surface.positions[3 * i], surface.positions[3 * i + 1], surface.positions[3 * i + 2]});
    source.transform = surface.transform;
    return source;
}

// One frame's points cut into runs over the jobs, each run a host of its own.
void DeformInParts(Surface& surface, const ParameterPlan& plan, Moment moment, double* out, HostLog& log, int jobs) {
    const mesh::MeshObject source = SourceOf(surface);
    const std::vector<standin::Geometry> geometry{GeometryOf(surface)};
    SceneRecipe recipe = CutScene({&source}, geometry, static_cast<std::size_t>(jobs));
    recipe.plugin = PluginPath();
    recipe.fps = moment.fps;
    const DeformedFrame deformed = EvaluateCutFrame(recipe, {plan}, moment.frame, log);
    // The checks read the settings alone, which the kept settings run holds at the frame.
    RunRecipe settings = SettingsRecipe(plan, moment);
    std::unique_ptr<DeformerRun> run = SettingsRun(settings, moment.frame, log);
    WarnOfSettings(*run, surface.positions, surface.count, surface.transform, log);
    // Give moves the run away, so the warnings, which read it, come first.
    KeptSettings().Give(std::move(settings), std::move(run));
    std::vector<mesh::Point> points(surface.count);
    deformed.at(0).Get(0, points.size(), points.data());
    for (std::size_t i = 0; i < surface.count; ++i) {
        out[3 * i] = points[i].x;
        out[3 * i + 1] = points[i].y;
        out[3 * i + 2] = points[i].z;
    }
}

}  // namespace

std::unique_ptr<DeformerRun> DeformationRun(Surface& surface, const HostOptions& options, const ParameterPlan& plan,
                                            HostLog& log, XSI::X3DObject* object) {
    // The lambda below fills the scene and reports the object through added; a refused geometry
    // makes the construction throw. The caller's object is written last, so a throw leaves it as
    // it was. KeptSurface asks for it to move the mesh on later calls, while Deform passes null.
    const standin::Geometry geometry = GeometryOf(surface);
    XSI::X3DObject added;
    auto run = std::make_unique<DeformerRun>(options, log, [&](standin::Host& host) {
        added = host.AddGeometry(L"mesh", geometry);
        if (!added.IsValid()) throw ToolError("the host refused the geometry");
        if (surface.transform) Place(host, added, *surface.transform);
        return std::vector<XSI::X3DObject>{added};
    });
    run->Set(plan);
    if (object) *object = added;
    return run;
}

std::filesystem::path PluginPath() {
    std::lock_guard<std::mutex> lock(g_plugin_mutex);
    // A failed search throws with g_plugin still empty, so the next call looks again. Once a path
    // is found or set, the search is not repeated.
    if (g_plugin.empty()) g_plugin = FoundPlugin();
    return g_plugin;
}

std::string PluginVersion() {
    HostLog log(true, false);
    PluginHost host(PluginPath(), log);
    const std::vector<standin::PluginIdentity>& plugins = host.Host().Plugins();
    if (plugins.empty()) throw ToolError("the plug-in " + PluginPath().string() + " registered no plug-in");
    // Joined as text, not as a decimal: major 2 and minor 10 give 2.10.
    return std::to_string(plugins.front().versionMajor) + "." + std::to_string(plugins.front().versionMinor);
}

void SetPluginPath(const std::filesystem::path& plugin) {
    HostLog log(true, false);
    // Loading comes first: if it throws, the earlier choice stands. The lock is taken only
    // afterwards, so a slow load holds up no call that asks for the path.
    PluginHost check(plugin, log);
    std::lock_guard<std::mutex> lock(g_plugin_mutex);
    g_plugin = std::filesystem::absolute(plugin).lexically_normal();  // the same library after a change of folder
}

std::vector<ParameterInfo> Parameters() {
    HostLog log(nullptr);
    // No settings and the default moment: Layout asks for the same recipe, so either call can take
    // up the run the other gave back.
    const RunRecipe recipe = SettingsRecipe({}, Moment{});
    std::unique_ptr<DeformerRun> run = SettingsRun(recipe, Moment{}.frame, log);
    std::vector<ParameterInfo> parameters;
    // The rows `vorrel params` lists, so that both say the same of each parameter.
    for (ParameterRow& row : ParameterRows(run->Host(), run->Settings())) {
        ParameterInfo info;
        info.name = std::move(row.name);
        info.label = std::move(row.label);
        info.description = std::move(row.description);
        info.kind = KindOf(row.type);
        info.default_value = static_cast<double>(row.default_value);
        info.min = static_cast<double>(row.hard_min);
        info.max = static_cast<double>(row.hard_max);
        info.soft_min = static_cast<double>(row.soft_min);
        info.soft_max = static_cast<double>(row.soft_max);
        info.choices = std::move(row.choices);
        info.tab = std::move(row.tab);
        info.group = std::move(row.group);
        parameters.push_back(std::move(info));
    }
    KeptSettings().Give(recipe, std::move(run));
    return parameters;
}

std::vector<LayoutTab> Layout() {
    HostLog log(nullptr);
    const RunRecipe recipe = SettingsRecipe({}, Moment{});
    std::unique_ptr<DeformerRun> run = SettingsRun(recipe, Moment{}.frame, log);
    // Keyed by script name, which is what a page item is looked up by, and filled while the run is
    // still in hand.
    std::map<std::wstring, std::string> display_names;
    const XSI::CParameterRefArray all = run->Settings().GetParameters();
    for (long i = 0; i < all.GetCount(); ++i) {
        const XSI::Parameter p(all[i]);
        display_names[p.GetScriptName().GetWideString()] = Text(p.GetDisplayName());
    }
    std::vector<LayoutTab> tabs;
    bool in_group = false, in_row = false;
    // Finds the group a row or control belongs to. Inside a group it is the last one; outside, the
    // last one serves only if it has no title, else an untitled one is opened. After a closed
    // group A, loose items x and y thus share one group: x opens it and y finds it. A page that
    // starts without a tab gets an untitled one.
    auto group = [&]() -> LayoutGroup& {
        if (tabs.empty()) tabs.emplace_back();
        if (!in_group && (tabs.back().groups.empty() || !tabs.back().groups.back().title.empty()))
            tabs.back().groups.emplace_back();
        return tabs.back().groups.back();
    };
    const standin::Page page = run->Host().BuildPage(run->Settings());
    // From here on only page and display_names are read, so the run can go back now.
    KeptSettings().Give(recipe, std::move(run));
    for (const standin::PageItem& item : page.items) {
        LayoutControl control;
        switch (item.kind) {
            case standin::PageItem::Tab:
                tabs.push_back(LayoutTab{ToUtf8(item.label), {}});
                // A new tab also ends a group or row left open before it.
                in_group = in_row = false;
                continue;
            case standin::PageItem::Group:
                if (tabs.empty()) tabs.emplace_back();
                tabs.back().groups.push_back(LayoutGroup{ToUtf8(item.label), {}});
                in_group = true;
                in_row = false;
                continue;
            case standin::PageItem::EndGroup:
                in_group = in_row = false;
                continue;
            case standin::PageItem::Row:
                group().rows.emplace_back();
                in_row = true;
                continue;
            case standin::PageItem::EndRow:
                in_row = false;
                continue;
            case standin::PageItem::Item:
            case standin::PageItem::EnumControl: {
                control.kind = item.kind == standin::PageItem::Item ? LayoutControl::Parameter : LayoutControl::Combo;
                control.name = ToUtf8(item.name);
                const auto known = display_names.find(item.name);
                // The host shows a control without a label of its own under its parameter's name.
                control.label = !item.label.empty() ? ToUtf8(item.label)
                                : known != display_names.end() ? known->second
                                                               : control.name;
                // Labels and values alternate: Low, 0, High, 1 gives Low as 0 and High as 1.
                // Testing i + 1 leaves out a last label that has no value.
                for (long i = 0; i + 1 < item.choices.GetCount(); i += 2)
                    control.choices.push_back(
                        Choice{Text(XSI::CString(item.choices[i])), static_cast<int>(item.choices[i + 1])});
                break;
            }
            case standin::PageItem::StaticText:
                control.kind = LayoutControl::Text;
                control.text = ToUtf8(item.name);
                control.width = item.width;
                control.height = item.height;
                break;
        }
        for (const auto& [name, value] : item.attributes) control.attributes.emplace_back(ToUtf8(name), Text(value));
        LayoutGroup& g = group();
        // Outside a row each control gets one to itself: Row, a, b, EndRow, c gives one row with a
        // and b and another with c.
        if (!in_row || g.rows.empty()) g.rows.emplace_back();
        g.rows.back().push_back(std::move(control));
    }
    return tabs;
}

void Noise(const double* xyz, std::size_t n, const ParameterPlan& plan, Moment moment, double* out,
           std::vector<std::string>* warnings) {
    HostLog log(warnings);
    RunRecipe recipe = SettingsRecipe(plan, moment);
    std::unique_ptr<DeformerRun> run = SettingsRun(recipe, moment.frame, log);
    const tq_xsi::tq_cPerlin_noise_batch batch(ConfiguredNoise(run->Host(), run->Settings()));
    // Back before the sampling, which needs the noise alone.
    KeptSettings().Give(std::move(recipe), std::move(run));
    batch.Noise(xyz, out, n);
}

void Deform(Surface surface, const ParameterPlan& plan, Moment moment, const HostSide& side, double* out,
            std::vector<std::string>* warnings, int jobs) {
    if (jobs < 1 || jobs > 1024) throw ToolError("jobs: the number of jobs must be 1..1024");
    // The checks come first, so that neither AimedSurface nor the host is given a caller's
    // coordinate that is not finite or a vertex number out of range.
    CheckSurface(surface);
    HostLog log(warnings);
    // Has to live to the end: surface.normals may point into it, and Compose needs its rest
    // points.
    const AimedSurface aimed(side, surface.positions, surface.count, log);
    if (aimed.Directions()) surface.normals = aimed.Directions();
    if (jobs > 1) {
        DeformInParts(surface, plan, moment, out, log, jobs);
        // DeformInParts writes the plug-in's bare points, so the composition is still due on this
        // path.
        return aimed.Compose(out);
    }
    // The directions are among the scene's numbers: a kept run built along others is not this one.
    RunRecipe recipe{HostOptions{PluginPath(), moment.fps}, plan, SceneNumbers(surface)};
    // The recipe holds neither the weights nor the frame. Both may change from call to call while
    // the run is kept, because Compose works on out alone and EvaluatedFrame goes to the frame
    // itself.
    std::unique_ptr<DeformerRun> run = KeptDeformation().Take(recipe, log);
    if (run)
        run->Check(plan, &log);
    else
        run = DeformationRun(surface, recipe.host, plan, log, nullptr);
    EvaluatedFrame(*run, moment.frame, surface.count, out);
    WarnOfSettings(*run, surface.positions, surface.count, surface.transform, log);
    KeptDeformation().Give(std::move(recipe), std::move(run));
    aimed.Compose(out);
}

}  // namespace vorrel::python
