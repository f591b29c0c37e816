/*
 * Writes all frames of a run into a glTF 2.0 cache, as a base mesh from the first frame and one
 * morph target per later frame, with an animation that switches the targets on in turn. The
 * constructor fixes the whole binary layout, so that each frame goes straight to its own place in
 * any order. A morph target holds differences from the first frame; a frame that comes before it
 * is stored whole, flagged, and converted in Commit. The JSON is built twice: at first to measure
 * its greatest length, at last with the real bounds.
 */
#include "gltf_cache.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cache_values.h"
#include "gltf_uri.h"
#include "mesh_error.h"
#include "placed_file.h"
#include "smoothing_groups.h"

namespace vorrel::mesh {
namespace {

using Json = nlohmann::ordered_json;

// The values index kAttributeNames, the values of a frame and m_base, so kAttributes, the count,
// stays last.
enum Attribute { kPosition, kNormal, kVelocity, kAttributes };
// glTF asks that attributes of an application's own start with an underscore, hence _VELOCITY.
constexpr const char* kAttributeNames[kAttributes] = {"POSITION", "NORMAL", "_VELOCITY"};

constexpr std::uint64_t kVec3Bytes = 12;
constexpr int kFloat = 5126, kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962, kElementArrayBuffer = 34963;
constexpr int kPoints = 0, kLines = 1, kTriangles = 4;
constexpr std::size_t kBlockPoints = 16384;
// The longest text a double takes in the JSON: room for any bounds that come.
constexpr double kWidestNumber = -1.7976931348623157e308;

// The defaults only serve to measure the JSON. They are no start for a running minimum: std::min
// would keep the huge negative number, so real bounds replace them whole.
struct Bounds {
    std::array<double, 3> min{kWidestNumber, kWidestNumber, kWidestNumber};
    std::array<double, 3> max{kWidestNumber, kWidestNumber, kWidestNumber};
};

// Starts from the first point, so xyz must hold at least one; the constructor refuses an object
// without points.
Bounds BoundsOf(const std::vector<float>& xyz) {
    Bounds b;
    for (int c = 0; c < 3; ++c) {
        float lo = xyz[static_cast<std::size_t>(c)], hi = lo;
        for (std::size_t i = static_cast<std::size_t>(c); i < xyz.size(); i += 3) {
            lo = std::min(lo, xyz[i]);
            hi = std::max(hi, xyz[i]);
        }
        b.min[static_cast<std::size_t>(c)] = lo;
        b.max[static_cast<std::size_t>(c)] = hi;
    }
    return b;
}

void Widen(Bounds& b, const Bounds& more) {
    for (std::size_t c = 0; c < 3; ++c) {
        b.min[c] = std::min(b.min[c], more.min[c]);
        b.max[c] = std::max(b.max[c], more.max[c]);
    }
}

// What the primitive draws: triangle fans of the polygons, segments of the curves, or the
// points themselves when there is neither.
struct Drawing {
    int mode = kPoints;
    std::vector<std::uint32_t> indices;
};

Drawing DrawingOf(const MeshObject& object) {
    Drawing d;
    if (object.kind == GeometryKind::PolygonMesh) {
        d.mode = kTriangles;
        // A polygon 0 1 2 3 4 gives the triangles (0,1,2), (0,2,3) and (0,3,4); one with fewer
        // than three corners gives none.
        for (IndexLists::List polygon : object.polygons)
            for (std::size_t c = 2; c < polygon.size(); ++c) d.indices.insert(d.indices.end(), {polygon[0], polygon[c - 1], polygon[c]});
    } else if (object.kind == GeometryKind::CurveList) {
        d.mode = kLines;
        for (IndexLists::List curve : object.curves)
            for (std::size_t c = 1; c < curve.size(); ++c) d.indices.insert(d.indices.end(), {curve[c - 1], curve[c]});
    }
    // Polygons or curves too short to draw leave no indices; the mode falls back to points, and
    // Document then writes no index accessor.
    if (d.indices.empty()) d.mode = kPoints;
    return d;
}

double Length(const Point& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }

std::string LittleEndianBytes(const std::vector<float>& values) {
    std::string bytes(4 * values.size(), '\0');
    for (std::size_t i = 0; i < values.size(); ++i) PutFloat(values[i], ByteOrder::Little, &bytes[4 * i]);
    return bytes;
}

class GltfCache : public FrameCache {
public:
    GltfCache(const std::filesystem::path& path, bool binary, const MeshObject& object, const CacheSettings& settings)
        : m_path(path), m_binary(binary), m_object(object), m_settings(settings), m_points(object.positions.size()),
          m_frames(settings.frames.size()), m_written(m_frames), m_absolute(m_frames), m_bounds(m_frames) {
        assert(!settings.frames.empty() && "a cache of no frames");
        if (m_points == 0) Fail(path.string(), "an object without points makes no glTF cache");
        m_base_attributes.push_back(kPosition);
        m_target_attributes.push_back(kPosition);
        // glTF's normals are unit vectors: the file's are made so, and a normal of no
        // length (which no direction can be made of) leaves the cache without normals.
        const bool normals = !object.normals.empty() && std::all_of(object.normals.begin(), object.normals.end(),
                                                                    [](const Point& n) { return Length(n) > 0; });
        if (normals) {
            m_base_attributes.push_back(kNormal);
            // Only when normals follow a polygon surface do the targets carry them; otherwise the
            // base's normals serve every frame unchanged.
            const bool follow = settings.normals == NormalsOnWrite::FollowSurface &&
                                object.kind == GeometryKind::PolygonMesh && !object.polygons.empty();
            if (follow) {
                m_groups.emplace(object.positions, object.normals, object.polygons.Indices());
                m_target_attributes.push_back(kNormal);
            }
        }
        if (settings.velocities) {
            m_base_attributes.push_back(kVelocity);
            m_target_attributes.push_back(kVelocity);
        }
        const Drawing drawing = DrawingOf(object);
        m_mode = drawing.mode;
        m_index_count = drawing.indices.size();
        // Accessors count in 32 bits and the .glb's length is 32 bits too.
        const std::uint64_t frame_bytes = m_target_attributes.size() * m_points * kVec3Bytes;
        // Buffer order: indices, base attributes, targets frame by frame, times, weights. Each
        // part is a multiple of four bytes, as float32 and 32-bit indices need. With 4 points, 6
        // indices, 3 frames and positions alone, the base starts at 24, the targets at 72, the
        // times at 168, the weights at 180, and the size is 204.
        m_base_offset = 4 * static_cast<std::uint64_t>(m_index_count);
        m_targets_offset = m_base_offset + m_base_attributes.size() * m_points * kVec3Bytes;
        m_times_offset = m_targets_offset + (m_frames - 1) * frame_bytes;
        m_weights_offset = m_times_offset + 4 * m_frames;
        m_bin_size = m_weights_offset + 4 * m_frames * (m_frames - 1);
        // One row of weights per frame, one column per later frame. Three frames give 0 0, 1 0, 0
        // 1: the first shows the bare base, each other its own target alone.
        std::vector<float> times(m_frames), weights(m_frames * (m_frames - 1), 0.0f);
        for (std::size_t k = 0; k < m_frames; ++k) {
            // Times count from the first frame, so the animation starts at 0: frames 10 and 22 at
            // 24 fps give 0 and 0.5 seconds.
            times[k] = static_cast<float>(static_cast<double>(settings.frames[k] - settings.frames[0]) / settings.fps);
            if (k > 0) weights[k * (m_frames - 1) + (k - 1)] = 1.0f;
        }
        m_last_time = times.back();
        // Document runs here with the default bounds, the longest text they can take, so that the
        // .glb can reserve a JSON chunk large enough for the final text. It reads the offsets and
        // m_last_time, which must be set before.
        m_json_room = Pad4(Document(m_bounds).dump().size());
        // 28 is the 12-byte file header and two 8-byte chunk headers.
        const std::uint64_t file_size = m_binary ? 28 + m_json_room + m_bin_size : m_bin_size;
        if (m_points > 0xFFFFFFFFu || m_index_count > 0xFFFFFFFFu || file_size > 0xFFFFFFFFu)
            Fail(path.string(), "a glTF cache of " + std::to_string(m_points) + " points and " +
                                    std::to_string(m_frames) + " frames needs more than the 4 GiB that glTF addresses");

        if (m_binary) {
            m_main = std::make_unique<PlacedFile>(path);
            // With 1000 bytes of JSON room the JSON lies at 20, the binary chunk's header at 1020
            // and its data at 1028.
            m_bin_start = 28 + m_json_room;
            char header[20];
            PutUint32(0x46546C67u, ByteOrder::Little, header);  // "glTF"
            PutUint32(2, ByteOrder::Little, header + 4);
            PutUint32(static_cast<std::uint32_t>(file_size), ByteOrder::Little, header + 8);
            PutUint32(static_cast<std::uint32_t>(m_json_room), ByteOrder::Little, header + 12);
            PutUint32(0x4E4F534Au, ByteOrder::Little, header + 16);  // "JSON"
            m_main->WriteAt(0, std::string_view(header, sizeof header));
            char bin_header[8];
            PutUint32(static_cast<std::uint32_t>(m_bin_size), ByteOrder::Little, bin_header);
            PutUint32(0x004E4942u, ByteOrder::Little, bin_header + 4);  // "BIN\0"
            m_main->WriteAt(20 + m_json_room, std::string_view(bin_header, sizeof bin_header));
        } else {
            m_main = std::make_unique<PlacedFile>(path);
            m_bin = std::make_unique<PlacedFile>(BufferPath());
        }
        // Indices, times and weights do not depend on the points of any frame, so they are written
        // now and Write touches attributes alone.
        std::string indices(4 * m_index_count, '\0');
        for (std::size_t i = 0; i < m_index_count; ++i) PutUint32(drawing.indices[i], ByteOrder::Little, &indices[4 * i]);
        Buffer().WriteAt(m_bin_start, indices);
        Buffer().WriteAt(m_bin_start + m_times_offset, LittleEndianBytes(times));
        Buffer().WriteAt(m_bin_start + m_weights_offset, LittleEndianBytes(weights));
    }

