// vorrel verify FILE.json...: every frame of each manifest evaluated again, its points
// compared with the recorded hash, and every file it wrote with its recorded bytes.
#include <cstdio>
#include <map>
#include <mutex>

#include "subcommands.h"
#include "deform_manifest.h"
#include "file_io.h"
#include "first_point_difference.h"
#include "frame_run.h"
#include "mesh_error.h"
#include "mesh_file.h"
#include "noise_path_setting.h"
#include "run_manifest.h"
#include "scene_objects.h"
#include "tool_error.h"

namespace vorrel {
namespace {

// The lines about one manifest, frame by frame; frame -1 for the manifest as a whole.
using Findings = std::map<long long, std::vector<std::string>>;

// The outer index is the object's place in the scene, which must match the object order of the
// file it is compared with.
std::vector<std::vector<mesh::Point>> PointsOf(const DeformedFrame& deformed) {
    std::vector<std::vector<mesh::Point>> points;
    for (const DeformedObject& o : deformed) points.push_back(o.Points());
    return points;
}

// Why the frame's points differ from the run's, as far as its mesh file (if it is the
// one the run wrote) can show.
std::string PositionsFinding(const DeformedFrame& deformed, const std::filesystem::path& mesh_file,
                             const ManifestFile& recorded) {
    // The file can only serve as a witness while its bytes still have the recorded hash; an empty
    // hash means it is missing.
    const std::string hash = FileSha256(mesh_file);
    const std::string name = mesh_file.string();
    if (hash.empty()) return "the points differ from the run's (" + name + ", which would show where, is missing)";
    if (hash != recorded.sha256)
        return "the points differ from the run's (" + name + ", which would show where, has changed too)";
    std::vector<std::vector<mesh::Point>> written;
    try {
        const std::unique_ptr<mesh::MeshDocument> document = mesh::ReadMeshFile(mesh_file, 1, mesh::OutsidePaths::Allow);
        for (const mesh::MeshObject& o : document->Objects()) written.push_back(o.positions);
    } catch (const mesh::MeshError& e) {
        // An unreadable mesh file becomes part of the finding instead of an error, so the
        // remaining frames are still checked.
        return std::string("the points differ from the run's (") + e.what() + ")";
    }
    const std::optional<PointDifference> d = FirstPointDifference(PointsOf(deformed), written);
    // The recorded hash covers the evaluated points, so it can differ where the points read back
    // from the file show nothing.
    if (!d) return "the points differ from the run's within the float32 precision that " + name + " keeps";
    return DifferenceText(*d, name);
}

// Checks one manifest. The constructor parses it, and Check gathers lines in m_findings, keyed by
// frame. Check adds to that map without clearing it, so it is meant to be called once per object.
class ManifestCheck {
public:
    ManifestCheck(const std::filesystem::path& path, const Arguments& a) : m_arguments(a), m_path(path) {
        try {
            m_manifest = ParseManifest(mesh::ReadWholeFile(path), path.string());
        } catch (const mesh::MeshError& e) {
            throw ToolError(e.what());
        }
        m_folder = path.parent_path();
    }

    // Counts the frames listed, whether or not they get evaluated.
    std::size_t Frames() const { return m_manifest.frames.size(); }

    // The lines of every difference found; evaluating unless --files-only.
    Findings Check(HostLog& log) {
        // The input comes first because evaluating a changed or missing input could not reproduce
        // the recorded points. In that case only the evaluation is skipped; the output and cache
        // files below are still compared.
        const std::string input_hash = FileSha256(At(m_manifest.input.file));
        if (input_hash != m_manifest.input.sha256) {
            m_findings[-1].push_back("input " + At(m_manifest.input.file).string() +
                                     (input_hash.empty() ? ": missing" : ": the bytes differ from the run's input"));
        } else if (!m_arguments.files_only) {
            Evaluate(log);
        }
        for (const ManifestFrame& f : m_manifest.frames)
            for (const ManifestFile& file : f.files) {
                const std::string hash = FileSha256(At(file.file));
                if (hash != file.sha256)
                    m_findings[f.frame].push_back(At(file.file).string() +
                                                  (hash.empty() ? ": missing" : ": the bytes differ from the run's"));
            }
        // Cache files belong to no single frame, so their findings go under -1.
        for (const ManifestFile& file : m_manifest.cache) {
            const std::string hash = FileSha256(At(file.file));
            if (hash != file.sha256)
                m_findings[-1].push_back("cache " + At(file.file).string() +
                                         (hash.empty() ? ": missing" : ": the bytes differ from the run's"));
        }
        return m_findings;
    }

private:
    // Manifest paths are relative to the manifest's folder: "out/b.ply" in runs/a.json gives
    // runs/out/b.ply. An absolute path replaces the folder, as path's operator/ does.
    std::filesystem::path At(const std::string& file) const { return m_folder / std::filesystem::path(file); }

