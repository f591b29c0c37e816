// vorrel deform INPUT -o OUTPUT: a mesh file through the deformer, frame by frame.
#include <cstdio>

#include "aim_arguments.h"
#include "deform_manifest.h"
#include "file_io.h"
#include "frame_cache.h"
#include "frame_run.h"
#include "mesh_error.h"
#include "mesh_file.h"
#include "output_checks.h"
#include "output_pattern.h"
#include "preview_render.h"
#include "scene_objects.h"
#include "settings_warnings.h"
#include "subcommands.h"
#include "temporary_names.h"
#include "tool_error.h"
#include "written_frames.h"

namespace vorrel {
namespace {

// The files a run reads: the input and what it refers to, each as named and resolved.
struct InputFiles {
    // The two lists run in parallel: resolved[i] belongs to named[i], and index 0 is the input
    // itself. The checks rely on that to word their message for the input differently from that
    // for a side file.
    std::vector<std::filesystem::path> named, resolved;
};

InputFiles FilesOfTheInput(const std::filesystem::path& input, const mesh::MeshDocument& document) {
    InputFiles files;
    files.named.push_back(input);
    files.named.insert(files.named.end(), document.SideFiles().begin(), document.SideFiles().end());
    for (const std::filesystem::path& f : files.named) {
        std::error_code ec;
        // On failure weakly_canonical gives an empty path, which is still added so that the
        // indexes match; SameResolvedFile does not compare empty ones.
        files.resolved.push_back(std::filesystem::weakly_canonical(f, ec));
    }
    return files;
}

// Resolved real paths and the file's identity: no "..", symbolic or hard link hides an alias.
bool SameResolvedFile(const std::filesystem::path& output, const std::filesystem::path& resolved_output,
                      const std::filesystem::path& input, const std::filesystem::path& resolved_input) {
    std::error_code ec;
    // Each test covers a case that the other misses. Comparing resolved paths works for an output
    // that does not exist yet, where equivalent fails and returns false; equivalent finds two hard
    // links to one file, whose paths differ. Without the check for empty, two paths that both
    // failed to resolve would count as one file.
    return (!resolved_output.empty() && resolved_output == resolved_input) ||
           std::filesystem::equivalent(output, input, ec);
}

// Every file that a frame writes: the mesh, its side files, the preview.
std::vector<std::filesystem::path> FrameOutputs(const Arguments& a, const mesh::MeshDocument& document, long long frame,
                                                bool with_preview) {
    std::vector<std::filesystem::path> outputs = document.OutputFiles(OutputForFrame(a.output, frame));
    // The preview goes last: CheckFrameOutputs tells it from the mesh files by that position
    // alone.
    if (with_preview) outputs.push_back(OutputForFrame(a.preview, frame));
    return outputs;
}

// Before anything is written: no output of any frame is a file that the input uses, and
// no two outputs of a frame are one file.
void CheckFrameOutputs(const Arguments& a, const mesh::MeshDocument& document, const FrameSet& frames,
                  const std::function<bool(long long)>& previewed) {
    const InputFiles inputs = FilesOfTheInput(a.input, document);
    for (long long f : frames) {
        const std::vector<std::filesystem::path> outputs = FrameOutputs(a, document, f, previewed(f));
        std::vector<std::filesystem::path> resolved;
        for (const std::filesystem::path& out : outputs) {
            std::error_code ec;
            resolved.push_back(std::filesystem::weakly_canonical(out, ec));
        }
        for (std::size_t o = 0; o < outputs.size(); ++o) {
            // With outputs a.gltf, a.bin and a.png, the preview is at o = 2, since 2 + 1 == 3, so
            // only that one is reported as --preview.
            const std::string option = previewed(f) && o + 1 == outputs.size() ? "--preview " : "";
            std::error_code ec;
            if (std::filesystem::is_directory(outputs[o], ec)) throw ToolError(option + outputs[o].string() + ": is a folder, not a file");
            if (SameResolvedFile(outputs[o], resolved[o], inputs.named[0], inputs.resolved[0]))
                throw ToolError(option + outputs[o].string() + ": the output would overwrite the input");
            for (std::size_t i = 1; i < inputs.named.size(); ++i)
                if (SameResolvedFile(outputs[o], resolved[o], inputs.named[i], inputs.resolved[i]))
                    throw ToolError(option + outputs[o].string() + ": the output would overwrite " +
                                    std::filesystem::proximate(inputs.named[i]).string() + ", which the input uses");
            // Looks back at earlier outputs only, so each pair is compared once: of three outputs,
            // 1 with 0, then 2 with 0 and 1.
            for (std::size_t p = 0; p < o; ++p)
                if (SameResolvedFile(outputs[o], resolved[o], outputs[p], resolved[p]))
                    throw ToolError(option + outputs[o].string() + ": written twice in frame " + std::to_string(f));
        }
    }
}

// The cache of the run's one object, made before any frame so that what it cannot hold
// is said at once; none without --cache.
std::unique_ptr<mesh::FrameCache> MakeCache(const Arguments& a, const mesh::MeshDocument& document, const FrameSet& frames,
                                            const std::function<bool(long long)>& previewed) {
    if (a.cache.empty()) return nullptr;
    const std::vector<mesh::MeshObject>& objects = document.Objects();
    // The write step in RunDeform takes deformed[0] for the cache without looking further, so an
    // input with no object or with several is refused here. With two, the message ends like "has 2
    // (body, hat)"; with none, the parentheses are left out.
    if (objects.size() != 1) {
        std::string names;
        for (const mesh::MeshObject& o : objects) names += (names.empty() ? "" : ", ") + o.name;
        throw ToolError("--cache " + a.cache.string() + ": a cache holds one object; " + a.input.string() + " has " +
                        std::to_string(objects.size()) + (objects.empty() ? "" : " (" + names + ")"));
    }
    const InputFiles inputs = FilesOfTheInput(a.input, document);
    const mesh::CacheFormat format = mesh::CacheFormatOfPath(a.cache);
    std::vector<std::filesystem::path> cache_files{a.cache};
    // A .gltf cache keeps its buffer in a second file, so run.gltf also claims run.bin, and both
    // names go through the checks below.
    if (format == mesh::CacheFormat::Gltf) cache_files.push_back(std::filesystem::path(a.cache).replace_extension(".bin"));
    for (const std::filesystem::path& file : cache_files) {
        std::error_code ec;
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(file, ec);
        for (std::size_t i = 0; i < inputs.named.size(); ++i)
            if (SameResolvedFile(file, resolved, inputs.named[i], inputs.resolved[i]))
                throw ToolError("--cache " + file.string() + ": the cache would overwrite " +
                                (i == 0 ? std::string("the input") : inputs.named[i].string() + ", which the input uses"));
        if (a.output.empty()) continue;
        for (long long f : frames)
            for (const std::filesystem::path& out : FrameOutputs(a, document, f, previewed(f))) {
                const std::filesystem::path resolved_out = std::filesystem::weakly_canonical(out, ec);
                if (SameResolvedFile(file, resolved, out, resolved_out))
                    throw ToolError("--cache " + file.string() + ": frame " + std::to_string(f) + " writes that file too");
            }
    }
    mesh::CacheSettings settings;
    // This must be the same set that RunDeform later searches to turn a frame number into the
    // index it hands to Write.
    settings.frames = frames;
    // The hosts' own frame rate unless the run sets one.
    settings.fps = a.fps ? *a.fps : standin::Host().FrameRate();
    settings.velocities = a.velocities;
    settings.normals = a.keep_normals ? mesh::NormalsOnWrite::AsRead : mesh::NormalsOnWrite::FollowSurface;
    return mesh::MakeFrameCache(a.cache, objects[0], settings);
}

}  // namespace

// Runs in three phases: refuse what the command line alone shows to be impossible, read the input
// and settle which frames are left to make, then build one FrameRun and hand it to RunFrames. The
// checks come before the frames so that a bad path or setting does not cost a long run. A
// MeshError from the mesh library is turned into a ToolError at each place where it is caught.
// Having nothing to do counts as success and returns 0.
int RunDeform(const Arguments& a, HostLog& log) {
    // Without a range the scene stays at its first frame.
    const FrameSet all = a.frames.value_or(FrameSet{1});
    try {
        // Checks the full set and not just the shard, so that shards of one job judge the output
        // pattern alike.
        if (!a.output.empty()) CheckOutputs(a.input, a.output, all);
    } catch (const mesh::MeshError& e) {
        throw ToolError(e.what());
    }
    // PLY and glTF frames and glTF caches have a place for them; OBJ frames, PC2 and MDD do not.
    if (a.velocities) {
        bool placed = false;
        try {
            // One place is enough: .obj frames beside a .glb cache pass, .obj frames beside a .pc2
            // cache do not.
            placed = (!a.output.empty() && mesh::FormatOfPath(a.output) != mesh::Format::Obj) ||
                     (!a.cache.empty() && (mesh::CacheFormatOfPath(a.cache) == mesh::CacheFormat::Gltf ||
                                           mesh::CacheFormatOfPath(a.cache) == mesh::CacheFormat::Glb));
        } catch (const mesh::MeshError& e) {
            throw ToolError(e.what());
        }
        if (!placed)
            throw ToolError("--velocities: written into .ply, .gltf and .glb frames and caches, none of which this run writes");
    }
    const FrameSet shard = a.shard ? ShardOf(all, *a.shard) : all;
    if (shard.empty()) {
        if (!a.quiet) std::fprintf(stderr, "vorrel: nothing to do: this shard has no frames of the set\n");
        return 0;
    }
    auto progress = std::make_unique<Progress>(shard.size(), a.quiet);
    progress->Stage("reading " + a.input.string());
    std::unique_ptr<mesh::MeshDocument> document;
    const bool preview_each_frame = a.preview.filename().string().find('#') != std::string::npos;
    const auto previewed = [&](long long frame) {
        // Without a # in its file name, the preview shows the first frame of the full set. When
        // frames 5 to 20 are split into shards, only a shard that makes frame 5 writes it, so the
        // others do not replace it with a picture of their own first frame.
        return !a.preview.empty() && (preview_each_frame || frame == all.front());
    };
    try {
        document = mesh::ReadMeshFile(a.input, static_cast<unsigned>(a.jobs),
                                      a.allow_outside_paths ? mesh::OutsidePaths::Allow : mesh::OutsidePaths::Refuse);
        if (a.keep_normals) document->SetNormalsOnWrite(mesh::NormalsOnWrite::AsRead);
        document->SetVelocitiesOnWrite(a.velocities);
    } catch (const mesh::MeshError& e) {
        throw ToolError(e.what());
    }
    // What a run killed outright left of these outputs (its process gone) is no use to anyone.
    std::vector<std::filesystem::path> outputs;
    // Naming a frame's files takes the document, which knows its side files, so this waits until
    // the input is read. The list covers the full set, beyond this shard, and also serves
    // CheckManifestIsNoOutput below.
    if (!a.output.empty())
        for (long long f : all)
            for (const std::filesystem::path& out : FrameOutputs(a, *document, f, previewed(f))) outputs.push_back(out);
    if (!a.cache.empty()) {
        outputs.push_back(a.cache);
        outputs.push_back(std::filesystem::path(a.cache).replace_extension(".bin"));  // a .gltf cache's buffer
    }
    mesh::RemoveAbandonedTemporaries(outputs);
    // From here on, shard is what this run was asked for and frames is what it still has to make.
    FrameSet frames = shard;
    if (a.skip_existing) {
        progress->Stage("reading back the frames written");
        frames = FramesNotWrittenWhole(a.output, shard, *document, static_cast<unsigned>(a.jobs), log);
        if (frames.empty()) {
            progress.reset();
            if (!a.quiet) std::fprintf(stderr, "vorrel: nothing to do: every frame to make is written already\n");
            return 0;
        }
        if (frames.size() != shard.size()) {
            // Reset first, because the assignment alone would construct the second Progress while
            // the first still exists.
            progress.reset();
            progress = std::make_unique<Progress>(frames.size(), a.quiet);
        }
    }
    if (!a.output.empty()) CheckFrameOutputs(a, *document, frames, previewed);
    const ParameterPlan plan = MakeParameterPlan(a);
    std::optional<DeformManifest> manifest;
    if (!a.manifest.empty()) {
        CheckManifestIsNoOutput(a, outputs);
        manifest.emplace(a, plan, all);
    }
    CheckSettingsForFile(HostOptionsOf(a), a.input, plan, frames, document->Objects(), log);
    std::unique_ptr<mesh::FrameCache> cache;
    try {
        cache = MakeCache(a, *document, frames, previewed);
    } catch (const mesh::MeshError& e) {
        throw ToolError(e.what());
    }

    FrameRun run;
    run.host = HostOptionsOf(a);
    run.frames = frames;
    run.jobs = a.jobs;
    run.velocities = a.velocities;
    const Aim aim = AimOf(AimChoicesOf(a));
    // verify evaluates a manifest's frames again without the host's side: the record would not hold.
    if (!aim.Untouched() && !a.manifest.empty())
        throw ToolError("--manifest " + a.manifest.string() +
                        ": a run with weights, a falloff, a direction or an axis scale is not recorded yet");
    run.compositions = CompositionsOf(aim, *document, a.input, log);
    // Taken only now: skip_existing may have replaced the Progress, and an earlier pointer would
    // dangle.
    run.progress = progress.get();
    // The object's place in the document is the index shared by sources, plans, geometry, the
    // scene's objects and each DeformedFrame, so all must keep that order. The sources are
    // pointers into the document, which has to stay alive and unchanged in its list of objects
    // until RunFrames returns.
    for (const mesh::MeshObject& o : document->Objects()) {
        run.sources.push_back(&o);
        run.plans.push_back(plan);
    }
    // Built once: every worker's host shares the points, polygons and normals.
    progress->Stage("building the scene");
    const std::vector<standin::Geometry> geometry =
        SceneGeometries(document->Objects(), static_cast<unsigned>(a.jobs), DirectionsFor(aim, *document, a.input));
    run.geometry = geometry;
    run.build_scene = [&document, &geometry](standin::Host& host) {
        std::vector<XSI::X3DObject> objects;
        for (std::size_t o = 0; o < geometry.size(); ++o)
            objects.push_back(AddToScene(host, document->Objects()[o], geometry[o]));
        return objects;
    };
    // A frame's files are put in place together, the mesh last, or none of them.
    run.write = [&](long long frame, const DeformedFrame& deformed) {
        const std::filesystem::path output = a.output.empty() ? std::filesystem::path() : OutputForFrame(a.output, frame);
        std::string written = output.string();
        if (cache) {
            // The cache is addressed by position, not by frame number: with frames 10, 20 and 30,
            // frame 20 goes to index 1. The search needs the set in ascending order, and it finds
            // an exact match because the run is given this same set.
            const auto at = std::lower_bound(frames.begin(), frames.end(), frame) - frames.begin();
            try {
                cache->Write(static_cast<std::size_t>(at), DeformedPoints(deformed), deformed[0].Velocities());
            } catch (const mesh::MeshError& e) {
                throw ToolError(e.what());
            }
            written += (written.empty() ? "" : ", ") + a.cache.string();
        }
        std::string picture;
        if (previewed(frame)) {
            std::vector<PreviewObject> objects;
            for (std::size_t o = 0; o < deformed.size(); ++o)
                objects.push_back(PreviewObject{&document->Objects()[o], deformed[o].Points()});
            // The PNG is made in memory before any file is staged, so a failure here does not
            // leave a new mesh without its picture.
            picture = PreviewPng(OutputForFrame(a.preview, frame), objects);
            written += ", " + OutputForFrame(a.preview, frame).string();
        }
        try {
            mesh::PendingFiles pending;
            if (!output.empty()) document->Stage(output, DeformedPoints(deformed), pending);
            if (previewed(frame)) pending.Add(mesh::EncodedFile{OutputForFrame(a.preview, frame), std::move(picture)});
            pending.Commit();
        } catch (const mesh::MeshError& e) {
            throw ToolError(e.what());
        }
        // Recorded after Commit, so a frame whose files could not be put in place does not reach
        // the manifest. The list holds the mesh files with any preview, the preview alone, or
        // nothing when the frame only goes into the cache.
        if (manifest)
            manifest->Record(frame, deformed,
                             !output.empty() ? FrameOutputs(a, *document, frame, previewed(frame))
                             : previewed(frame) ? std::vector<std::filesystem::path>{OutputForFrame(a.preview, frame)}
                                                : std::vector<std::filesystem::path>{});
        return written;
    };
    // A shard of 10 frames with 7 left to make gives 3.
    const std::size_t skipped = shard.size() - frames.size();
    const std::string made = !a.output.empty() ? a.output.string() : a.cache.string();
    try {
        // The order matters: the cache is committed only after RunFrames returns, and the manifest
        // is written last. If a frame or the cache fails, the exception passes over the manifest,
        // so no record claims a finished run.
        RunFrames(run, log);
        if (cache) {
            progress->Stage("writing " + a.cache.string());
            try {
                cache->Commit();
            } catch (const mesh::MeshError& e) {
                throw ToolError(e.what());
            }
        }
        if (manifest) manifest->Write(log);
    } catch (...) {
        // A failed run gets its summary too, and the bare throw then passes the same exception on
        // with its type intact.
        progress->Summary(true, skipped, made);
        throw;
    }
    progress->Summary(false, skipped, made);
    return 0;
}

}  // namespace vorrel
