/*
 * Reads a .gltf or .glb into the layout, objects and side files that a document keeps. The JSON is
 * parsed twice: once in order, to be written back, and once by tinygltf from a copy whose file
 * URIs are swapped for prepared names. The GltfReader constructor runs fixed steps, each relying
 * on the one before: container, JSON, model, node tree, objects, then two passes over bytes that
 * accessors share. A shared POSITION ends the reading, while a shared NORMAL only stops those
 * normals from being rewritten. The buffers stay in the model until Take moves them out.
 */
#include "gltf_reader.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "file_io.h"
#include "gltf_node_transforms.h"
#include "json_depth.h"
#include "json_error_words.h"
#include "mesh_error.h"

namespace vorrel::mesh {
namespace {

using gltf::Chunk;
using gltf::Json;
using gltf::kBinChunk;
using gltf::kGlbMagic;
using gltf::kJsonChunk;
using gltf::ReadFloat;
using gltf::Span;

// Real files nest a dozen levels; the parsers recurse once per level.
constexpr std::size_t kMaxJsonDepth = 256;

// Goes from the highest byte down, so the first byte ends up lowest: 02 00 00 00 reads as 2. The
// cast keeps a byte of 0x80 or more from being sign-extended where char is signed. The caller must
// know that four bytes lie at offset.
std::uint32_t ReadLittle32(const std::string& bytes, std::size_t offset) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(k)]);
    return v;
}

// There is no bounds check here; ReadVec3 calls it only after Locate has found room for every
// element.
float ReadFloat(const std::vector<unsigned char>& data, std::size_t offset) { return ReadFloat(data.data(), offset); }

bool NoImageDecoding(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                     void*) {
    return true;  // pictures pass through untouched; only geometry is read
}

// The library is handed the document with each buffer's URI replaced by a name of ours,
// and finds those buffers here, read beforehand from the files their URIs name, decoded
// once and confined: it never opens a file itself. A picture's name is never found, so no
// picture is read.
using PreparedBuffers = std::map<std::string, std::vector<unsigned char>>;

// prepared is the user pointer that LoadModel gives to SetFsCallbacks, so it must point to a live
// PreparedBuffers for the whole load.
bool PreparedExists(const std::string& name, void* prepared) {
    return static_cast<PreparedBuffers*>(prepared)->count(name) != 0;
}

// Stands in for path expansion. The names are keys of the map and not paths, so they must come
// back unchanged for the lookup to match.
std::string SameName(const std::string& name, void*) { return name; }

// Swaps the bytes out instead of copying them, so a name yields its data once. That is enough, as
// BufferName gives each buffer a name of its own.
bool TakePrepared(std::vector<unsigned char>* out, std::string* error, const std::string& name, void* prepared) {
    auto& buffers = *static_cast<PreparedBuffers*>(prepared);
    const auto found = buffers.find(name);
    if (found == buffers.end()) {
        *error = "not found";
        return false;
    }
    out->swap(found->second);
    return true;
}

