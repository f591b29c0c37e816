// The command line of `vorrel`: subcommands, their options, and the checks that need
// nothing but the text. Names and values of parameters are checked later, against the
// property that the plug-in creates.
#ifndef VORREL_TOOLS_ARGUMENTS_H
#define VORREL_TOOLS_ARGUMENTS_H

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame_set.h"
#include "parameter_plan.h"
#include "host_options.h"

namespace vorrel {

// A mistake in the command line itself: exit status 2.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

struct ImageSize {
    int width = 0;
    int height = 0;
};

struct Extent {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

enum class Command { Help, Version, Deform, Demo, Page, Noise, Params, View, Verify };

struct Arguments {
    Command command = Command::Help;
    std::filesystem::path plugin;  // empty: the library beside the program
    std::filesystem::path input;
    std::filesystem::path output;
    std::vector<ParameterSetting> settings;
    std::vector<ParameterKey> keys;
    std::vector<std::filesystem::path> presets;
    std::optional<FrameSet> frames;
    std::optional<Shard> shard;
    bool skip_existing = false;  // frames whose output file exists are left as they are
    std::optional<double> frame;  // page, noise: the frame to show
    std::optional<double> fps;
    int jobs = 1;
    bool keep_normals = false;  // deform: --normals keep
    std::filesystem::path cache;  // deform: one file of every frame (.pc2, .mdd, .gltf, .glb)
    bool velocities = false;      // deform: each point's velocity written with the frame
    // deform: how much of the deformation each point takes (see point_composition.h)
    std::optional<std::string> weights;  // a vertex property or attribute of the input
    bool invert_weights = false;
    std::optional<std::string> falloff;  // sphere:CX,CY,CZ,INNER,OUTER
    std::optional<std::string> direction;   // normal, x, y, z, radial:CX,CY,CZ
    std::optional<std::string> axis_scale;  // SX,SY,SZ
    bool jobs_given = false;
    std::filesystem::path preview;
    std::filesystem::path out_folder = "vorrel-demo";
    std::filesystem::path image;
    std::optional<ImageSize> size;
    std::optional<Extent> extent;
    double z = 0.0;
    bool json = false;  // params: JSON instead of a table
    bool quiet = false;
    bool verbose = false;  // the host's INFO lines too
    // view: where to listen (port 0: any free one), and whether to open the browser
    std::string address = "127.0.0.1";
    int port = 0;
    bool no_open = false;
    bool allow_outside_paths = false;  // a glTF may name files outside its folder
    std::filesystem::path manifest;    // deform: the run's record, written at its end
    std::vector<std::filesystem::path> manifests;  // verify: the records to check
    bool files_only = false;                       // verify: the files' bytes alone
};

// args excludes the program name. Throws UsageError.
Arguments ParseArguments(const std::vector<std::string>& args);

// The plan of the --preset files, --set and --key: ToolError for a bad preset.
ParameterPlan MakeParameterPlan(const Arguments& arguments);

// The driver's host options: the plug-in and the frame rate.
HostOptions HostOptionsOf(const Arguments& arguments);

// The help text: every subcommand with its options.
std::string UsageText();

}  // namespace vorrel

#endif
