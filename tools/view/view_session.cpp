/*
 * Holds what the view shows: the document, the current state of parameters and host choices, a
 * settings host that answers questions about parameters, and a scene whose pool computes frames. A
 * change builds a new ViewState, brings the settings host to it, publishes it and passes it to the
 * pool, all under m_mutex. Readers copy the shared pointers under that lock and do the long work
 * outside it, so a change doesn't disturb a frame or a write already under way. The document is
 * read once, in the constructor, and is used without the lock afterwards.
 */
#include "view_session.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "file_io.h"
#include "frame_run.h"
#include "mesh_error.h"
#include "mesh_file.h"
#include "output_checks.h"
#include "output_pattern.h"
#include "progress.h"
#include "settings_warnings.h"
#include "tool_error.h"

namespace vorrel::view {
namespace {

const char* KindName(mesh::GeometryKind kind) {
    switch (kind) {
        case mesh::GeometryKind::PolygonMesh: return "mesh";
        case mesh::GeometryKind::CurveList: return "curves";
        case mesh::GeometryKind::PointCloud: return "points";
    }
    return "";
}

// Decides whether Set can keep the scene. Only what a kind uses is compared: the centre for
// Radial, the name for Attribute, nothing more for the others.
bool SameDirection(const Direction& a, const Direction& b) {
    if (a.kind != b.kind) return false;
    if (a.kind == Direction::Kind::Radial) return a.centre.x == b.centre.x && a.centre.y == b.centre.y && a.centre.z == b.centre.z;
    return a.kind != Direction::Kind::Attribute || a.attribute == b.attribute;
}

Json OptionalText(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

// Choices not made are shown as their effect: null for no weights, falloff or axis scale, false
// for inversion and "normal" for the direction.
Json HostJson(const AimChoices& c, const std::vector<std::string>& weight_names) {
    return Json{{"weights", OptionalText(c.weights)},
                {"invert_weights", c.invert_weights.value_or(false)},
                {"falloff", OptionalText(c.falloff)},
                {"direction", c.direction.value_or("normal")},
                {"axis_scale", OptionalText(c.axis_scale)},
                {"weight_names", weight_names}};
}

bool HasHostBlock(const std::string& request_text) {
    const Json request = Json::parse(request_text, nullptr, false);
    // Text that doesn't parse gives a discarded value, for which is_object is false, so this
    // answers false instead of throwing.
    return request.is_object() && request.contains("host");
}

}  // namespace

// The order matters: the document comes first because the weight names, the checked objects and
// the aim are made from it. The plan is checked before it is merged, and the scene is made last,
// from the finished aim. A file that can't be read leaves as a ToolError.
ViewSession::ViewSession(const SessionOptions& options, HostLog& log) : m_options(options), m_log(log) {
    try {
        m_document = mesh::ReadMeshFile(options.input, static_cast<unsigned>(options.jobs));
    } catch (const mesh::MeshError& e) {
        throw ToolError(e.what());
    }
    m_weight_names = WeightNames(*m_document);
    for (const mesh::MeshObject& o : m_document->Objects()) m_checked.push_back(CheckedObjectOf(o));
    m_settings_recipe.plugin = options.plugin;
    m_settings_recipe.fps = options.fps;
    m_settings = std::make_unique<EvaluationHost>(m_settings_recipe, log);
    m_settings->Check(options.plan);
    auto state = std::make_shared<ViewState>(Merged(ViewState{}, options.plan));
    state->aim = MakeViewAim(options.aim, *m_document, options.input);
    for (const std::string& w : state->aim->warnings) log.Warn(w);
    m_settings->BringTo(state);
    m_state = state;
    m_scene = MakeScene(state->aim->aim);
    m_scene->pool->SetState(m_state);
}

// Builds everything that depends on the direction: geometry, the cut recipe and a pool of its own.
// The new pool has no state yet, so the caller must call SetState before frames are asked of it.
std::shared_ptr<ViewSession::Scene> ViewSession::MakeScene(const Aim& aim) {
    auto scene = std::make_shared<Scene>();
    scene->direction = aim.direction;
    const unsigned jobs = static_cast<unsigned>(m_options.jobs);
    scene->geometry = SceneGeometries(m_document->Objects(), jobs, DirectionsFor(aim, *m_document, m_options.input));
    // These point into m_document, which therefore has to stay as it is while any scene is alive.
    std::vector<const mesh::MeshObject*> sources;
    for (const mesh::MeshObject& o : m_document->Objects()) sources.push_back(&o);
    scene->recipe = CutScene(sources, scene->geometry, jobs);
    // Filled in after CutScene, whose result replaces the whole recipe.
    scene->recipe.plugin = m_options.plugin;
    scene->recipe.fps = m_options.fps;
    scene->pool = std::make_unique<FramePool>(scene->recipe, m_log, m_options.frames, m_options.cache_bytes);
    return scene;
}

// The returned pointer keeps the scene alive for the caller even if Set replaces it meanwhile, so
// frames are computed without holding m_mutex.
std::shared_ptr<ViewSession::Scene> ViewSession::CurrentScene() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_scene;
}

Json ViewSession::State(double frame) {
    // Held to the end, because the settings host is shared and SetFrame moves it: the values, the
    // warnings and the page must all be read at this frame.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings->Host().SetFrame(frame);
    Json objects = Json::array();
    // The offset is where an object's points begin in the arrays of all points: objects of 8 and 5
    // points get 0 and 8.
    std::size_t offset = 0;
    for (const mesh::MeshObject& o : m_document->Objects()) {
        objects.push_back(Json{{"name", o.name}, {"kind", KindName(o.kind)}, {"points", o.positions.size()}, {"offset", offset}});
        offset += o.positions.size();
    }
    return Json{{"version", m_state->version},
                {"input", m_options.input.filename().string()},
                {"frames", {{"first", m_options.frames.first}, {"last", m_options.frames.last}}},
                {"frames_given", m_options.frames_given},
                {"fps", m_settings->Host().FrameRate()},
                {"frame", frame},
                {"objects", objects},
                {"parameters", ParametersJson(m_settings->Host(), m_settings->Settings(), *m_state)},
                {"host", HostJson(m_state->aim->choices, m_weight_names)},
                {"warnings", WarningsJson()},
                {"page", PageJson(m_settings->Host().BuildPage(m_settings->Settings()))}};
}

// The settings checks over the time bar's frames, as deform makes them for its run; the
// settings host is left at the frame it was at.
Json ViewSession::WarningsJson() {
    // Called from State with m_mutex held; it must not lock again.
    standin::Host& host = m_settings->Host();
    const double at = host.Frame();
    // The settings are gathered for all the frames first, so CheckSettings can judge them
    // together.
    std::vector<SeenSettings> seen;
    for (double frame : FramesToCheck(static_cast<double>(m_options.frames.first),
                                      static_cast<double>(m_options.frames.last), PlanOf(*m_state))) {
        host.SetFrame(frame);
        seen.push_back(SeeSettings(host, m_settings->Settings()));
    }
    host.SetFrame(at);
    Json warnings = Json::array();
    for (const SettingWarning& w : CheckSettings(seen, m_checked, m_options.input.filename().string()))
        warnings.push_back(Json{{"parameter", w.parameter}, {"message", w.message}});
    for (const std::string& w : m_state->aim->warnings) warnings.push_back(Json{{"parameter", "host.weights"}, {"message", w}});
    return warnings;
}

// Works on local copies of the aim and the scene until the request is known to be good, so a
// refused one leaves the state, its version and the frames as they were. Errors in the request
// leave as RequestError, which the server answers with 400.
std::uint64_t ViewSession::Set(const std::string& preset_text) {
    std::shared_ptr<Scene> retired;  // let go of after the lock: its workers end their parts first
    std::lock_guard<std::mutex> lock(m_mutex);
    ParameterPlan change;
    std::shared_ptr<const ViewAim> aim = m_state->aim;
    std::shared_ptr<Scene> scene = m_scene;
    // Nothing changes unless all of the request can be made.
    try {
        AddPreset(preset_text, "request", change);
        m_settings->Check(change);
        if (HasHostBlock(preset_text)) {
            aim = MakeViewAim(RequestedAim(preset_text, aim->choices), *m_document, m_options.input);
            // Weights, falloff and axis scale travel with the state, so the scene and its pool can
            // stay. Another direction goes into the geometry and needs a new scene.
            if (!SameDirection(aim->aim.direction, scene->direction)) scene = MakeScene(aim->aim);
        }
    } catch (const ToolError& e) {
        throw RequestError(e.what());
    }
    // The pointer differs only if the request had a "host" object, so old warnings aren't logged
    // again for a plain parameter change.
    if (aim != m_state->aim)
        for (const std::string& w : aim->warnings) m_log.Warn(w);
    auto state = std::make_shared<ViewState>(Merged(*m_state, change));
    state->aim = aim;
    m_settings->BringTo(state);
    m_state = state;
    // Under the lock, so that two changes reach the frames in the order they were made.
    scene->pool->SetState(state);
    // The old scene moves into retired, which is declared before the lock and so destroyed after
    // it. A reader that still holds the scene from CurrentScene keeps it longer.
    if (scene != m_scene) retired = std::exchange(m_scene, scene);
    return state->version;
}

std::uint64_t ViewSession::Unkey(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Checked before anything is built, so an unknown name and a parameter without keys get the
    // same refusal and no new version.
    if (!m_state->keys.count(name)) throw RequestError("the parameter '" + name + "' has no keys");
    auto state = std::make_shared<ViewState>(Unkeyed(*m_state, name));
    m_settings->BringTo(state);
    m_state = state;
    m_scene->pool->SetState(state);
    return state->version;
}

std::uint64_t ViewSession::Version() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state->version;
}