    // Runs the recorded frames again with the manifest's frame rate and resolved parameters; only
    // the plug-in and the number of jobs come from the command line. The write callback writes no
    // file and just compares hashes.
    void Evaluate(HostLog& log) {
        std::unique_ptr<mesh::MeshDocument> document;
        try {
            document = mesh::ReadMeshFile(At(m_manifest.input.file), static_cast<unsigned>(m_arguments.jobs),
                                          m_manifest.allow_outside_paths ? mesh::OutsidePaths::Allow
                                                                         : mesh::OutsidePaths::Refuse);
        } catch (const mesh::MeshError& e) {
            throw ToolError(e.what());
        }
        // The pointers refer to entries of m_manifest.frames, which must not change until
        // RunFrames returns.
        std::map<long long, const ManifestFrame*> recorded;
        FrameRun run;
        run.host = HostOptions{m_arguments.plugin, m_manifest.fps};
        for (const ManifestFrame& f : m_manifest.frames) {
            run.frames.push_back(f.frame);
            recorded[f.frame] = &f;
        }
        run.jobs = m_arguments.jobs;
        Progress progress(run.frames.size(), true);
        run.progress = &progress;
        for (const mesh::MeshObject& o : document->Objects()) {
            // Points into the document, which therefore has to outlive the run.
            run.sources.push_back(&o);
            run.plans.push_back(m_manifest.resolved);
        }
        // Built once outside the callback, so each call of build_scene reuses the same geometry.
        // Its index matches the document's object index, which the loop below relies on.
        const std::vector<standin::Geometry> geometry =
            SceneGeometries(document->Objects(), static_cast<unsigned>(m_arguments.jobs));
        run.build_scene = [&](standin::Host& host) {
            std::vector<XSI::X3DObject> objects;
            for (std::size_t o = 0; o < geometry.size(); ++o)
                objects.push_back(AddToScene(host, document->Objects()[o], geometry[o]));
            return objects;
        };
        // Guards m_findings, since frames may be written from several threads. The hashing and the
        // search for the first difference stay outside the lock, and recorded is only looked up
        // with at, which never inserts.
        std::mutex mutex;
        run.write = [&](long long frame, const DeformedFrame& deformed) {
            const ManifestFrame& f = *recorded.at(frame);
            if (PositionsSha256(deformed) != f.positions_sha256) {
                // The frame's first listed file is taken as the mesh that can show where the
                // points moved.
                const std::string finding =
                    f.files.empty() ? "the points differ from the run's (no file of the frame shows where)"
                                    : PositionsFinding(deformed, At(f.files.front().file), f.files.front());
                const std::lock_guard<std::mutex> lock(mutex);
                m_findings[frame].push_back(finding);
            }
            // No file was written, so there are no names to report.
            return std::string();
        };
        RunFrames(run, log);
        CheckedNoisePathInEffect(ApplyNoisePathSetting(), m_arguments.plugin);
    }

    // Held by reference: the caller's Arguments must outlive this object.
    const Arguments& m_arguments;
    std::filesystem::path m_path, m_folder;
    RunManifest m_manifest;
    Findings m_findings;
};

}  // namespace

// Manifests are checked in turn and differences in one do not stop the next, but a ToolError, such
// as for a manifest that cannot be read, ends the command. The result is 0 when nothing differs
// and 1 otherwise.
int RunVerify(const Arguments& a, HostLog& log) {
    // A wrong VORREL_NOISE_PATH is said before any manifest is read.
    ApplyNoisePathSetting();
    std::size_t frames = 0, differing = 0, findings = 0;
    for (const std::filesystem::path& path : a.manifests) {
        ManifestCheck check(path, a);
        frames += check.Frames();
        for (const auto& [frame, lines] : check.Check(log)) {
            // Lines under -1 are printed but add no differing frame. A missing input plus one
            // frame with two changed files gives differing 1 and findings 3.
            differing += frame >= 0 ? 1 : 0;
            findings += lines.size();
            for (const std::string& line : lines)
                std::printf("%s: %s%s\n", path.string().c_str(),
                            frame >= 0 ? ("frame " + std::to_string(frame) + ": ").c_str() : "", line.c_str());
        }
    }
    // Pushes the findings out before the summary goes to stderr, so they keep their order when
    // both streams share a terminal.
    std::fflush(stdout);
    const std::string path = NoisePathInEffect();
    if (!a.quiet) {
        const std::string what = std::to_string(frames) + (frames == 1 ? " frame" : " frames");
        const std::string how = a.files_only ? "files compared" : "evaluated on noise path " + (path.empty() ? "unknown" : path);
        // Tests findings, not differing, because a changed input or cache file leaves differing at
        // 0.
        if (findings == 0)
            std::fprintf(stderr, "vorrel: verify: %s match (%s)\n", what.c_str(), how.c_str());
        else
            std::fprintf(stderr, "vorrel: verify: %zu of %s differ (%s)\n", differing, what.c_str(), how.c_str());
    }
    // Quiet drops only the summary; the findings and this status stay the same.
    return findings == 0 ? 0 : 1;
}

}  // namespace vorrel
