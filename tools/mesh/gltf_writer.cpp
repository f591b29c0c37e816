#include "gltf_writer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>

#include "block_writer.h"
#include "mesh_error.h"

namespace vorrel::mesh {
namespace {

using gltf::Json;
using gltf::kBinChunk;
using gltf::kGlbMagic;
using gltf::kJsonChunk;
using gltf::ReadFloat;
using gltf::Span;

void AppendLittle32(std::string& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
}

// The float's bytes, little-endian as the format has them.
void PutFloat(char* at, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    at[0] = static_cast<char>(bits);
    at[1] = static_cast<char>(bits >> 8);
    at[2] = static_cast<char>(bits >> 16);
    at[3] = static_cast<char>(bits >> 24);
}

bool SameNumbers(const Json& accessor, const char* key, const float (&values)[3]) {
    const auto found = accessor.find(key);
    if (found == accessor.end() || !found->is_array() || found->size() != 3) return false;
    for (std::size_t k = 0; k < 3; ++k)
        if (!(*found)[k].is_number() || (*found)[k].get<double>() != static_cast<double>(values[k])) return false;
    return true;
}

// New values for an accessor's three floats of each element, in a frame.
struct Patch {
    Span span;
    std::vector<float> values;  // three per element
};

// The library exports its encoder without declaring it in its header.
std::string Base64(std::string_view text) {
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((text.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < text.size(); i += 3) {
        const std::uint32_t a = data[i];
        const std::uint32_t b = i + 1 < text.size() ? data[i + 1] : 0u;
        const std::uint32_t c = i + 2 < text.size() ? data[i + 2] : 0u;
        const std::uint32_t triple = (a << 16) | (b << 8) | c;
        out += digits[(triple >> 18) & 63];
        out += digits[(triple >> 12) & 63];
        out += i + 1 < text.size() ? digits[(triple >> 6) & 63] : '=';
        out += i + 2 < text.size() ? digits[triple & 63] : '=';
    }
    return out;
}

class GltfWriter {
public:
    GltfWriter(const gltf::Layout& layout, const std::vector<MeshObject>& read, NormalsOnWrite normals_on_write)
        : m_layout(layout), m_objects_read(read), m_normals_on_write(normals_on_write) {}

    // The buffers that a frame writes to files of their own beside output: every buffer in
    // a file that holds a POSITION, or a NORMAL that follows the surface, named after the
    // output.
    std::map<int, std::filesystem::path> WrittenBuffers(const std::filesystem::path& output) const {
        std::set<int> moved;
        for (std::size_t o = 0; o < m_layout.spans.size(); ++o) {
            if (!m_layout.buffer_files[static_cast<std::size_t>(m_layout.spans[o].buffer)].empty()) moved.insert(m_layout.spans[o].buffer);
            const bool normals = m_normals_on_write == NormalsOnWrite::FollowSurface && m_layout.groups[o];
            if (normals && !m_layout.buffer_files[static_cast<std::size_t>(m_layout.normal_spans[o].buffer)].empty())
                moved.insert(m_layout.normal_spans[o].buffer);
        }
        std::map<int, std::filesystem::path> files;
        for (const int b : moved) {
            std::string name = output.stem().string();
            if (moved.size() > 1) name += "_" + std::to_string(b);
            files[b] = output.parent_path() / (name + ".bin");
        }
        return files;
    }

    // One frame's files, each with what writes its bytes, the main file first.
    void ForEachFile(const std::filesystem::path& output, const PointSource& points, const EachFile& each_file) const {
        assert(points.Objects() == m_objects_read.size() && "one list of positions per object");
        Json json = m_layout.json;
        const std::map<int, std::vector<Patch>> patches = FramePatches(output, points, json);
        auto patches_of = [&](std::size_t b) {
            const auto found = patches.find(static_cast<int>(b));
            return found == patches.end() ? nullptr : &found->second;
        };
        std::vector<std::pair<std::filesystem::path, std::size_t>> bins;  // written beside the main file
        const std::filesystem::path out_folder = output.parent_path();
        const std::map<int, std::filesystem::path> written = WrittenBuffers(output);
        if (json.contains("buffers"))
            for (std::size_t b = 0; b < json["buffers"].size(); ++b) {
                Json& buffer = json["buffers"][b];
                const auto bin = written.find(static_cast<int>(b));
                if (bin != written.end()) {
                    // A buffer of normals is written for points that did not move too: every
                    // frame has the same files.
                    buffer["uri"] = EncodeUri(bin->second.filename().string());
                    bins.emplace_back(bin->second, b);
                } else if (patches_of(b) && m_layout.buffer_files[b].empty() && !m_layout.bin_chunk_buffer[b]) {
                    StringSink data;
                    BlockWriter out(data);
                    WritePatched(m_layout.buffers[b], m_layout.buffers[b].size(), patches_of(b), out);
                    out.Flush();
                    const std::string uri = buffer["uri"].get<std::string>();
                    buffer["uri"] = uri.substr(0, uri.find(',') + 1) + Base64(data.bytes);
                } else {
                    RebaseUri(buffer, m_layout.buffer_files[b], out_folder);
                }
            }
        if (json.contains("images"))
            for (std::size_t i = 0; i < json["images"].size(); ++i)
                RebaseUri(json["images"][i], m_layout.image_files[i], out_folder);
        const bool velocities = points.Objects() > 0 && points.Velocities(0);
        const std::string velocity_bytes = velocities ? AddVelocities(output, points, json) : std::string();

        each_file(output, [&](ByteSink& sink) {
            BlockWriter out(sink);
            if (m_layout.binary) WriteGlb(json, patches_of(0), out);
            else out.Append(json.dump(m_layout.indent) + (m_layout.final_newline ? "\n" : ""));
            out.Flush();
        });
        for (const auto& [path, b] : bins)
            each_file(path, [&, b = b](ByteSink& sink) {
                BlockWriter out(sink);
                WritePatched(m_layout.buffers[b], m_layout.buffers[b].size(), patches_of(b), out);
                out.Flush();
            });
        if (velocities) each_file(VelocityFile(output), [&](ByteSink& sink) { sink.Append(velocity_bytes); });
    }

private:
    // Each object's velocities, one float32 VEC3 per point, as a _VELOCITY attribute of
    // every primitive that shows its positions: a buffer view and an accessor per object
    // over a new buffer, whose bytes are returned.
    std::string AddVelocities(const std::filesystem::path& output, const PointSource& points, Json& json) const {
        std::string bytes;
        if (!json.contains("buffers")) json["buffers"] = Json::array();
        if (!json.contains("bufferViews")) json["bufferViews"] = Json::array();
        const std::size_t buffer = json["buffers"].size();
        for (std::size_t o = 0; o < m_objects_read.size(); ++o) {
            const std::vector<Point>* velocities = points.Velocities(o);
            assert(velocities && velocities->size() == points.Count(o) && "one velocity per point of each object");
            if (velocities->empty()) continue;  // an accessor counts one element at least
            const std::size_t offset = bytes.size();
            bytes.resize(offset + 12 * velocities->size());
            char* at = bytes.data() + offset;
            for (std::size_t i = 0; i < velocities->size(); ++i, at += 12) {
                const Point& v = (*velocities)[i];
                const float xyz[3] = {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
                if (!(std::isfinite(xyz[0]) && std::isfinite(xyz[1]) && std::isfinite(xyz[2])))
                    Fail(output.string(), "point " + std::to_string(i) + " of " + m_objects_read[o].name +
                                              " has a velocity that single precision cannot hold");
                for (int c = 0; c < 3; ++c) PutFloat(at + 4 * c, xyz[c]);
            }
            json["bufferViews"].push_back(
                {{"buffer", buffer}, {"byteOffset", offset}, {"byteLength", bytes.size() - offset}, {"target", 34962}});
            json["accessors"].push_back({{"bufferView", json["bufferViews"].size() - 1},
                                         {"componentType", 5126},
                                         {"count", velocities->size()},
                                         {"type", "VEC3"}});
            const std::size_t accessor = json["accessors"].size() - 1;
            for (Json& mesh : json["meshes"])
                for (Json& primitive : mesh["primitives"])
                    if (primitive["attributes"].value("POSITION", -1) == m_layout.accessors[o])
                        primitive["attributes"]["_VELOCITY"] = accessor;
        }
        json["buffers"].push_back({{"byteLength", bytes.size()}, {"uri", EncodeUri(VelocityFile(output).filename().string())}});
        return bytes;
    }

    // The normals of object o that follow its deformed positions.
    Patch NormalPatch(std::size_t o, const std::vector<Point>& positions, Json& json) const {
        Patch patch{m_layout.normal_spans[o], std::vector<float>(3 * m_layout.normal_spans[o].count)};
        const std::vector<Point> group_normals = m_layout.groups[o]->Normals(m_objects_read[o].polygons, positions);
        float low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (std::size_t i = 0; i < patch.span.count; ++i) {
            const Point& n = group_normals[m_layout.groups[o]->GroupOfSlot(i)];
            const float xyz[3] = {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)};
            for (int c = 0; c < 3; ++c) {
                patch.values[3 * i + static_cast<std::size_t>(c)] = xyz[c];
                low[c] = std::min(low[c], xyz[c]);
                high[c] = std::max(high[c], xyz[c]);
            }
        }
        // Bounds are optional on normals: kept up to date where the file has them.
        Json& accessor = json["accessors"][m_layout.normal_accessors[o]];
        if (patch.span.count > 0 && accessor.contains("min") && !SameNumbers(accessor, "min", low))
            accessor["min"] = Json::array({low[0], low[1], low[2]});
        if (patch.span.count > 0 && accessor.contains("max") && !SameNumbers(accessor, "max", high))
            accessor["max"] = Json::array({high[0], high[1], high[2]});
        return patch;
    }

    // Keeps a file reference pointing at the same file from the output's folder: the same
    // text when the folder is the same, the path from there, encoded, otherwise.
    void RebaseUri(Json& item, const std::filesystem::path& file, const std::filesystem::path& out_folder) const {
        if (file.empty()) return;
        std::error_code ec;
        const std::filesystem::path in_folder =
            std::filesystem::weakly_canonical(std::filesystem::absolute(m_layout.path, ec).parent_path(), ec);
        const std::filesystem::path to = std::filesystem::weakly_canonical(out_folder.empty() ? "." : out_folder, ec);
        if (in_folder == to) return;
        const std::filesystem::path rebased = std::filesystem::relative(file, to, ec);
        item["uri"] = EncodeUri((ec || rebased.empty() ? file : rebased).generic_string());
    }

    // The new values of each buffer that the frame changes, and the accessors' new bounds
    // in json. A buffer of positions counts as changed whether or not its points moved.
    std::map<int, std::vector<Patch>> FramePatches(const std::filesystem::path& output, const PointSource& points,
                                                   Json& json) const {
        std::map<int, std::vector<Patch>> patches;
        for (std::size_t o = 0; o < m_objects_read.size(); ++o) {
            const Span& span = m_layout.spans[o];
            assert(points.Count(o) == span.count && "one position per point of the object");
            const bool normals = m_normals_on_write == NormalsOnWrite::FollowSurface && m_layout.groups[o];
            std::vector<Point> moved;  // all of them, for the normals
            if (normals) {
                moved.resize(span.count);
                points.Get(o, 0, span.count, moved.data());
            }
            Patch patch{span, {}};
            float low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
            PointsInOrder in_order(points, o);
            patch.values.resize(3 * span.count);
            float* values = patch.values.data();
            for (std::size_t i = 0; i < span.count; ++i, values += 3) {
                const Point& p = normals ? moved[i] : in_order.Next(i);
                const float xyz[3] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
                if (!(std::isfinite(xyz[0]) && std::isfinite(xyz[1]) && std::isfinite(xyz[2])))
                    Fail(output.string(), "point " + std::to_string(i) + " of " + m_objects_read[o].name +
                                              " was moved to a position that single precision cannot hold");
                for (int c = 0; c < 3; ++c) {
                    values[c] = xyz[c];
                    low[c] = std::min(low[c], xyz[c]);
                    high[c] = std::max(high[c], xyz[c]);
                }
            }
            if (span.count > 0) {
                Json& accessor = json["accessors"][m_layout.accessors[o]];
                // Bounds that still hold keep their text.
                if (!SameNumbers(accessor, "min", low)) accessor["min"] = Json::array({low[0], low[1], low[2]});
                if (!SameNumbers(accessor, "max", high)) accessor["max"] = Json::array({high[0], high[1], high[2]});
            }
            patches[span.buffer].push_back(std::move(patch));
            if (normals && moved != m_objects_read[o].positions)
                patches[m_layout.normal_spans[o].buffer].push_back(NormalPatch(o, moved, json));
        }
        return patches;
    }

    // The first length bytes of data with the patches' values in their places, a run at a
    // time: each run copied, then every value that lies in it and differs from the bytes
    // read written over them (-0 + 0 gives +0, which is no move: those bytes stay). A value
    // that a run's end cuts goes out in two parts; bytes that no value lies in are not
    // copied first.
    static void WritePatched(const std::vector<unsigned char>& data, std::size_t length,
                             const std::vector<Patch>* patches, BlockWriter& out) {
        if (!patches) {
            out.Append(std::string_view(reinterpret_cast<const char*>(data.data()), length));
            return;
        }
        constexpr std::size_t kRun = BlockWriter::kBlock / 4;
        std::vector<std::size_t> next(patches->size(), 0);  // per patch: its first element not written whole
        for (std::size_t start = 0, end = 0; start < length; start = end) {
            // Bytes before the first that a value still to be written lies in go out as they are.
            std::size_t untouched = length;
            for (std::size_t j = 0; j < patches->size(); ++j) {
                const Span& span = (*patches)[j].span;
                if (next[j] < span.count) untouched = std::min(untouched, span.first + next[j] * span.stride);
            }
            if (untouched > start) {
                end = std::min(untouched, length);
                out.Append(std::string_view(reinterpret_cast<const char*>(data.data()) + start, end - start));
                continue;
            }
            end = std::min(length, start + kRun);
            char* run = out.Reserve(end - start);
            std::memcpy(run, data.data() + start, end - start);
            for (std::size_t j = 0; j < patches->size(); ++j) {
                // Held apart from the bytes written: a store through char* could be any of them.
                const std::size_t first = (*patches)[j].span.first, stride = (*patches)[j].span.stride;
                const std::size_t count = (*patches)[j].span.count;
                const float* values = (*patches)[j].values.data();
                const unsigned char* original = data.data();
                std::size_t i = next[j];
                for (; i < count; ++i) {
                    const std::size_t element = first + i * stride;
                    if (element >= end) break;
                    if (element >= start && element + 12 <= end) {  // most of them
                        char* to = run + (element - start);
                        const float* now = values + 3 * i;
                        if (now[0] != ReadFloat(original, element)) PutFloat(to, now[0]);
                        if (now[1] != ReadFloat(original, element + 4)) PutFloat(to + 4, now[1]);
                        if (now[2] != ReadFloat(original, element + 8)) PutFloat(to + 8, now[2]);
                        continue;
                    }
                    for (std::size_t c = 0; c < 3; ++c) {
                        const std::size_t at = element + 4 * c;
                        const float value = values[3 * i + c];
                        if (value == ReadFloat(original, at)) continue;
                        if (at >= start && at + 4 <= end) {
                            PutFloat(run + (at - start), value);
                            continue;
                        }
                        char little[4];
                        PutFloat(little, value);
                        for (std::size_t k = 0; k < 4; ++k)
                            if (at + k >= start && at + k < end) run[at + k - start] = little[k];
                    }
                    if (element + 12 > end) break;  // its rest lies in the next run
                }
                next[j] = i;
            }
            out.Commit(end - start);
        }
    }

    // The container: its length, the JSON chunk, then each chunk as it was but for the
    // BIN chunk that holds buffer 0 (the first, when that buffer has no URI).
    void WriteGlb(const Json& json, const std::vector<Patch>* buffer0, BlockWriter& out) const {
        std::string json_text = json.dump(m_layout.indent) + (m_layout.final_newline ? "\n" : "");
        while (json_text.size() % 4 != 0) json_text += ' ';
        std::size_t length = 12 + 8 + json_text.size();
        for (std::size_t c = 1; c < m_layout.chunks.size(); ++c) length += 8 + m_layout.chunks[c].length;
        std::string head;
        AppendLittle32(head, kGlbMagic);
        AppendLittle32(head, 2);
        AppendLittle32(head, static_cast<std::uint32_t>(length));
        AppendLittle32(head, static_cast<std::uint32_t>(json_text.size()));
        AppendLittle32(head, kJsonChunk);
        out.Append(head);
        out.Append(json_text);
        bool first_bin = true;
        for (std::size_t c = 1; c < m_layout.chunks.size(); ++c) {
            head.clear();
            AppendLittle32(head, static_cast<std::uint32_t>(m_layout.chunks[c].length));
            AppendLittle32(head, m_layout.chunks[c].type);
            out.Append(head);
            std::size_t done = 0;
            if (m_layout.chunks[c].type == kBinChunk && first_bin && buffer0 && !m_layout.bin_chunk_buffer.empty() &&
                m_layout.bin_chunk_buffer[0]) {
                const std::vector<unsigned char>& data = m_layout.buffers[0];
                done = std::min(data.size(), m_layout.chunks[c].length);
                WritePatched(data, done, buffer0, out);
            }
            out.Append(std::string_view(m_layout.bytes).substr(m_layout.chunks[c].offset + done, m_layout.chunks[c].length - done));
            if (m_layout.chunks[c].type == kBinChunk) first_bin = false;
        }
    }

    const gltf::Layout& m_layout;
    const std::vector<MeshObject>& m_objects_read;
    NormalsOnWrite m_normals_on_write;
};

}  // namespace

void WriteGltf(const gltf::Layout& layout, const std::vector<MeshObject>& read, NormalsOnWrite normals_on_write,
               const std::filesystem::path& output, const PointSource& points, const EachFile& each_file) {
    GltfWriter(layout, read, normals_on_write).ForEachFile(output, points, each_file);
}

std::filesystem::path VelocityFile(const std::filesystem::path& output) {
    return output.parent_path() / (output.stem().string() + "_velocity.bin");
}

std::map<int, std::filesystem::path> WrittenBuffers(const gltf::Layout& layout, const std::vector<MeshObject>& read,
                                                    NormalsOnWrite normals_on_write, const std::filesystem::path& output) {
    return GltfWriter(layout, read, normals_on_write).WrittenBuffers(output);
}

}  // namespace vorrel::mesh
