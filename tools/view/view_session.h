// Everything `vorrel view` serves: the file's geometry in the stand-in host with the
// deformer applied, the settings and the host's side of the run as the page has set
// them, the evaluated frames, and the files it writes. Safe to call from any thread.
#ifndef VORREL_VIEW_VIEW_SESSION_H
#define VORREL_VIEW_VIEW_SESSION_H

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "aim.h"
#include "parameter_plan.h"
#include "evaluation_host.h"
#include "frame_pool.h"
#include "host_log.h"
#include "mesh_document.h"
#include "request_error.h"
#include "scene_objects.h"
#include "served_folder.h"
#include "settings_checks.h"
#include "state_json.h"
#include "view_state.h"

namespace vorrel::view {

struct SessionOptions {
    std::filesystem::path input;
    std::filesystem::path plugin;
    ParameterPlan plan;  // the command line's settings, keys and presets
    AimChoices aim;      // the host's side of the run: the presets' "host" blocks, the command line over them
    FrameSpan frames;
    // Given on the command line: the time bar keeps to it. Otherwise the page sets its
    // own range and frames are written wherever it runs.
    bool frames_given = false;
    std::optional<double> fps;
    int jobs = 1;
    std::size_t cache_bytes = std::size_t(1) << 30;
};

class ViewSession {
public:
    // Reads the file and checks the plan: ToolError as `deform` would give.
    ViewSession(const SessionOptions& options, HostLog& log);

    // Parameters (valued at the frame), page, frame range, frame rate, objects, the host's
    // choices and the names of the weights the file offers, version.
    Json State(double frame);
    // A change in the preset file's form, its "host" block as RequestedAim reads it;
    // RequestError for a bad one. The new version.
    std::uint64_t Set(const std::string& preset_text);
    std::uint64_t Unkey(const std::string& name);
    std::string Preset();
    // Writes the preset file (a relative name under the working folder, as ServedFolder
    // checks it).
    void SavePreset(const std::string& name);
    // Writes frames first..last as `vorrel deform` would (a relative name under the
    // working folder, with a run of '#' for several frames); the files written.
    std::vector<std::string> Write(const std::string& name, long long first, long long last);

    std::vector<mesh::Point> Points(double frame);
    Frame32 Points32(double frame, bool look_ahead);
    std::vector<mesh::Point> RestPoints() const;
    // Each point's weight in the composition (1 where nothing weighs it), and the version
    // it belongs to.
    std::vector<double> Weights(std::uint64_t* version);
    // The object's triangles (polygon meshes, fanned), line segments (curve lists) or
    // nothing (point clouds), as indices into its own points.
    std::vector<std::uint32_t> Indices(std::size_t object) const;
    std::size_t ObjectCount() const { return m_document->Objects().size(); }
    std::uint64_t Version();
    const FrameSpan& Frames() const { return m_options.frames; }

private:
    // The file's objects as the host hands them to the plug-in (the direction's vectors in
    // place of the normals), cut into a part a job, and the hosts that evaluate them: made
    // again whole when the direction changes.
    struct Scene {
        Direction direction;
        std::vector<standin::Geometry> geometry;
        SceneRecipe recipe;
        std::unique_ptr<FramePool> pool;
    };
    // With the aim's direction. ToolError when the host cannot hand the objects that
    // direction (a curve list, vectors the file lacks).
    std::shared_ptr<Scene> MakeScene(const Aim& aim);
    std::shared_ptr<Scene> CurrentScene();

    SessionOptions m_options;
    ServedFolder m_folder;
    HostLog& m_log;
    std::unique_ptr<mesh::MeshDocument> m_document;
    std::vector<std::string> m_weight_names;
    SceneRecipe m_settings_recipe;
    std::mutex m_mutex;  // the settings host, the state and the scene
    std::unique_ptr<EvaluationHost> m_settings;  // a host that holds only the settings
    std::shared_ptr<const ViewState> m_state;
    std::shared_ptr<Scene> m_scene;  // a request under way keeps the one it began with
    std::vector<CheckedObject> m_checked;  // what the settings checks read of each object

    // The settings checks over the time bar's frames, as deform makes them for its run.
    Json WarningsJson();
};

}  // namespace vorrel::view

#endif
