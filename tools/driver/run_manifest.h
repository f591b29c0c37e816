// The record of one `vorrel deform` run that `vorrel verify` checks: what made it (the
// programs, the input, the settings, the frame rate, the frames, the noise path) and, per
// frame, the SHA-256 of the deformed positions and of every file written. Paths are kept
// relative to the manifest's own folder, so that the tree can move with it.
#ifndef VORREL_DRIVER_RUN_MANIFEST_H
#define VORREL_DRIVER_RUN_MANIFEST_H

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frame_set.h"
#include "parameter_plan.h"
#include "scene_objects.h"

namespace vorrel {

struct ManifestFile {
    std::string file;  // relative to the manifest's folder
    std::string sha256;
};

struct ManifestFrame {
    long long frame = 0;
    std::size_t points = 0;
    std::string positions_sha256;  // x y z of every point as float64 little-endian, objects in the file's order
    std::vector<ManifestFile> files;  // the mesh first; none when the run wrote a cache alone
};

struct RunManifest {
    struct Program {
        std::string version, sha256, compiler, target;
    } vorrel;
    struct Plugin {
        std::string name, version, file, sha256;
    } plugin;
    ManifestFile input;
    std::string output;   // the output pattern, relative to the manifest's folder
    std::string preview;  // likewise; empty without one
    std::string normals = "surface";
    bool allow_outside_paths = false;
    // As given: the preset files (their bytes' SHA-256 too), then --set and --key.
    std::vector<ManifestFile> presets;
    ParameterPlan given;
    // As the run put them on: the presets read in, then the settings and keys given.
    ParameterPlan resolved;
    // Every parameter as the settings property holds it at the first frame made.
    std::map<std::string, std::string> parameters;
    std::optional<double> fps_given;
    double fps = 0.0;  // the scene's, given or the host's own
    FrameSet frame_set;
    std::optional<Shard> shard;
    std::string noise_path;
    std::vector<ManifestFrame> frames;  // in frame order
    std::vector<ManifestFile> cache;    // the point cache of every frame, and its buffer; none without one
};

std::string ManifestJson(const RunManifest& manifest);
// ToolError naming the file and what is missing or of the wrong kind.
RunManifest ParseManifest(const std::string& text, const std::string& file);

// path as the manifest keeps it: relative to folder (both made absolute first).
std::string RelativeTo(const std::filesystem::path& folder, const std::filesystem::path& path);

// SHA-256 of the points as float64 little-endian x y z, every object in turn; count gets
// the number of points.
std::string PositionsSha256(const std::vector<DeformedObject>& objects, std::size_t* count = nullptr);
// The file's bytes' SHA-256; empty when it cannot be read.
std::string FileSha256(const std::filesystem::path& path);

}  // namespace vorrel

#endif
