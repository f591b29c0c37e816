/*
 * Turns a RunManifest into JSON text and back, and makes the digests and relative paths that go
 * into one. ManifestJson and ParseManifest mirror each other: a key written by the one is demanded
 * by the other, so a change to the form has to be made in both. Parsing is strict about presence
 * and kind. Reader fetches the values and throws a ToolError that starts with the manifest's file
 * name, and the first problem met ends the read. The hashing functions share no state and take
 * their input block by block, so their buffers do not grow with the mesh or the file.
 */
#include "run_manifest.h"

#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include "json_error_words.h"
#include "sha256.h"
#include "tool_error.h"

namespace vorrel {
namespace {

using nlohmann::json;
// Written in the order a reader looks for things; read in any order.
using ordered = nlohmann::ordered_json;

// Compared for equality on reading, so raising it makes manifests with the former number refused
// rather than half understood.
constexpr int kFormat = 1;

ordered FileJson(const ManifestFile& f) { return ordered{{"file", f.file}, {"sha256", f.sha256}}; }

// Both lists start as explicit arrays: a default json value is null, and a plan without settings
// would then be written as null, which Reader::Array refuses.
ordered PlanJson(const ParameterPlan& plan) {
    ordered set = ordered::array(), keys = ordered::array();
    for (const ParameterSetting& s : plan.settings) set.push_back(ordered{{"name", s.name}, {"value", s.value}});
    for (const ParameterKey& k : plan.keys)
        keys.push_back(ordered{{"name", k.name}, {"frame", k.frame}, {"value", k.value}});
    return ordered{{"set", set}, {"keys", keys}};
}

// Typed access to the parsed tree. where is the path of the object and serves the messages alone:
// with where "plugin" and name "file" they read: plugin has no "file", or plugin.file is not text.
class Reader {
public:
    explicit Reader(const std::string& file) : m_file(file) {}

