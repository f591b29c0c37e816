#include "view_session.h"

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

}  // namespace

ViewSession::ViewSession(const SessionOptions& options, HostLog& log) : m_options(options), m_log(log) {
    try {
        m_document = mesh::ReadMeshFile(options.input, static_cast<unsigned>(options.jobs));
    } catch (const mesh::MeshError& e) {
        throw ToolError(e.what());
    }
    std::vector<const mesh::MeshObject*> sources;
    m_geometry = SceneGeometries(m_document->Objects(), static_cast<unsigned>(options.jobs));
    for (const mesh::MeshObject& o : m_document->Objects()) {
        sources.push_back(&o);
        m_checked.push_back(CheckedObjectOf(o));
    }
    m_recipe = CutScene(sources, m_geometry, static_cast<std::size_t>(options.jobs));
    m_recipe.plugin = m_settings_recipe.plugin = options.plugin;
    m_recipe.fps = m_settings_recipe.fps = options.fps;
    m_settings = std::make_unique<EvaluationHost>(m_settings_recipe, log);
    m_settings->Check(options.plan);
    auto state = std::make_shared<ViewState>(Merged(ViewState{}, options.plan));
    m_settings->BringTo(state);
    m_state = state;
    m_pool = std::make_unique<FramePool>(m_recipe, log, options.frames, options.cache_bytes);
    m_pool->SetState(m_state);
}

Json ViewSession::State(double frame) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings->Host().SetFrame(frame);
    Json objects = Json::array();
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
                {"warnings", WarningsJson()},
                {"page", PageJson(m_settings->Host().BuildPage(m_settings->Settings()))}};
}

// The settings checks over the time bar's frames, as deform makes them for its run; the
// settings host is left at the frame it was at.
Json ViewSession::WarningsJson() {
    standin::Host& host = m_settings->Host();
    const double at = host.Frame();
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
    return warnings;
}

std::uint64_t ViewSession::Set(const std::string& preset_text) {
    ParameterPlan change;
    std::shared_ptr<const ViewState> state;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        try {
            AddPreset(preset_text, "request", change);
            // The view composes no weights yet: say so rather than show the plug-in's points as if it had.
            const Json request = Json::parse(preset_text, nullptr, false);
            if (request.is_object() && request.contains("host"))
                throw ToolError("request: the view does not take a \"host\" block yet");
            m_settings->Check(change);
        } catch (const ToolError& e) {
            throw RequestError(e.what());
        }
        state = std::make_shared<ViewState>(Merged(*m_state, change));
        m_settings->BringTo(state);
        m_state = state;
    }
    m_pool->SetState(state);
    return state->version;
}

std::uint64_t ViewSession::Unkey(const std::string& name) {
    std::shared_ptr<const ViewState> state;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_state->keys.count(name)) throw RequestError("the parameter '" + name + "' has no keys");
        state = std::make_shared<ViewState>(Unkeyed(*m_state, name));
        m_settings->BringTo(state);
        m_state = state;
    }
    m_pool->SetState(state);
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
        mesh::WriteFilesAtomically(mesh::SingleFile(path, Preset()));
    } catch (const mesh::MeshError& e) {
        throw ToolError(e.what());
    }
}

std::vector<std::string> ViewSession::Write(const std::string& name, long long first, long long last) {
    const std::filesystem::path resolved = m_folder.Resolve("output", name), output(name);
    if (last < first)
        throw RequestError("frames " + std::to_string(first) + "-" + std::to_string(last) + ": the last comes before the first");
    if (m_options.frames_given && (first < m_options.frames.first || last > m_options.frames.last))
        throw RequestError("frames " + std::to_string(first) + "-" + std::to_string(last) + " are not within " +
                           std::to_string(m_options.frames.first) + "-" + std::to_string(m_options.frames.last));
    if (last > first && output.filename().string().find('#') == std::string::npos)
        throw RequestError("'" + name + "': with several frames, the name needs a run of '#' for the frame number");
    FrameSet frames;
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
    FrameRun run;
    run.host = HostOptions{m_options.plugin, m_options.fps};
    run.frames = frames;
    run.jobs = m_options.jobs;
    Progress progress(frames.size(), true);
    run.progress = &progress;
    run.sources = m_recipe.sources;
    run.geometry = m_geometry;
    std::shared_ptr<const ViewState> state;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        state = m_state;
    }
    run.plans.assign(m_recipe.sources.size(), PlanOf(*state));
    // The file's objects whole, as deform puts them in its scene.
    run.build_scene = [this](standin::Host& host) {
        std::vector<XSI::X3DObject> objects;
        for (std::size_t o = 0; o < m_geometry.size(); ++o)
            objects.push_back(AddToScene(host, m_document->Objects()[o], m_geometry[o]));
        return objects;
    };
    run.write = [&](long long frame, const DeformedFrame& deformed) {
        m_document->Write(OutputForFrame(resolved, frame), DeformedPoints(deformed));
        return OutputForFrame(output, frame).string();
    };
    try {
        RunFrames(run, m_log);
    } catch (const mesh::MeshError& e) {
        throw ToolError(e.what());
    }
    std::vector<std::string> written;
    for (long long f = first; f <= last; ++f) written.push_back(OutputForFrame(output, f).string());
    return written;
}

std::vector<mesh::Point> ViewSession::Points(double frame) { return m_pool->Points(frame); }

Frame32 ViewSession::Points32(double frame, bool look_ahead) {
    const long long whole = static_cast<long long>(frame);
    if (static_cast<double>(whole) == frame && whole >= m_options.frames.first && whole <= m_options.frames.last)
        return m_pool->Points32(whole, look_ahead);
    const std::vector<mesh::Point> points = m_pool->Points(frame);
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
    points.reserve(m_recipe.points);
    for (const mesh::MeshObject& o : m_document->Objects()) points.insert(points.end(), o.positions.begin(), o.positions.end());
    return points;
}

std::vector<std::uint32_t> ViewSession::Indices(std::size_t object) const {
    const mesh::MeshObject& o = m_document->Objects().at(object);
    std::vector<std::uint32_t> indices;
    for (const auto& polygon : o.polygons)
        for (std::size_t c = 2; c < polygon.size(); ++c) indices.insert(indices.end(), {polygon[0], polygon[c - 1], polygon[c]});
    for (const auto& curve : o.curves)
        for (std::size_t c = 1; c < curve.size(); ++c) indices.insert(indices.end(), {curve[c - 1], curve[c]});
    return indices;
}

}  // namespace vorrel::view