    // Converts the whole frame before it writes anything: a value that does not fit throws while
    // m_written is still false, and Commit then refuses the cache. m_mutex guards only the shared
    // bookkeeping; the file writes happen outside it, each frame having its own range.
    void Write(std::size_t index, const PointSource& points, const std::vector<Point>& velocities) override {
        assert(index < m_frames && points.Count(0) == m_points && "a frame of the set, of the object's points");
        assert(velocities.size() == (m_settings.velocities ? m_points : 0) && "velocities exactly when asked");
        std::vector<Point> positions(m_points);
        points.Get(0, 0, m_points, positions.data());
        std::array<std::vector<float>, kAttributes> values;
        values[kPosition] = Floats(positions, index, "point");
        if (m_base_attributes.size() > 1 && m_base_attributes[1] == kNormal)
            values[kNormal] = Floats(FrameNormals(positions), index, "normal");
        if (m_settings.velocities) values[kVelocity] = Floats(velocities, index, "velocity");

        if (index == 0) {
            for (std::size_t a = 0; a < m_base_attributes.size(); ++a)
                Buffer().WriteAt(m_bin_start + m_base_offset + a * m_points * kVec3Bytes,
                                 LittleEndianBytes(values[m_base_attributes[a]]));
            // Bounds are taken before the move empties values, and the flag is set last, under the
            // mutex: a thread that sees it true also sees m_base complete.
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_bounds[0] = BoundsOf(values[kPosition]);
            m_base = std::move(values);
            m_written[0] = true;
            return;
        }
        // Read once and used for both the subtraction and m_absolute below. If the first frame
        // lands in between, this frame still goes out whole and is flagged, and Commit converts
        // it.
        bool has_base;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            has_base = m_written[0];
        }
        // The base never changes once written, so it is read here without the lock.
        if (has_base)
            for (Attribute a : m_target_attributes) Subtract(values[a], m_base[a], 0);
        for (std::size_t t = 0; t < m_target_attributes.size(); ++t)
            Buffer().WriteAt(TargetOffset(index, t), LittleEndianBytes(values[m_target_attributes[t]]));
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bounds[index] = BoundsOf(values[kPosition]);
        m_absolute[index] = !has_base;
        m_written[index] = true;
    }