std::string ViewSession::Preset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return PresetText(*m_state);
}

void ViewSession::SavePreset(const std::string& name) {
    const std::filesystem::path path = m_folder.Resolve("file", name);
    if (path.extension() != ".json") throw RequestError("'file': \"" + name + "\": a preset is a .json file");
    try {
        // Preset takes m_mutex itself, and the mutex isn't recursive, so this method must not hold
        // it here.
        mesh::WriteFilesAtomically(mesh::SingleFile(path, Preset()));
    } catch (const mesh::MeshError& e) {
        throw ToolError(e.what());
    }
}

// Makes all its checks on names and frames before the run starts, then computes from a snapshot
// without the lock, so the page stays usable during a long write. Blocks until the frames are
// written.
std::vector<std::string> ViewSession::Write(const std::string& name, long long first, long long last) {
    // The resolved path is where the files go; the name as requested is kept for the answer.
    const std::filesystem::path resolved = m_folder.Resolve("output", name), output(name);
    if (last < first)
        throw RequestError("frames " + std::to_string(first) + "-" + std::to_string(last) + ": the last comes before the first");
    // The range binds only if the user gave one; otherwise frames beyond the time bar may be
    // written.
    if (m_options.frames_given && (first < m_options.frames.first || last > m_options.frames.last))
        throw RequestError("frames " + std::to_string(first) + "-" + std::to_string(last) + " are not within " +
                           std::to_string(m_options.frames.first) + "-" + std::to_string(m_options.frames.last));
    if (last > first && output.filename().string().find('#') == std::string::npos)
        throw RequestError("'" + name + "': with several frames, the name needs a run of '#' for the frame number");
    FrameSet frames;
    // Each frame's own file name is checked: frames 3 to 5 mean three checks.
    for (long long f = first; f <= last; ++f) {
        frames.push_back(f);
        m_folder.CheckFile("output", OutputForFrame(resolved, f));
    }
    try {
        CheckOutputs(m_options.input, output, frames);
    } catch (const mesh::MeshError& e) {
        throw RequestError(e.what());
    } catch (const ToolError& e) {
        throw RequestError(e.what());
    }
    std::shared_ptr<const ViewState> state;
    std::shared_ptr<Scene> scene;
    {
        // State and scene are taken under one lock, so they belong together; taken apart, a change
        // of direction in between could pair new compositions with old geometry.
        std::lock_guard<std::mutex> lock(m_mutex);
        state = m_state;
        scene = m_scene;
    }
    FrameRun run;
    run.host = HostOptions{m_options.plugin, m_options.fps};
    run.frames = frames;
    run.jobs = m_options.jobs;
    Progress progress(frames.size(), true);
    run.progress = &progress;
    run.sources = scene->recipe.sources;
    run.geometry = scene->geometry;
    // One plan for all objects: each source gets the same parameter values and keys.
    run.plans.assign(scene->recipe.sources.size(), PlanOf(*state));
    run.compositions = state->aim->compositions;
    // The file's objects whole, as deform puts them in its scene.
    run.build_scene = [this, &scene](standin::Host& host) {
        // Object o is paired with geometry o, which works because MakeScene builds the geometry
        // from the same object list in the same order.
        std::vector<XSI::X3DObject> objects;
        for (std::size_t o = 0; o < scene->geometry.size(); ++o)
            objects.push_back(AddToScene(host, m_document->Objects()[o], scene->geometry[o]));
        return objects;
    };
    run.write = [&](long long frame, const DeformedFrame& deformed) {
        m_document->Write(OutputForFrame(resolved, frame), DeformedPoints(deformed));
        return OutputForFrame(output, frame).string();
    };
    try {
        // Both callbacks hold references to locals of this method, which is sound because the run
        // is over before it returns. A failure here is not the request's mistake, so it leaves as
        // a ToolError, unlike those of the checks above.
        RunFrames(run, m_log);
    } catch (const mesh::MeshError& e) {
        throw ToolError(e.what());
    }
    std::vector<std::string> written;
    // Built from the frame numbers, so the names are in frame order whichever job ended first.
    for (long long f = first; f <= last; ++f) written.push_back(OutputForFrame(output, f).string());
    return written;
}

