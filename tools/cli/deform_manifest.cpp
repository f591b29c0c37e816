/*
 * Gathers what a deform run read, set and wrote into one record and saves it as JSON. The
 * constructor hashes the program, input and presets and notes the plan; Record adds one frame's
 * point and file hashes and may run on several workers at once; Write sorts the frames, asks a
 * fresh host what the plug-in reports and saves the file. Record guards the frame list with the
 * mutex, but Write takes no lock, so the workers must have ended before it runs. Input, output,
 * preset and cache paths are kept relative to the manifest's folder.
 */
#include "deform_manifest.h"

#include <algorithm>

#include "deformer_run.h"
#include "file_io.h"
#include "mesh_error.h"
#include "noise_path_setting.h"
#include "parameter_table.h"
#include "platform.h"
#include "tool_error.h"
#include "wide_text.h"

namespace vorrel {
namespace {

// The string is static so that the pointer returned stays good after the call; on 64-bit x86 Linux
// it reads "x86_64-linux".
const char* Target() {
#if defined(__x86_64__) || defined(_M_X64)
    const char* arch = "x86_64";
#elif defined(__i386__)
    const char* arch = "i386";
#else
    const char* arch = "unknown";
#endif
#if defined(_WIN32)
    static const std::string target = std::string(arch) + "-windows";
#else
    static const std::string target = std::string(arch) + "-linux";
#endif
    return target.c_str();
}

}  // namespace

RunManifest::Program ThisProgram() {
    RunManifest::Program program;
    program.version = VORREL_VERSION;
    program.sha256 = FileSha256(ProgramPath("vorrel"));
#if defined(__clang__)
    // Clang is asked for first because it defines __GNUC__ too and would otherwise be recorded as
    // gcc.
    program.compiler = std::string("clang ") + __clang_version__;
#elif defined(__GNUC__)
    program.compiler = std::string("gcc ") + __VERSION__;
#endif
    program.target = Target();
    return program;
}

std::string CheckedNoisePathInEffect(const std::optional<tq_xsi::NoisePath>& asked, const std::filesystem::path& plugin) {
    const std::string in_effect = NoisePathInEffect();
    // An empty answer differs from the name asked for, so a plug-in that reports nothing fails
    // here when a path was asked for and gives "unknown" below when none was.
    if (asked && in_effect != NoisePathName(*asked))
        throw ToolError("VORREL_NOISE_PATH=" + NoisePathName(*asked) + ": the plug-in " + plugin.string() +
                        " takes no noise path from the host");
    return in_effect.empty() ? "unknown" : in_effect;
}

void CheckManifestIsNoOutput(const Arguments& a, const std::vector<std::filesystem::path>& outputs) {
    std::error_code ec;
    const std::filesystem::path manifest = std::filesystem::weakly_canonical(a.manifest, ec);
    // Two tests, because canonical paths can be compared before the files exist, while equivalent
    // finds one existing file under two names, such as a hard link. Errors go to the code, so a
    // file that is not there yet does not throw.
    const auto same = [&](const std::filesystem::path& p) {
        std::error_code e;
        return std::filesystem::weakly_canonical(p, e) == manifest || std::filesystem::equivalent(p, a.manifest, e);
    };
    if (same(a.input)) throw ToolError("--manifest " + a.manifest.string() + ": the manifest would overwrite the input");
    for (const std::filesystem::path& out : outputs)
        if (same(out))
            throw ToolError("--manifest " + a.manifest.string() + ": the manifest would overwrite the output " + out.string());
}

// The arguments are held by reference and read again in Write, so they must outlive this object.
DeformManifest::DeformManifest(const Arguments& a, const ParameterPlan& plan, const FrameSet& all)
    : m_arguments(a), m_folder(std::filesystem::absolute(a.manifest).parent_path()) {
    m_manifest.vorrel = ThisProgram();
    m_manifest.input = ManifestFile{RelativeTo(m_folder, a.input), FileSha256(a.input)};
    m_manifest.output = RelativeTo(m_folder, a.output);
    if (!a.preview.empty()) m_manifest.preview = RelativeTo(m_folder, a.preview);
    m_manifest.normals = a.keep_normals ? "keep" : "surface";
    m_manifest.allow_outside_paths = a.allow_outside_paths;
    for (const std::filesystem::path& p : a.presets) m_manifest.presets.push_back(ManifestFile{RelativeTo(m_folder, p), FileSha256(p)});
    // given keeps the arguments' own settings and keys; resolved keeps the plan that Write later
    // sets on the host.
    m_manifest.given = ParameterPlan{a.settings, a.keys};
    m_manifest.resolved = plan;
    m_manifest.fps_given = a.fps;
    m_manifest.frame_set = all;
    m_manifest.shard = a.shard;
}

void DeformManifest::Record(long long frame, const DeformedFrame& deformed,
                            const std::vector<std::filesystem::path>& outputs) {
    ManifestFrame record;
    record.frame = frame;
    record.positions_sha256 = PositionsSha256(deformed, &record.points);
    for (const std::filesystem::path& out : outputs) {
        // Read from disk and hashed outside the lock, so that workers wait for each other only
        // while a finished record is added. A file that cannot be read throws before the frame is
        // added.
        const std::string hash = FileSha256(out);
        if (hash.empty()) throw ToolError(out.string() + ": cannot be read back for the manifest");
        record.files.push_back(ManifestFile{RelativeTo(m_folder, out), hash});
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_manifest.frames.push_back(std::move(record));
}

void DeformManifest::Write(HostLog& log) {
    m_manifest.noise_path = CheckedNoisePathInEffect(ApplyNoisePathSetting(), m_arguments.plugin);
    // Workers finish in no fixed order. Once sorted, front() below is the lowest frame recorded,
    // and the parameters are read there.
    std::sort(m_manifest.frames.begin(), m_manifest.frames.end(),
              [](const ManifestFrame& x, const ManifestFrame& y) { return x.frame < y.frame; });
    // The plug-in's identity and the parameters as its property holds them at the first frame.
    DeformerRun run(HostOptionsOf(m_arguments), log);
    run.Set(m_manifest.resolved);
    if (!m_manifest.frames.empty()) run.GoTo(static_cast<double>(m_manifest.frames.front().frame));
    for (const standin::PluginIdentity& p : run.Host().Plugins()) {
        m_manifest.plugin.name = ToUtf8(p.name);
        m_manifest.plugin.version = std::to_string(p.versionMajor) + "." + std::to_string(p.versionMinor);
    }
    // Where the plug-in was, for the reader: a verify loads its own.
    m_manifest.plugin.file = std::filesystem::absolute(m_arguments.plugin).lexically_normal().generic_string();
    m_manifest.plugin.sha256 = FileSha256(m_arguments.plugin);
    m_manifest.fps = run.Host().FrameRate();
    if (!m_arguments.cache.empty()) {
        std::vector<std::filesystem::path> files = {m_arguments.cache};
        // A .gltf cache keeps its points in a buffer beside it.
        std::filesystem::path buffer = m_arguments.cache;
        // For shot.gltf this is shot.bin in the same folder; a buffer that does not exist is left
        // out of the record without an error.
        buffer.replace_extension(".bin");
        std::error_code ec;
        if (m_arguments.cache.extension() == ".gltf" && std::filesystem::exists(buffer, ec)) files.push_back(buffer);
        for (const std::filesystem::path& f : files)
            m_manifest.cache.push_back(ManifestFile{RelativeTo(m_folder, f), FileSha256(f)});
    }
    for (const ParameterRow& row : ParameterRows(run.Host(), run.Settings()))
        m_manifest.parameters[row.name] =
            ParameterValueText(row.type, run.Settings().GetParameterValue(XSI::CString(FromUtf8(row.name).c_str())));
    try {
        const std::string text = ManifestJson(m_manifest);
        mesh::WriteFileAtomically(m_arguments.manifest, [&](mesh::ByteSink& sink) { sink.Append(text); });
    } catch (const mesh::MeshError& e) {
        throw ToolError(e.what());
    }
}

}  // namespace vorrel