    void Commit() override {
        // Reads without the mutex, so no Write may still be running. With frames 10, 11, 12 and
        // index 1 missing, the message names frame 11.
        const auto missing = std::find(m_written.begin(), m_written.end(), false);
        if (missing != m_written.end())
            Fail(m_path.string(), "frame " +
                                      std::to_string(m_settings.frames[static_cast<std::size_t>(missing - m_written.begin())]) +
                                      " was never written");
        for (std::size_t k = 1; k < m_frames; ++k)
            if (m_absolute[k]) MakeChange(k);
        const std::string json = Document(m_bounds).dump();
        if (m_binary) {
            assert(json.size() <= m_json_room && "the room set aside holds the widest bounds");
            // The header already states m_json_room as the chunk's length, so a shorter text is
            // filled up with spaces, the padding glTF prescribes for JSON.
            m_main->WriteAt(20, json + std::string(m_json_room - json.size(), ' '));
            m_main->Commit();
        } else {
            m_main->WriteAt(0, json);
            PlacedFile::CommitTogether({m_main.get(), m_bin.get()});
        }
    }

    std::vector<std::filesystem::path> Files() const override {
        if (m_binary) return {m_path};
        return {m_path, BufferPath()};
    }

private:
    static std::uint64_t Pad4(std::uint64_t n) { return (n + 3) / 4 * 4; }