    // Returns a reference into the caller's tree, which has to outlive it. The test ahead of at()
    // turns a missing name into a ToolError; at() by itself would throw a json exception that does
    // not name the file.
    const json& Field(const json& object, const char* name, const char* where) const {
        if (!object.is_object() || !object.contains(name)) Fail(std::string(where) + " has no \"" + name + "\"");
        return object.at(name);
    }
    std::string Text(const json& object, const char* name, const char* where) const {
        const json& v = Field(object, name, where);
        if (!v.is_string()) Fail(std::string(where) + "." + name + " is not text");
        return v.get<std::string>();
    }
    // Takes whole numbers as well: 24 and 24.0 both give 24.0, whereas Whole refuses 24.0.
    double Number(const json& object, const char* name, const char* where) const {
        const json& v = Field(object, name, where);
        if (!v.is_number()) Fail(std::string(where) + "." + name + " is not a number");
        return v.get<double>();
    }
    long long Whole(const json& object, const char* name, const char* where) const {
        const json& v = Field(object, name, where);
        if (!v.is_number_integer()) Fail(std::string(where) + "." + name + " is not a whole number");
        return v.get<long long>();
    }
    const json& Array(const json& object, const char* name, const char* where) const {
        const json& v = Field(object, name, where);
        if (!v.is_array()) Fail(std::string(where) + "." + name + " is not a list");
        return v;
    }
    // Braced values are evaluated left to right, so when both are missing the message names
    // "file".
    ManifestFile File(const json& object, const char* where) const {
        return ManifestFile{Text(object, "file", where), Text(object, "sha256", where)};
    }
    // Reads back what PlanJson wrote. The presets and parameters that sit in the same objects are
    // left to ParseManifest.
    ParameterPlan Plan(const json& object, const char* where) const {
        ParameterPlan plan;
        for (const json& s : Array(object, "set", where))
            plan.settings.push_back(ParameterSetting{Text(s, "name", where), Text(s, "value", where)});
        for (const json& k : Array(object, "keys", where))
            plan.keys.push_back(ParameterKey{Text(k, "name", where), Number(k, "frame", where), Text(k, "value", where)});
        return plan;
    }
    [[noreturn]] void Fail(const std::string& what) const { throw ToolError(m_file + ": not a vorrel manifest: " + what); }

private:
    std::string m_file;
};

}  // namespace

// Builds the lists first, then the root in its final order. An fps or shard that is not set is
// written as null and not left out, because ParseManifest demands the key.
std::string ManifestJson(const RunManifest& m) {
    ordered presets = ordered::array();
    for (const ManifestFile& p : m.presets) presets.push_back(FileJson(p));
    ordered given = PlanJson(m.given);
    given["presets"] = presets;
    ordered resolved = PlanJson(m.resolved);
    // A std::map becomes an object sorted by name, {} when empty, so equal parameters give equal
    // text.
    resolved["parameters"] = m.parameters;
    ordered frames = ordered::array();
    for (const ManifestFrame& f : m.frames) {
        ordered files = ordered::array();
        for (const ManifestFile& file : f.files) files.push_back(FileJson(file));
        frames.push_back(ordered{{"frame", f.frame}, {"points", f.points}, {"positions_sha256", f.positions_sha256},
                              {"files", files}});
    }
    ordered cache = ordered::array();
    for (const ManifestFile& file : m.cache) cache.push_back(FileJson(file));
    // A brace list becomes an object when each entry is a pair that starts with a string; one
    // entry of another shape would turn the whole list into an array.
    ordered root = {
        {"vorrel_manifest", kFormat},
        {"vorrel", {{"version", m.vorrel.version}, {"sha256", m.vorrel.sha256}, {"compiler", m.vorrel.compiler},
                    {"target", m.vorrel.target}}},
        {"plugin", {{"name", m.plugin.name}, {"version", m.plugin.version}, {"file", m.plugin.file},
                    {"sha256", m.plugin.sha256}}},
        {"input", FileJson(m.input)},
        {"output", {{"file", m.output}, {"preview", m.preview}, {"normals", m.normals},
                    {"allow_outside_paths", m.allow_outside_paths}}},
        {"settings", {{"given", given}, {"resolved", resolved}}},
        {"fps", {{"given", m.fps_given ? ordered(*m.fps_given) : ordered(nullptr)}, {"resolved", m.fps}}},
        {"frame_set", {{"frames", m.frame_set},
                       {"shard", m.shard ? ordered(std::to_string(m.shard->index) + "/" + std::to_string(m.shard->count))
                                         : ordered(nullptr)}}},
        {"noise_path", m.noise_path},
        {"frames", frames},
        {"cache", cache},
    };
    // Doubles get enough digits to read back as the same value, so frame rates and key frames
    // survive the round trip. Text that is not valid UTF-8 makes dump throw.
    return root.dump(2) + "\n";
}

// Names it does not know are passed over. The manifest is returned at the very end, so a caller
// gets a complete one or an exception.
RunManifest ParseManifest(const std::string& text, const std::string& file) {
    const Reader r(file);
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        throw ToolError(file + ": not a vorrel manifest: " + mesh::JsonErrorWords(e));
    }
    if (!root.is_object() || !root.contains("vorrel_manifest")) r.Fail("no \"vorrel_manifest\"");
    // Tested before the other fields, so that a manifest of form 2 is reported as a form not read
    // (2) and not as one with some field missing.
    if (r.Whole(root, "vorrel_manifest", "the manifest") != kFormat)
        r.Fail("a form this vorrel does not read (" + root["vorrel_manifest"].dump() + ")");
    RunManifest m;
    const json& program = r.Field(root, "vorrel", "the manifest");
    m.vorrel = {r.Text(program, "version", "vorrel"), r.Text(program, "sha256", "vorrel"),
                r.Text(program, "compiler", "vorrel"), r.Text(program, "target", "vorrel")};
    const json& plugin = r.Field(root, "plugin", "the manifest");
    m.plugin = {r.Text(plugin, "name", "plugin"), r.Text(plugin, "version", "plugin"), r.Text(plugin, "file", "plugin"),
                r.Text(plugin, "sha256", "plugin")};
    m.input = r.File(r.Field(root, "input", "the manifest"), "input");
    const json& output = r.Field(root, "output", "the manifest");
    m.output = r.Text(output, "file", "output");
    m.preview = r.Text(output, "preview", "output");
    m.normals = r.Text(output, "normals", "output");
    if (m.normals != "surface" && m.normals != "keep") r.Fail("output.normals is neither surface nor keep");
    const json& outside = r.Field(output, "allow_outside_paths", "output");
    if (!outside.is_boolean()) r.Fail("output.allow_outside_paths is not true or false");
    m.allow_outside_paths = outside.get<bool>();
    const json& settings = r.Field(root, "settings", "the manifest");
    const json& given = r.Field(settings, "given", "settings");
    m.given = r.Plan(given, "settings.given");
    for (const json& p : r.Array(given, "presets", "settings.given")) m.presets.push_back(r.File(p, "settings.given.presets"));
    const json& resolved = r.Field(settings, "resolved", "settings");
    m.resolved = r.Plan(resolved, "settings.resolved");
    const json& parameters = r.Field(resolved, "parameters", "settings.resolved");
    if (!parameters.is_object()) r.Fail("settings.resolved.parameters is not an object");
    for (const auto& [name, value] : parameters.items()) {
        if (!value.is_string()) r.Fail("settings.resolved.parameters." + name + " is not text");
        m.parameters[name] = value.get<std::string>();
    }
    const json& fps = r.Field(root, "fps", "the manifest");
    // null leaves fps_given empty; the key itself must still be there.
    if (!r.Field(fps, "given", "fps").is_null()) m.fps_given = r.Number(fps, "given", "fps");
    m.fps = r.Number(fps, "resolved", "fps");
    const json& frame_set = r.Field(root, "frame_set", "the manifest");
    for (const json& f : r.Array(frame_set, "frames", "frame_set")) {
        if (!f.is_number_integer()) r.Fail("frame_set.frames holds something other than whole numbers");
        m.frame_set.push_back(f.get<long long>());
    }
    const json& shard = r.Field(frame_set, "shard", "frame_set");
    if (!shard.is_null()) {
        if (!shard.is_string()) r.Fail("frame_set.shard is not text");
        // ParseShard gets the "index/count" text that ManifestJson writes, such as "2/5". Its
        // invalid_argument does not carry the manifest's name, so it goes on through Fail.
        try {
            m.shard = ParseShard(shard.get<std::string>());
        } catch (const std::invalid_argument& e) {
            r.Fail(std::string("frame_set.shard: ") + e.what());
        }
    }
    m.noise_path = r.Text(root, "noise_path", "the manifest");
    for (const json& f : r.Array(root, "frames", "the manifest")) {
        ManifestFrame frame;
        frame.frame = r.Whole(f, "frame", "frames");
        // Read signed and tested before the cast: -1 would otherwise become a huge unsigned count.
        const long long points = r.Whole(f, "points", "frames");
        if (points < 0) r.Fail("frames.points is below 0");
        frame.points = static_cast<std::size_t>(points);
        frame.positions_sha256 = r.Text(f, "positions_sha256", "frames");
        for (const json& entry : r.Array(f, "files", "frames")) frame.files.push_back(r.File(entry, "frames.files"));
        m.frames.push_back(frame);
    }
    for (const json& entry : r.Array(root, "cache", "the manifest")) m.cache.push_back(r.File(entry, "cache"));
    return m;
}