bool NoWriting(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

std::string BufferName(std::size_t b) { return "vorrel-buffer-" + std::to_string(b); }
std::string ImageName(std::size_t i) { return "vorrel-image-" + std::to_string(i); }

// rfind with position 0 can match only at the very start, so a long URI is not searched through.
bool IsDataUri(const std::string& uri) { return uri.rfind("data:", 0) == 0; }

// Good for one use: the constructor reads and checks, and Take empties it. m_objects and the
// layout's per-object lists (spans, accessors, normal_spans, normal_accessors, groups) share one
// index, in the order in which POSITION accessors are first met.
class GltfReader {
public:
    // m_label is made from path in the initialiser list, before the body moves path into the
    // layout.
    GltfReader(std::string bytes, std::filesystem::path path, bool binary, OutsidePaths outside)
        : m_label(path.string()), m_outside(outside) {
        m_layout.bytes = std::move(bytes);
        m_layout.path = std::move(path);
        m_layout.binary = binary;
        // For a .glb this is the JSON chunk alone, so a position in it needs the chunk's offset
        // added before it names a byte of the file.
        const std::string json_text = m_layout.binary ? ReadGlbContainer() : m_layout.bytes;
        // Must come before either parser sees the text, because a stack used up by recursion can't
        // be caught as an exception.
        const std::size_t deep = FindTooDeepNesting(json_text, kMaxJsonDepth);
        if (deep != std::string::npos)
            FailAtByte(m_label, (m_layout.binary ? m_layout.chunks[0].offset : 0) + deep,
                       "JSON nested more than " + std::to_string(kMaxJsonDepth) + " levels deep");
        const std::uint64_t json_start = m_layout.binary ? m_layout.chunks[0].offset : 0;
        try {
            m_layout.json = Json::parse(json_text);
        } catch (const nlohmann::json::parse_error& e) {
            // The parser's own words without its prefix, at the byte where it stopped.
            const std::string what = e.what();
            const std::size_t column = what.find("column ");
            const std::size_t reason = column == std::string::npos ? std::string::npos : what.find(": ", column);
            // e.byte counts from 1, so byte 1 is offset 0. A byte of 0 stays at 0, where
            // subtracting would wrap around.
            FailAtByte(m_label, json_start + (e.byte > 0 ? e.byte - 1 : 0),
                       "the glTF JSON is not valid: " + (reason == std::string::npos ? what : what.substr(reason + 2)));
        } catch (const nlohmann::json::out_of_range& e) {
            // A number past a double's range: the parser says which, but not where.
            Fail(m_label, "the glTF JSON is not valid: " + JsonErrorWords(e));
        }
        ReadLayout(json_text);
        if (!m_layout.json.is_object()) FailAtByte(m_label, json_start, "the glTF JSON is not a JSON object");
        // The order matters from here on. LoadModel fills the model that the others read.
        // CheckNodeTree has to pass before ReadObjects, which walks the children without checking
        // them. The last two need the spans and accessors that ReadObjects collects, and
        // PlanNormals also needs the finished polygons.
        LoadModel();
        CheckNodeTree();
        ReadObjects();
        CheckPositionBytesAreUnshared();
        PlanNormals();
    }

    // What was read: the layout for writing, the objects and the files they came from.
    GltfRead Take() {
        // Spans name buffers by index, so the data is moved over in the model's own order. Nothing
        // may read the model's buffers after this.
        for (tinygltf::Buffer& buffer : m_model.buffers) m_layout.buffers.push_back(std::move(buffer.data));
        return GltfRead{std::move(m_layout), std::move(m_objects), std::move(m_side_files)};
    }

private:
    // Records every chunk's place in the layout and returns a copy of the JSON chunk's text. A
    // .glb starts with 12 bytes (magic, version, length), and each chunk has 8 bytes of length and
    // type before its data.
    std::string ReadGlbContainer() {
        const std::string& bytes = m_layout.bytes;
        std::vector<Chunk>& chunks = m_layout.chunks;
        // 20 is the 12 bytes of the file header plus the 8 of the first chunk's header, so the
        // fixed reads below have bytes to read.
        if (bytes.size() < 20) FailAtByte(m_label, bytes.size(), "a .glb file needs at least 20 bytes");
        if (ReadLittle32(bytes, 0) != kGlbMagic) FailAtByte(m_label, 0, "not a .glb file (no \"glTF\" magic)");
        if (ReadLittle32(bytes, 4) != 2) FailAtByte(m_label, 4, "only glTF 2 binary files are supported");
        const std::uint32_t length = ReadLittle32(bytes, 8);
        // Only a length past the end is refused. Bytes that follow the stated length are left out
        // of the chunks.
        if (length > bytes.size())
            FailAtByte(m_label, 8, "the header says " + std::to_string(length) + " bytes, but the file has " +
                                       std::to_string(bytes.size()));
        std::size_t pos = 12;
        while (pos < length) {
            if (length - pos < 8) FailAtByte(m_label, pos, "a chunk header runs past the end of the file");
            const std::uint32_t chunk_length = ReadLittle32(bytes, pos);
            const std::uint32_t type = ReadLittle32(bytes, pos + 4);
            // Subtracting on this side avoids a sum that could overflow, and the check above has
            // made sure that 8 bytes are there. With length 100 and pos 60, a chunk may hold at
            // most 32 bytes.
            if (chunk_length > length - pos - 8)
                FailAtByte(m_label, pos, "a chunk of " + std::to_string(chunk_length) + " bytes runs past the end of the file");
            chunks.push_back(Chunk{type, pos + 8, chunk_length});
            pos += 8 + static_cast<std::size_t>(chunk_length);
        }
        // A stated length of 12 or less gives no chunks at all and ends here too.
        if (chunks.empty() || chunks[0].type != kJsonChunk) FailAtByte(m_label, 12, "the first chunk is not JSON");
        return bytes.substr(chunks[0].offset, chunks[0].length);
    }

    // The indent of the first indented line, so that a rewritten file keeps its layout:
    // none for a file on one line.
    void ReadLayout(const std::string& json_text) {
        const std::size_t newline = json_text.find('\n');
        m_layout.final_newline = !json_text.empty() && json_text.back() == '\n';
        // Text on one line, even one closed by a newline, leaves the indent at -1.
        if (newline == std::string::npos || newline + 1 == json_text.size()) return;
        const std::size_t text = json_text.find_first_not_of(' ', newline + 1);
        // Counts the spaces between the newline and the first other character. In a text that
        // starts with a brace, a newline and two spaces, newline is 1 and text is 4, so the indent
        // is 4 - 1 - 1 = 2.
        m_layout.indent = static_cast<int>((text == std::string::npos ? json_text.size() : text) - newline - 1);
    }

    // The document as the library reads it: each buffer's URI replaced by the name of its
    // bytes in prepared, read here from the file the URI names (or the BIN chunk), and each
    // picture's URI by a name that is never found.
    std::string PrepareReferences(PreparedBuffers& prepared) {
        // Works on a copy, so that m_layout.json keeps the file's own URIs for writing back.
        Json json = m_layout.json;
        const std::filesystem::path folder = m_layout.path.parent_path();
        if (json.contains("buffers") && json["buffers"].is_array()) {
            Json& buffers = json["buffers"];
            m_layout.buffer_files.resize(buffers.size());
            m_layout.bin_chunk_buffer.resize(buffers.size(), false);
            for (std::size_t b = 0; b < buffers.size(); ++b) {
                Json& buffer = buffers[b];
                // An entry of the wrong type is left as it is, for the library to judge.
                if (!buffer.is_object()) continue;
                const std::string what = "buffer " + std::to_string(b);
                const auto length = buffer.find("byteLength");
                // Only a non-negative integer counts as a length; a missing one or one of another
                // type reads as 0 here.
                const std::uint64_t byte_length =
                    length != buffer.end() && length->is_number_unsigned() ? length->get<std::uint64_t>() : 0;
                const auto uri = buffer.find("uri");
                std::vector<unsigned char> data;
                if (uri == buffer.end() && m_layout.binary) {
                    const std::vector<Chunk>& chunks = m_layout.chunks;
                    const bool has_bin = chunks.size() > 1 && chunks[1].type == kBinChunk && chunks[1].length > 0;
                    if (!has_bin) Bad(what + " has no uri, and the file has no BIN chunk (or an empty one) to hold it");
                    // The chunk may be longer than the buffer, since .glb chunks are padded to a
                    // multiple of four. A byteLength of 10 in a chunk of 12 takes the first 10
                    // bytes.
                    if (byte_length > chunks[1].length)
                        Bad(what + ": byteLength " + std::to_string(byte_length) + " is more than the BIN chunk's " +
                            std::to_string(chunks[1].length) + " bytes");
                    const auto* first = reinterpret_cast<const unsigned char*>(m_layout.bytes.data()) + chunks[1].offset;
                    data.assign(first, first + byte_length);
                    m_layout.bin_chunk_buffer[b] = true;
                } else if (uri != buffer.end() && uri->is_string() && !IsDataUri(uri->get<std::string>())) {
                    m_layout.buffer_files[b] =
                        ResolveUri(uri->get<std::string>(), folder, m_outside, m_label + ": " + what);
                    const std::string named = m_label + ": " + what + " (\"" + uri->get<std::string>() + "\")";
                    data = ReadBufferFile(m_layout.buffer_files[b], named);
                    // A missing byteLength is not compared. One that is not an unsigned number was
                    // read as 0 above, so it fails here unless the file is empty.
                    if (length != buffer.end() && data.size() != byte_length)
                        Fail(m_label + ": " + what, "the file has " + std::to_string(data.size()) +
                                                        " bytes, its byteLength says " + std::to_string(byte_length));
                    m_side_files.push_back(m_layout.buffer_files[b]);
                } else {
                    continue;  // a data: URI, or one the library refuses itself
                }
                // From here on the library sees an ordinary external file under this name, whether
                // the bytes came from a file or from the BIN chunk, and TakePrepared hands them
                // over.
                buffer["uri"] = BufferName(b);
                prepared[BufferName(b)] = std::move(data);
            }
        }
        if (json.contains("images") && json["images"].is_array()) {
            Json& images = json["images"];
            m_layout.image_files.resize(images.size());
            for (std::size_t i = 0; i < images.size(); ++i) {
                if (!images[i].is_object()) continue;
                const auto uri = images[i].find("uri");
                // Such a picture gives no path to resolve, so its image_files entry stays empty
                // and its JSON is left alone.
                if (uri == images[i].end() || !uri->is_string() || uri->get<std::string>().empty() ||
                    HasScheme(uri->get<std::string>()))
                    continue;
                // Only referred to, never read: one outside the folder publishes nothing, and a
                // written file refers to the pictures of the one it was made from.
                m_layout.image_files[i] = ResolveUri(uri->get<std::string>(), folder, OutsidePaths::Allow,
                                                     m_label + ": image " + std::to_string(i));
                m_side_files.push_back(m_layout.image_files[i]);
                *uri = ImageName(i);
            }
        }
        // This text goes to the library alone; writing works from m_layout.json.
        return json.dump();
    }

    // The bytes of a buffer's file; named names the buffer in messages.
    std::vector<unsigned char> ReadBufferFile(const std::filesystem::path& file, const std::string& named) const {
        // With an error code, status reports a failure through its result instead of throwing, so
        // a missing file gets the message below, with the buffer's name in it.
        std::error_code ec;
        const std::filesystem::file_status status = std::filesystem::status(file, ec);
        const std::filesystem::path folder = m_layout.path.parent_path();
        if (!std::filesystem::exists(status))
            Fail(named, "no such file in " + (folder.empty() ? std::string(".") : folder.string()));
        if (std::filesystem::is_directory(status)) Fail(named, "is a folder, not a file");
        // A pipe or a device could keep the read waiting or give no end.
        if (!std::filesystem::is_regular_file(status)) Fail(named, "is not a regular file");
        return ReadWholeFileBytes(file);
    }

    void LoadModel() {
        // Declared before the loader, which holds a pointer to it through the callbacks, so it
        // outlives the loader.
        PreparedBuffers prepared;
        // Must run before the load, as it fills prepared and also the layout's lists of files.
        const std::string json_text = PrepareReferences(prepared);
        tinygltf::TinyGLTF loader;
        loader.SetImageLoader(NoImageDecoding, nullptr);
        loader.SetFsCallbacks(tinygltf::FsCallbacks{PreparedExists, SameName, TakePrepared, NoWriting, &prepared});
        std::string error, warning;
        bool loaded = false;
        // What the library throws is turned into the same error text as a false result, so both
        // are reported in one place below.
        try {
            loaded = loader.LoadASCIIFromString(&m_model, &error, &warning, json_text.data(),
                                                static_cast<unsigned int>(json_text.size()), "");
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!loaded) {
            // The library can report several lines, of which the first is kept. Without a newline,
            // find gives npos and substr takes the whole text.
            std::string first = error.substr(0, error.find('\n'));
            if (first.empty()) first = "cannot be read";
            Fail(m_label, "glTF: " + first);
        }
        // Buffers and pictures without a URI of their own leave the lists short.
        m_layout.buffer_files.resize(m_model.buffers.size());
        // Together with its neighbours, this makes the lists as long as the model's own, so a
        // buffer or image index from the model fits them.
        m_layout.bin_chunk_buffer.resize(m_model.buffers.size(), false);
        m_layout.image_files.resize(m_model.images.size());
    }

    [[noreturn]] void Bad(const std::string& what) const { Fail(m_label, what); }

    // Nodes must form trees: every child exists and has one parent, and no node is its
    // own ancestor. Other tools walk the hierarchy and would loop forever otherwise.
    void CheckNodeTree() const {
        const std::size_t count = m_model.nodes.size();
        // -1 marks a node without a parent, which is a root.
        std::vector<int> parent(count, -1);
        for (std::size_t n = 0; n < count; ++n)
            for (int child : m_model.nodes[n].children) {
                if (child < 0 || static_cast<std::size_t>(child) >= count)
                    Bad("node " + std::to_string(n) + " has child " + std::to_string(child) + ", which does not exist");
                // A second claim on a child fails here, whether it comes from another node or from
                // the same node listing the child twice.
                if (parent[static_cast<std::size_t>(child)] >= 0 || static_cast<std::size_t>(child) == n)
                    Bad("node " + std::to_string(child) + " has more than one parent or is its own child");
                parent[static_cast<std::size_t>(child)] = static_cast<int>(n);
            }
        // With one parent each, a cycle is a chain of parents that never reaches a root.
        std::vector<char> reaches_root(count, 0);
        for (std::size_t start = 0; start < count; ++start) {
            std::vector<std::size_t> chain;
            std::size_t n = start;
            // Climbs until it meets a root or a node already known to reach one, then marks the
            // whole chain, so later climbs stop early. With parents {1, 2, -1}, start 0 climbs
            // through 0 and 1 to the root 2, and starts 1 and 2 then stop at once.
            while (!reaches_root[n] && parent[n] >= 0) {
                chain.push_back(n);
                // More steps than there are nodes means that some node came up twice, so the
                // parents run in a circle.
                if (chain.size() > count) Bad("node " + std::to_string(start) + " is its own ancestor");
                n = static_cast<std::size_t>(parent[n]);
            }
            reaches_root[n] = 1;
            for (std::size_t c : chain) reaches_root[c] = 1;
        }
    }

    // Checks that an accessor's count elements of element_size bytes lie in its buffer.
    Span Locate(int accessor_index, std::size_t element_size, const std::string& what) const {
        const tinygltf::Accessor& a = m_model.accessors[static_cast<std::size_t>(accessor_index)];
        // A sparse accessor keeps some of its values elsewhere, which one Span can't describe.
        if (a.sparse.isSparse) Bad(what + " is sparse, which is not supported");
        if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m_model.bufferViews.size())
            Bad(what + " has no valid bufferView");
        const tinygltf::BufferView& view = m_model.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= m_model.buffers.size())
            Bad("bufferView " + std::to_string(a.bufferView) + " has no valid buffer");
        const std::size_t buffer_size = m_model.buffers[static_cast<std::size_t>(view.buffer)].data.size();
        // The offset is tested first, so that the subtraction after it can't wrap around.
        if (view.byteOffset > buffer_size || view.byteLength > buffer_size - view.byteOffset)
            Bad("bufferView " + std::to_string(a.bufferView) + " (bytes " + std::to_string(view.byteOffset) + " to " +
                std::to_string(view.byteOffset + view.byteLength) + ") runs past the end of buffer " +
                std::to_string(view.buffer) + " (" + std::to_string(buffer_size) + " bytes)");
        // A byteStride of 0 means that the view gives none, and the elements are then packed one
        // after another.
        const std::size_t stride = view.byteStride != 0 ? view.byteStride : element_size;
        if (stride < element_size) Bad(what + ": byteStride " + std::to_string(stride) + " is smaller than an element");
        if (a.byteOffset > view.byteLength) Bad(what + ": byteOffset lies past the end of its bufferView");
        const std::size_t room = view.byteLength - a.byteOffset;
        // The last element needs only its own size and not a full stride. With elements of 12
        // bytes, a stride of 16 and room for 60 bytes, (60 - 12) / 16 = 3, so four elements fit
        // and the last ends at byte 60. Testing room first keeps room - element_size from
        // wrapping, and an empty accessor passes.
        if (a.count > 0 && (room < element_size || (a.count - 1) > (room - element_size) / stride))
            Bad(what + " holds " + std::to_string(a.count) + " elements, more than its bufferView's " +
                std::to_string(view.byteLength) + " bytes can hold");
        // first is counted from the start of the buffer, so users of a Span need not look at the
        // view again.
        return Span{view.buffer, view.byteOffset + a.byteOffset, stride, a.count};
    }

    // Locate and ReadVec3 index the accessors without a check of their own and rely on this having
    // run. It returns the index so that the check can wrap the place where the index is read.
    int CheckedAccessor(int index, const std::string& what) const {
        if (index < 0 || static_cast<std::size_t>(index) >= m_model.accessors.size())
            Bad(what + " names accessor " + std::to_string(index) + ", which does not exist");
        return index;
    }

    // Returns the elements as points and gives their place in the buffer through span_out, which
    // may be null. The index must have been through CheckedAccessor.
    std::vector<Point> ReadVec3(int accessor_index, const std::string& what, Span* span_out) const {
        const tinygltf::Accessor& a = m_model.accessors[static_cast<std::size_t>(accessor_index)];
        if (a.type != TINYGLTF_TYPE_VEC3 || a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || a.normalized)
            Bad(what + " must be three unnormalised floats per element");
        // 12 is three floats of 4 bytes. It also becomes the least stride, so two elements of one
        // accessor can't overlap.
        const Span span = Locate(accessor_index, 12, what);
        const std::vector<unsigned char>& data = m_model.buffers[static_cast<std::size_t>(span.buffer)].data;
        std::vector<Point> points(span.count);
        for (std::size_t i = 0; i < span.count; ++i) {
            const std::size_t at = span.first + i * span.stride;
            const float x = ReadFloat(data, at), y = ReadFloat(data, at + 4), z = ReadFloat(data, at + 8);
            if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
                Bad(what + ", element " + std::to_string(i) + " (byte " + std::to_string(at) + " of buffer " +
                    std::to_string(span.buffer) + "): a coordinate is not finite");
            points[i] = Point{x, y, z};
        }
        if (span_out) *span_out = span;
        return points;
    }

    // A primitive's indices where its buffer holds them, read one at a time; the points in
    // order when it has none.
    struct IndexSpan {
        // Points into the model's own buffers, so an IndexSpan can't be used after Take has moved
        // them out.
        const unsigned char* data = nullptr;  // none: index i is i
        std::size_t first = 0, stride = 0, size = 0, count = 0;

        // i is not checked against count, so callers keep within it. With size 2, the bytes 34 12
        // read as 0x1234.
        std::uint32_t operator[](std::size_t i) const {
            if (!data) return static_cast<std::uint32_t>(i);
            const unsigned char* at = data + first + i * stride;
            // Little-endian whatever the machine; each size spelt out, so that it compiles to one load.
            switch (size) {
                case 1: return at[0];
                case 2: return static_cast<std::uint32_t>(at[0] | at[1] << 8);
                default:
                    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
                           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
            }
        }
    };

    // The primitive's indices, every one of them checked against the points.
    IndexSpan ReadIndices(const tinygltf::Primitive& primitive, std::size_t point_count, const std::string& what) const {
        IndexSpan indices;
        // A negative number is how the library marks a primitive without indices. Each index is
        // then its own position, below point_count by construction, and needs no check.
        if (primitive.indices < 0) {
            indices.count = point_count;
            return indices;
        }
        const int index = CheckedAccessor(primitive.indices, what + " indices");
        const tinygltf::Accessor& a = m_model.accessors[static_cast<std::size_t>(index)];
        switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: indices.size = 1; break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: indices.size = 2; break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: indices.size = 4; break;
            default: Bad(what + " indices must be unsigned bytes, shorts or ints");
        }
        if (a.type != TINYGLTF_TYPE_SCALAR) Bad(what + " indices must be scalars");
        const Span span = Locate(index, indices.size, what + " indices");
        indices.data = m_model.buffers[static_cast<std::size_t>(span.buffer)].data.data();
        indices.first = span.first;
        indices.stride = span.stride;
        indices.count = span.count;
        // Done once here, so that AddTopology can copy the indices without testing them and
        // whoever uses the faces can look up points directly.
        for (std::size_t i = 0; i < indices.count; ++i) {
            const std::uint32_t v = indices[i];
            if (v >= point_count)
                Bad(what + " indices: index " + std::to_string(i) + " is " + std::to_string(v) + ", out of range (" +
                    std::to_string(point_count) + " points)");
        }
        return indices;
    }

    // Appends one primitive's faces or lines to the object. It is called for each primitive, so an
    // object that several primitives share gathers what they all show. Points add nothing.
    void AddTopology(MeshObject& object, int mode, const IndexSpan& idx) const {
        IndexLists& polygons = object.polygons;
        IndexLists& curves = object.curves;
        // The index count bounds the faces or lines and their corners: room is made for them at once.
        const std::size_t n = idx.count;
        std::size_t lists = 0, corners = 0;
        switch (mode) {
            // These counts must match what the second switch appends. Seven indices give 2
            // triangles with 6 corners as a list, the seventh being left over, and 5 triangles
            // with 15 corners as a strip or a fan. Four indices as a line loop give one curve of 5
            // corners.
            case TINYGLTF_MODE_TRIANGLES: lists = n / 3; corners = 3 * lists; break;
            case TINYGLTF_MODE_TRIANGLE_STRIP:
            case TINYGLTF_MODE_TRIANGLE_FAN: lists = n < 3 ? 0 : n - 2; corners = 3 * lists; break;
            case TINYGLTF_MODE_LINE: lists = n / 2; corners = 2 * lists; break;
            case TINYGLTF_MODE_LINE_STRIP: lists = n < 2 ? 0 : 1; corners = lists * n; break;
            case TINYGLTF_MODE_LINE_LOOP: lists = n < 2 ? 0 : 1; corners = lists * (n + 1); break;
            default: break;
        }
        const bool lines =
            mode == TINYGLTF_MODE_LINE || mode == TINYGLTF_MODE_LINE_STRIP || mode == TINYGLTF_MODE_LINE_LOOP;
        IndexLists& target = lines ? curves : polygons;
        // Compares with the room that is left instead of adding, so the sum can't overflow. What
        // earlier primitives put in the same list counts too.
        if (corners > IndexLists::kMaxIndices - target.Indices().size())
            Bad("the primitives of " + object.name + " have more corners than a mesh can hold");
        target.Reserve(lists, corners);
        switch (mode) {
            case TINYGLTF_MODE_TRIANGLES:
                for (std::size_t i = 0; i + 2 < n; i += 3) polygons.Append({idx[i], idx[i + 1], idx[i + 2]});
                break;
            case TINYGLTF_MODE_TRIANGLE_STRIP:
                // Each second triangle of a strip runs the other way round, so its first two
                // corners are swapped to keep them all facing one way: indices 0 1 2 3 give (0, 1,
                // 2) and (2, 1, 3).
                for (std::size_t i = 0; i + 2 < n; ++i)
                    if (i % 2 == 0) polygons.Append({idx[i], idx[i + 1], idx[i + 2]});
                    else polygons.Append({idx[i + 1], idx[i], idx[i + 2]});
                break;
            case TINYGLTF_MODE_TRIANGLE_FAN:
                // All triangles share the first index: 0 1 2 3 give (0, 1, 2) and (0, 2, 3).
                for (std::size_t i = 1; i + 1 < n; ++i) polygons.Append({idx[0], idx[i], idx[i + 1]});
                break;
            case TINYGLTF_MODE_LINE:
                for (std::size_t i = 0; i + 1 < n; i += 2) curves.Append({idx[i], idx[i + 1]});
                break;
            case TINYGLTF_MODE_LINE_STRIP:
            case TINYGLTF_MODE_LINE_LOOP:
                // For a strip, corners equals n and the modulo changes nothing. For a loop of 3
                // indices, corners is 4 and the last one reads idx[0] again. Fewer than two
                // indices make no curve.
                if (n >= 2) {
                    std::vector<std::uint32_t> curve(corners);
                    for (std::size_t i = 0; i < corners; ++i) curve[i] = idx[i % n];  // a loop ends where it began
                    curves.Append(curve.data(), curve.size());
                }
                break;
            default:  // points
                break;
        }
    }

    // Makes an object the first time a POSITION accessor is met and adds later primitives with the
    // same accessor to it. Two primitives that share accessor 0 but have different triangles
    // become one object holding both sets.
    void ReadObjects() {
        // From a POSITION accessor to its object's index in m_objects.
        std::map<int, std::size_t> by_accessor;
        std::vector<std::set<std::size_t>> objects_of_mesh(m_model.meshes.size());
        for (std::size_t m = 0; m < m_model.meshes.size(); ++m) {
            const tinygltf::Mesh& mesh = m_model.meshes[m];
            for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
                const tinygltf::Primitive& primitive = mesh.primitives[p];
                if (primitive.extensions.count("KHR_draco_mesh_compression"))
                    Bad("mesh " + std::to_string(m) + " primitive " + std::to_string(p) +
                        " is Draco-compressed (KHR_draco_mesh_compression), which is not supported");
                const auto position = primitive.attributes.find("POSITION");
                // Without positions there is nothing to make an object of, so the primitive is
                // passed over.
                if (position == primitive.attributes.end()) continue;
                const std::string primitive_name = "mesh " + std::to_string(m) + " primitive " + std::to_string(p);
                const std::string what = primitive_name + " POSITION";
                const int accessor = CheckedAccessor(position->second, what);
                auto found = by_accessor.find(accessor);
                if (found == by_accessor.end()) {
                    MeshObject object;
                    // An unnamed mesh 2 gives "mesh2", and its primitive 1 "mesh2_1". An object
                    // shared by several primitives keeps the name it got from the first.
                    object.name = mesh.name.empty() ? "mesh" + std::to_string(m) : mesh.name;
                    if (p > 0) object.name += "_" + std::to_string(p);
                    Span span{};
                    object.positions = ReadVec3(accessor, what + " (accessor " + std::to_string(accessor) + ")", &span);
                    const auto normal = primitive.attributes.find("NORMAL");
                    Span normal_span{};
                    int normal_accessor = -1;
                    if (normal != primitive.attributes.end()) {
                        const std::string nwhat = "mesh " + std::to_string(m) + " primitive " + std::to_string(p) + " NORMAL";
                        normal_accessor = CheckedAccessor(normal->second, nwhat);
                        object.normals = ReadVec3(normal_accessor, nwhat, &normal_span);
                        // One index picks both the point and its normal, so the two lists must be
                        // equally long.
                        if (object.normals.size() != object.positions.size())
                            Bad(nwhat + " has " + std::to_string(object.normals.size()) + " elements, POSITION has " +
                                std::to_string(object.positions.size()));
                    }
                    // The object's index is the size before the push, so this has to stand before
                    // push_back.
                    found = by_accessor.emplace(accessor, m_objects.size()).first;
                    m_objects.push_back(std::move(object));
                    // The four lists grow together with m_objects, which keeps one index valid for
                    // them all. An object without normals gets an empty span and -1.
                    m_layout.spans.push_back(span);
                    m_layout.accessors.push_back(accessor);
                    m_layout.normal_spans.push_back(normal_span);
                    m_layout.normal_accessors.push_back(normal_accessor);
                }
                // Primitives that share the positions but not the normals leave them as read.
                const auto normal = primitive.attributes.find("NORMAL");
                // For the primitive that made the object the two are equal, and nothing changes.
                // Once the entry is -1 no checked accessor index can equal it, so a later
                // primitive can't bring it back.
                if (normal == primitive.attributes.end() || normal->second != m_layout.normal_accessors[found->second])
                    m_layout.normal_accessors[found->second] = -1;
                // A set, because several primitives of one mesh may share an object, which a node
                // should still place only once.
                objects_of_mesh[m].insert(found->second);
                // Taken only now, because the push_back above may have moved the objects.
                MeshObject& object = m_objects[found->second];
                AddTopology(object, primitive.mode, ReadIndices(primitive, object.positions.size(), primitive_name));
            }
        }
        if (m_objects.empty()) Fail(m_label, "no mesh primitive has a POSITION attribute");
        PlaceObjects(objects_of_mesh);
        // Decided after all primitives are in, since a shared object may have gathered both faces
        // and lines. Polygons win over curves, and an object with neither is a point cloud.
        for (MeshObject& object : m_objects)
            object.kind = !object.polygons.empty() ? GeometryKind::PolygonMesh
                          : !object.curves.empty() ? GeometryKind::CurveList
                                                   : GeometryKind::PointCloud;
    }

    // Each object under the global transform of the nodes that show its mesh; the names of
    // those nodes when they place it differently.
    void PlaceObjects(const std::vector<std::set<std::size_t>>& objects_of_mesh) {
        // Fails by itself for a bad scene or transform. A node the scene does not reach has no
        // matrix and is skipped below.
        const std::vector<std::optional<Matrix4>> global = NodeGlobalTransforms(m_model, m_label);
        std::vector<std::vector<std::size_t>> nodes_of_object(m_objects.size());
        for (std::size_t n = 0; n < m_model.nodes.size(); ++n) {
            const int mesh = m_model.nodes[n].mesh;
            if (!global[n] || mesh < 0) continue;
            if (static_cast<std::size_t>(mesh) >= m_model.meshes.size())
                Bad("node " + std::to_string(n) + " shows mesh " + std::to_string(mesh) + ", which does not exist");
            // Nodes are visited by rising index, so nodes[0] below is the lowest node that shows
            // the object.
            for (std::size_t o : objects_of_mesh[static_cast<std::size_t>(mesh)]) nodes_of_object[o].push_back(n);
        }
        for (std::size_t o = 0; o < m_objects.size(); ++o) {
            const std::vector<std::size_t>& nodes = nodes_of_object[o];
            // An object that no reached node shows is kept, with its transform left unset by this
            // method.
            if (nodes.empty()) continue;
            m_objects[o].transform = global[nodes[0]];
            // The matrices are compared exactly, so even a difference in the last bit counts as
            // disagreement.
            const bool agree = std::all_of(nodes.begin(), nodes.end(), [&](std::size_t n) { return *global[n] == *global[nodes[0]]; });
            if (agree) continue;
            // Lists every node that shows the object, including the one whose transform was taken.
            for (std::size_t n : nodes)
                m_objects[o].nodes_that_disagree.push_back(
                    m_model.nodes[n].name.empty() ? "node " + std::to_string(n)
                                                  : "'" + m_model.nodes[n].name + "' (node " + std::to_string(n) + ")");
        }
    }

    // How an accessor's elements lie in its view; none where it reads no buffer's bytes (no
    // valid view, or a type the library does not know).
    struct Elements {
        std::size_t size, stride, view_length;
    };
    std::optional<Elements> ElementsOf(const tinygltf::Accessor& accessor) const {
        const int component = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(accessor.componentType));
        const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type));
        if (component <= 0 || components <= 0 || accessor.bufferView < 0 ||
            static_cast<std::size_t>(accessor.bufferView) >= m_model.bufferViews.size())
            return std::nullopt;
        const std::size_t size = static_cast<std::size_t>(component) * static_cast<std::size_t>(components);
        const tinygltf::BufferView& view = m_model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
        // The same packing rule as in Locate, but without its bounds checks, as this may be an
        // accessor that nothing here reads. Callers therefore stop at view_length themselves.
        return Elements{size, view.byteStride != 0 ? view.byteStride : size, view.byteLength};
    }

    // Writing replaces the bytes of the POSITION elements; data that any other accessor,
    // sparse storage or image reads from those bytes would change with them.
    void CheckPositionBytesAreUnshared() const {
        // Per buffer: for each byte, whether a position writes it; and where those bytes lie, so
        // that what lies elsewhere is passed over at once.
        struct Written {
            std::vector<bool> bytes;
            // Start as an empty range, so that the first position sets both ends through min and
            // max.
            std::size_t low = SIZE_MAX, high = 0;
        };
        std::map<int, Written> written;
        for (std::size_t o = 0; o < m_layout.spans.size(); ++o) {
            const Span& s = m_layout.spans[o];
            Written& w = written[s.buffer];
            // Positions in the same buffer share one map; resizing to the same size again keeps
            // the bytes already marked.
            w.bytes.resize(m_model.buffers[static_cast<std::size_t>(s.buffer)].data.size(), false);
            for (std::size_t i = 0; i < s.count; ++i)
                for (std::size_t k = 0; k < 12; ++k) {
                    // auto is here the proxy that vector<bool> gives for one bit, so assigning to
                    // it below changes the vector.
                    auto byte = w.bytes[s.first + i * s.stride + k];
                    // Distinct accessors may still overlap: one from byte 0 and another from byte
                    // 6 would both write bytes 6 to 11.
                    if (byte) Bad("the POSITION of " + m_objects[o].name + " shares bytes with another POSITION");
                    byte = true;
                }
            // Without elements, count - 1 below would wrap around.
            if (s.count == 0) continue;
            w.low = std::min(w.low, s.first);
            // high is one past the last byte written: first 100, count 3 and stride 16 give 100 +
            // 32 + 12 = 144.
            w.high = std::max(w.high, s.first + (s.count - 1) * s.stride + 12);
        }
        // True when bytes [first, first + length) of the view's buffer hold a position.
        auto shares = [&](int view_index, std::size_t first, std::size_t length) {
            // A missing view, -1 in the model, shares nothing. Callers can thus pass the view of
            // an image or of sparse storage without testing it.
            if (view_index < 0 || static_cast<std::size_t>(view_index) >= m_model.bufferViews.size()) return false;
            const tinygltf::BufferView& view = m_model.bufferViews[static_cast<std::size_t>(view_index)];
            const auto found = written.find(view.buffer);
            if (found == written.end()) return false;
            const Written& w = found->second;
            // Also keeps the subtraction below from wrapping, and refuses a start that lies past
            // the buffer.
            if (view.byteOffset >= w.bytes.size() || first >= view.byteLength) return false;
            const std::size_t start = view.byteOffset + first;
            // A length of SIZE_MAX means up to the end of the view. It is cut down before it is
            // added, so the sum can't overflow: a view of 100 bytes at offset 40 with first 20
            // runs from 60 to at most 140.
            const std::size_t end = std::min(start + std::min(length, view.byteLength - first), w.high);
            for (std::size_t b = std::max(start, w.low); b < end && b < w.bytes.size(); ++b)
                if (w.bytes[b]) return true;
            return false;
        };
        std::vector<char> is_position(m_model.accessors.size(), 0);
        for (const int a : m_layout.accessors) is_position[static_cast<std::size_t>(a)] = 1;
        for (std::size_t a = 0; a < m_model.accessors.size(); ++a) {
            const tinygltf::Accessor& accessor = m_model.accessors[a];
            const std::string what = "accessor " + std::to_string(a);
            // Stands before the ElementsOf test because an accessor can have sparse data without a
            // bufferView of its own. The whole rest of each view is tested, which may refuse more
            // than the sparse data itself covers.
            if (accessor.sparse.isSparse &&
                (shares(accessor.sparse.indices.bufferView, accessor.sparse.indices.byteOffset, SIZE_MAX) ||
                 shares(accessor.sparse.values.bufferView, accessor.sparse.values.byteOffset, SIZE_MAX)))
                Bad(what + " keeps sparse data in the bytes of a POSITION");
            // A position would find its own bytes here; overlaps between positions were refused
            // above.
            if (is_position[a]) continue;
            const std::optional<Elements> elements = ElementsOf(accessor);
            if (!elements) continue;
            const auto [size, stride, view_length] = *elements;
            // Its elements all lie in the view from its offset on: none is checked when no position lies there.
            if (!shares(accessor.bufferView, accessor.byteOffset, SIZE_MAX)) continue;
            // Tested one element at a time, since interleaved data lies between the positions
            // without sharing a byte. With a stride of 24, positions in bytes 0 to 11 and normals
            // in bytes 12 to 23 cover the same stretch and still pass.
            for (std::size_t i = 0; i < accessor.count && accessor.byteOffset + i * stride < view_length; ++i)
                if (shares(accessor.bufferView, accessor.byteOffset + i * stride, size))
                    Bad(what + " reads bytes of a POSITION, which writing would change");
        }
        // An image takes up its whole view, so a single shared byte is enough.
        for (std::size_t i = 0; i < m_model.images.size(); ++i)
            if (shares(m_model.images[i].bufferView, 0, SIZE_MAX)) Bad("image " + std::to_string(i) + " lies in the bytes of a POSITION");
    }

    // Normals follow the surface where writing them changes nothing else: each object's
    // NORMAL is its own, and no other accessor, sparse data or image reads its bytes.
    void PlanNormals() {
        std::map<int, std::vector<int>> owner;  // buffer -> per byte: the object whose NORMAL writes it, or -1
        for (std::size_t o = 0; o < m_objects.size(); ++o) {
            // Without faces there is no surface for the normals to follow.
            if (m_layout.normal_accessors[o] < 0 || m_objects[o].polygons.empty()) continue;
            const Span& s = m_layout.normal_spans[o];
            std::vector<int>& bytes = owner[s.buffer];
            bytes.resize(m_model.buffers[static_cast<std::size_t>(s.buffer)].data.size(), -1);
            // Locate has already found these bytes inside the buffer, so they need no check.
            for (std::size_t i = 0; i < s.count; ++i)
                for (std::size_t k = 0; k < 12; ++k) {
                    int& byte = bytes[s.first + i * s.stride + k];
                    // Both objects lose their normals. If objects 0 and 1 name the same NORMAL
                    // accessor, object 1 finds byte 0 owned by 0, and both entries become -1. The
                    // loop goes on, so the bytes stay claimed and a third object that uses them is
                    // caught as well.
                    if (byte >= 0 && byte != static_cast<int>(o)) {
                        m_layout.normal_accessors[static_cast<std::size_t>(byte)] = -1;
                        m_layout.normal_accessors[o] = -1;
                    }
                    byte = static_cast<int>(o);
                }
        }
        // Comes before the early return, so that groups has an entry for each object even when no
        // normal is to be rewritten.
        m_layout.groups.resize(m_objects.size());
        if (owner.empty()) return;  // no normal to follow the surface
        // Drops the NORMAL of every object whose bytes [first, first + length) of the view's buffer hold.
        auto drop = [&](int view_index, std::size_t first, std::size_t length) {
            if (view_index < 0 || static_cast<std::size_t>(view_index) >= m_model.bufferViews.size()) return;
            const tinygltf::BufferView& view = m_model.bufferViews[static_cast<std::size_t>(view_index)];
            const auto found = owner.find(view.buffer);
            if (found == owner.end() || view.byteOffset >= found->second.size() || first >= view.byteLength) return;
            const std::size_t start = view.byteOffset + first;
            const std::size_t end = start + std::min(length, view.byteLength - first);
            for (std::size_t b = start; b < end && b < found->second.size(); ++b)
                if (found->second[b] >= 0) m_layout.normal_accessors[static_cast<std::size_t>(found->second[b])] = -1;
        };
        for (std::size_t a = 0; a < m_model.accessors.size(); ++a) {
            const tinygltf::Accessor& accessor = m_model.accessors[a];
            if (accessor.sparse.isSparse) {
                drop(accessor.sparse.indices.bufferView, accessor.sparse.indices.byteOffset, SIZE_MAX);
                drop(accessor.sparse.values.bufferView, accessor.sparse.values.byteOffset, SIZE_MAX);
            }
            // An accessor still listed as a NORMAL would drop itself by finding its own bytes. One
            // whose entries have all become -1 is tested like any other, and can drop a NORMAL
            // that it overlaps.
            if (std::find(m_layout.normal_accessors.begin(), m_layout.normal_accessors.end(), static_cast<int>(a)) !=
                m_layout.normal_accessors.end())
                continue;
            const std::optional<Elements> elements = ElementsOf(accessor);
            if (!elements) continue;
            const auto [size, stride, view_length] = *elements;
            // One element at a time, so that data interleaved with the normals doesn't drop them.
            // view_length ends the loop for a count that is larger than the view can hold.
            for (std::size_t i = 0; i < accessor.count && accessor.byteOffset + i * stride < view_length; ++i)
                drop(accessor.bufferView, accessor.byteOffset + i * stride, size);
        }
        for (const tinygltf::Image& image : m_model.images) drop(image.bufferView, 0, SIZE_MAX);
        for (std::size_t o = 0; o < m_objects.size(); ++o) {
            if (m_layout.normal_accessors[o] < 0 || m_objects[o].polygons.empty()) continue;
            // Comes last, since any step above may still drop a NORMAL. The groups are made from
            // the points, normals and corners as read; for every other object the entry stays
            // empty.
            m_layout.groups[o].emplace(m_objects[o].positions, m_objects[o].normals, m_objects[o].polygons.Indices());
        }
    }

    gltf::Layout m_layout;  // all but the buffers' data, which the model holds until Take
    std::string m_label;
    OutsidePaths m_outside;
    tinygltf::Model m_model;
    std::vector<MeshObject> m_objects;
    std::vector<std::filesystem::path> m_side_files;
};

}  // namespace

// The reader is a temporary: Take moves the results out of it, and what is left of the model goes
// with it at the end of the statement.
GltfRead ReadGltf(std::string bytes, const std::filesystem::path& path, bool binary, OutsidePaths outside) {
    return GltfReader(std::move(bytes), path, binary, outside).Take();
}

}  // namespace vorrel::mesh