    std::filesystem::path BufferPath() const {
        std::filesystem::path bin = m_path;
        bin.replace_extension(".bin");
        return bin;
    }

    PlacedFile& Buffer() { return m_binary ? *m_main : *m_bin; }

    // Counts from the start of the file. Index 0 is the base and has no target, hence index - 1:
    // with positions alone, 4 points and the targets at 72 of a .bin, index 2 starts at 72 + 48 =
    // 120.
    std::uint64_t TargetOffset(std::size_t index, std::size_t target_attribute) const {
        return m_bin_start + m_targets_offset +
               ((index - 1) * m_target_attributes.size() + target_attribute) * m_points * kVec3Bytes;
    }

    // The normals that the frame's own file holds: following the surface, or as read when
    // they do not or when no point moved (the format writers keep them then).
    std::vector<Point> FrameNormals(const std::vector<Point>& positions) const {
        // The object must have one normal per point: the loop below fills normals by point number,
        // up to m_points.
        std::vector<Point> normals = m_object.normals;
        if (m_groups && positions != m_object.positions) {
            const std::vector<Point> group_normals = m_groups->Normals(m_object.polygons, positions);
            for (std::size_t v = 0; v < m_points; ++v) normals[v] = group_normals[m_groups->GroupOfSlot(v)];
        }
        // Normals as read may have any length above zero, so they are scaled too; a computed
        // normal of no length stays zero rather than being divided by it.
        for (Point& n : normals) {
            const double length = Length(n);
            if (length > 0) n = Point{n.x / length, n.y / length, n.z / length};
        }
        return normals;
    }

    std::vector<float> Floats(const std::vector<Point>& values, std::size_t index, const char* what) const {
        std::vector<float> out(3 * values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            const Point& p = values[i];
            // Checked before the cast, because converting a double outside float's range is
            // undefined in C++. The message gives the frame's number in the run, not its index.
            if (!FitsFloat(p.x) || !FitsFloat(p.y) || !FitsFloat(p.z))
                Fail(m_path.string(), "frame " + std::to_string(m_settings.frames[index]) + ": " + what + " " +
                                          std::to_string(i) + " lies beyond what float32 holds");
            out[3 * i] = static_cast<float>(p.x);
            out[3 * i + 1] = static_cast<float>(p.y);
            out[3 * i + 2] = static_cast<float>(p.z);
        }
        return out;
    }

    // values (floats first..) less the base's, each difference rounded once.
    static void Subtract(std::vector<float>& values, const std::vector<float>& base, std::size_t first) {
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<float>(static_cast<double>(values[i]) - static_cast<double>(base[first + i]));
    }