// Works on the text of the paths, without resolving links: folder /a/b and path /a/c/x.obj give
// ../c/x.obj. Where no relative path exists, as between two Windows drives, the absolute one is
// kept. Slashes are forward on every platform.
std::string RelativeTo(const std::filesystem::path& folder, const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::absolute(folder, ec).lexically_normal();
    const std::filesystem::path target = std::filesystem::absolute(path, ec).lexically_normal();
    const std::filesystem::path relative = target.lexically_relative(base);
    return (relative.empty() ? target : relative).generic_string();
}

// The digest covers the coordinates' exact bits, so 0.0 and -0.0 count as different. count may be
// null.
std::string PositionsSha256(const std::vector<DeformedObject>& objects, std::size_t* count) {
    Sha256 hash;
    std::size_t total = 0;
    constexpr std::size_t kBlock = 4096;
    std::vector<mesh::Point> points(kBlock);
    unsigned char bytes[kBlock * 24];
    for (const DeformedObject& object : objects) {
        const std::size_t n = object.Count();
        // Blocks of at most 4096 points: 10000 points go as 4096, 4096 and 1808. An object without
        // points adds nothing.
        for (std::size_t first = 0; first < n; first += kBlock) {
            const std::size_t block = std::min(kBlock, n - first);
            object.Get(first, block, points.data());
            for (std::size_t i = 0; i < block; ++i) {
                const double xyz[3] = {points[i].x, points[i].y, points[i].z};
                for (int c = 0; c < 3; ++c) {
                    std::uint64_t bits;
                    std::memcpy(&bits, &xyz[c], sizeof bits);
                    // Shifting puts the low byte first whatever the machine's own byte order. 1.0
                    // has the bits 3FF0000000000000 and gives six zero bytes, then F0, 3F. The y
                    // of point 2 starts at byte 24 * 2 + 8 = 56.
                    for (int b = 0; b < 8; ++b) bytes[24 * i + 8 * c + b] = static_cast<unsigned char>(bits >> (8 * b));
                }
            }
            hash.Add(bytes, block * 24);
        }
        total += n;
    }
    if (count) *count = total;
    return hash.HexDigest();
}

std::string FileSha256(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    Sha256 hash;
    char buffer[1 << 16];
    // The last read usually comes up short and sets eof and fail, which ends the loop, but its
    // gcount bytes are hashed first. bad() then tells a real read error from the end of the file.
    // An empty file gives the digest of no bytes, not an empty string.
    while (in) {
        in.read(buffer, sizeof buffer);
        hash.Add(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return "";
    return hash.HexDigest();
}

}  // namespace vorrel