std::vector<mesh::Point> ViewSession::Points(double frame) { return CurrentScene()->pool->Points(frame); }

Frame32 ViewSession::Points32(double frame, bool look_ahead) {
    const std::shared_ptr<Scene> scene = CurrentScene();
    const long long whole = static_cast<long long>(frame);
    // With a time bar of 1-100, frame 12 goes to the pool's single-precision frames. 12.5 and 200
    // are computed in double precision and rounded here, and look_ahead has no effect on them.
    if (static_cast<double>(whole) == frame && whole >= m_options.frames.first && whole <= m_options.frames.last)
        return scene->pool->Points32(whole, look_ahead);
    const std::vector<mesh::Point> points = scene->pool->Points(frame);
    auto rounded = std::make_shared<std::vector<float>>();
    rounded->reserve(points.size() * 3);
    for (const mesh::Point& p : points) {
        rounded->push_back(static_cast<float>(p.x));
        rounded->push_back(static_cast<float>(p.y));
        rounded->push_back(static_cast<float>(p.z));
    }
    return rounded;
}

std::vector<mesh::Point> ViewSession::RestPoints() const {
    std::vector<mesh::Point> points;
    for (const mesh::MeshObject& o : m_document->Objects()) points.insert(points.end(), o.positions.begin(), o.positions.end());
    return points;
}

std::vector<double> ViewSession::Weights(std::uint64_t* version) {
    std::shared_ptr<const ViewState> state;
    {
        // The shared pointer keeps this state alive, so composing the weights needs no lock and
        // still matches the version returned.
        std::lock_guard<std::mutex> lock(m_mutex);
        state = m_state;
    }
    *version = state->version;
    return ComposedWeights(*state->aim, *m_document);
}

std::vector<std::uint32_t> ViewSession::Indices(std::size_t object) const {
    // at() throws for an index past the last object. The indices count within the object's own
    // points, without the offset that State reports.
    const mesh::MeshObject& o = m_document->Objects().at(object);
    std::vector<std::uint32_t> indices;
    for (const auto& polygon : o.polygons)
        for (std::size_t c = 2; c < polygon.size(); ++c) indices.insert(indices.end(), {polygon[0], polygon[c - 1], polygon[c]});
    for (const auto& curve : o.curves)
        for (std::size_t c = 1; c < curve.size(); ++c) indices.insert(indices.end(), {curve[c - 1], curve[c]});
    return indices;
}

}  // namespace vorrel::view