    // A frame written whole, before the first was there, made a change from it a stretch
    // at a time.
    void MakeChange(std::size_t index) {
        // Each run subtracts the base from what the file holds, so a frame may pass through here
        // once only.
        Bounds bounds;
        bool first_block = true;
        std::string bytes;
        std::vector<float> values;
        for (std::size_t t = 0; t < m_target_attributes.size(); ++t) {
            const Attribute a = m_target_attributes[t];
            for (std::size_t first = 0; first < m_points; first += kBlockPoints) {
                // 40000 points make blocks of 16384, 16384 and 7232.
                const std::size_t count = std::min(kBlockPoints, m_points - first);
                const std::uint64_t offset = TargetOffset(index, t) + first * kVec3Bytes;
                bytes.resize(count * kVec3Bytes);
                Buffer().ReadAt(offset, bytes.size(), bytes.data());
                values.resize(3 * count);
                for (std::size_t i = 0; i < values.size(); ++i) {
                    std::uint32_t bits = 0;
                    // Puts the little-endian bytes together by shifts, whatever the machine's own
                    // order: 00 00 80 3F becomes 0x3F800000, which memcpy turns into 1.0f.
                    for (int b = 0; b < 4; ++b)
                        bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[4 * i + static_cast<std::size_t>(b)]))
                                << (8 * b);
                    std::memcpy(&values[i], &bits, 4);
                }
                Subtract(values, m_base[a], 3 * first);
                if (a == kPosition) {
                    // The first block replaces the default bounds; Widen would keep their huge
                    // negative minimum.
                    if (first_block) bounds = BoundsOf(values);
                    else Widen(bounds, BoundsOf(values));
                    first_block = false;
                }
                Buffer().WriteAt(offset, LittleEndianBytes(values));
            }
        }
        m_bounds[index] = bounds;
    }

    // The whole document; the bounds give each POSITION accessor's min and max.
    Json Document(const std::vector<Bounds>& bounds) const {
        // Between the constructor's call and Commit's only the bounds may differ. Any other text
        // that grew could overrun m_json_room.
        Json views = Json::array(), accessors = Json::array();
        auto accessor = [&](std::uint64_t offset, std::uint64_t length, std::optional<int> target, int component,
                            std::uint64_t count, const char* type) {
            Json view = {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", length}};
            if (target) view["target"] = *target;
            views.push_back(view);
            accessors.push_back({{"bufferView", views.size() - 1}, {"componentType", component}, {"count", count}, {"type", type}});
            return accessors.size() - 1;
        };
        // glTF requires min and max on POSITION accessors, those of morph targets included; for a
        // target they are the bounds of the differences.
        auto with_bounds = [&](std::size_t a, const Bounds& b) {
            accessors[a]["min"] = {b.min[0], b.min[1], b.min[2]};
            accessors[a]["max"] = {b.max[0], b.max[1], b.max[2]};
        };
        const std::uint64_t attribute_bytes = m_points * kVec3Bytes;
        Json primitive = {{"attributes", Json::object()}};
        if (m_index_count > 0)
            primitive["indices"] = accessor(0, 4 * m_index_count, kElementArrayBuffer, kUnsignedInt, m_index_count, "SCALAR");
        for (std::size_t a = 0; a < m_base_attributes.size(); ++a) {
            const std::size_t at = accessor(m_base_offset + a * attribute_bytes, attribute_bytes, kArrayBuffer, kFloat,
                                            m_points, "VEC3");
            if (m_base_attributes[a] == kPosition) with_bounds(at, bounds[0]);
            primitive["attributes"][kAttributeNames[m_base_attributes[a]]] = at;
        }
        primitive["mode"] = m_mode;
        Json mesh = Json::object();
        if (!m_object.name.empty()) mesh["name"] = m_object.name;
        if (m_frames > 1) {
            Json targets = Json::array(), names = Json::array();
            for (std::size_t k = 1; k < m_frames; ++k) {
                Json target = Json::object();
                for (std::size_t t = 0; t < m_target_attributes.size(); ++t) {
                    // m_bin_start is taken off to get an offset within the buffer; it cancels out,
                    // so the constructor can call Document before that value is known.
                    const std::size_t at = accessor(TargetOffset(k, t) - m_bin_start, attribute_bytes, kArrayBuffer, kFloat,
                                                    m_points, "VEC3");
                    if (m_target_attributes[t] == kPosition) with_bounds(at, bounds[k]);
                    target[kAttributeNames[m_target_attributes[t]]] = at;
                }
                targets.push_back(target);
                names.push_back("frame " + std::to_string(m_settings.frames[k]));
            }
            primitive["targets"] = targets;
            mesh["primitives"] = Json::array({primitive});
            mesh["weights"] = Json(std::vector<double>(m_frames - 1, 0.0));
            // Importers name the shape keys after these.
            mesh["extras"] = {{"targetNames", names}};
        } else {
            mesh["primitives"] = Json::array({primitive});
        }
        Json node = {{"mesh", 0}};
        if (!m_object.name.empty()) node["name"] = m_object.name;
        if (m_object.transform) node["matrix"] = *m_object.transform;  // row vectors, row by row: glTF's column order
        Json document = {{"asset", {{"version", "2.0"}, {"generator", "vorrel deform --cache"}}},
                         {"scene", 0},
                         {"scenes", Json::array({{{"nodes", Json::array({0})}}})},
                         {"nodes", Json::array({node})},
                         {"meshes", Json::array({mesh})}};
        // A single frame has no targets, so its weights would be an accessor of no elements.
        if (m_frames > 1) {
            const std::size_t input = accessor(m_times_offset, 4 * m_frames, std::nullopt, kFloat, m_frames, "SCALAR");
            accessors[input]["min"] = Json::array({0.0});
            accessors[input]["max"] = Json::array({static_cast<double>(m_last_time)});
            const std::size_t output = accessor(m_weights_offset, 4 * m_frames * (m_frames - 1), std::nullopt, kFloat,
                                                m_frames * (m_frames - 1), "SCALAR");
            // STEP holds each frame's weights until the next time, so two frames are never
            // blended.
            document["animations"] = Json::array(
                {{{"name", "frames"},
                  {"channels", Json::array({{{"sampler", 0}, {"target", {{"node", 0}, {"path", "weights"}}}}})},
                  {"samplers", Json::array({{{"input", input}, {"output", output}, {"interpolation", "STEP"}}})}}});
        }
        Json buffer = {{"byteLength", m_bin_size}};
        // A .glb leaves out the uri, which points buffer 0 at the binary chunk. A .gltf names the
        // .bin without its folder, so the pair can be moved together.
        if (!m_binary) buffer["uri"] = EncodeUri(BufferPath().filename().string());
        document["buffers"] = Json::array({buffer});
        document["bufferViews"] = views;
        document["accessors"] = accessors;
        return document;
    }

    std::filesystem::path m_path;
    bool m_binary;
    // A reference: the caller's object has to outlive the cache, as Write and Commit still read
    // it. The settings are copied.
    const MeshObject& m_object;
    CacheSettings m_settings;
    // Declared above m_written, m_absolute and m_bounds, which the constructor sizes from
    // m_frames; members are initialized in order of declaration.
    std::size_t m_points, m_frames;
    std::vector<Attribute> m_base_attributes, m_target_attributes;
    std::optional<SmoothingGroups> m_groups;
    int m_mode = kPoints;
    std::size_t m_index_count = 0;
    std::uint64_t m_base_offset = 0, m_targets_offset = 0, m_times_offset = 0, m_weights_offset = 0, m_bin_size = 0;
    std::uint64_t m_json_room = 0, m_bin_start = 0;
    float m_last_time = 0.0f;
    std::unique_ptr<PlacedFile> m_main, m_bin;

    std::mutex m_mutex;
    // A vector of bool packs several flags into one word, so even the flags of different frames
    // need m_mutex in Write. m_absolute marks the frames stored whole.
    std::vector<bool> m_written, m_absolute;
    std::vector<Bounds> m_bounds;                          // of each frame's POSITION accessor
    std::array<std::vector<float>, kAttributes> m_base;  // the first frame's values
};

}  // namespace

std::unique_ptr<FrameCache> MakeGltfCache(const std::filesystem::path& path, bool binary, const MeshObject& object,
                                          const CacheSettings& settings) {
    return std::make_unique<GltfCache>(path, binary, object, settings);
}

}  // namespace vorrel::mesh
