/*
 * Decodes a PLY file held in memory into a mesh object, along with the layout that a writer needs
 * to put new coordinates back in place. The header becomes a table of elements and properties plus
 * the offset where the body starts; the body is then read element by element in the table's order,
 * and the object is built from what was gathered. ASCII bodies go through a cursor that counts
 * lines, binary ones through a byte position, with quicker paths for fixed-size vertices and for
 * plain face lists. A fault of the body's layout ends the reading at once, while a bad face is
 * held back until the body has been read through.
 */
#include "ply_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "mesh_error.h"
#include "number_text.h"
#include "parallel_parts.h"
#include "text_lines.h"

namespace vorrel::mesh {
namespace {

using ply::CoordinatePlace;
using ply::Encoding;
using ply::HostIsLittleEndian;
using ply::IsFloat;
using ply::SizeOf;
using ply::Type;

// Far beyond any real file, and low enough that a header of made-up elements or
// properties is refused at once instead of being read and checked at length.
constexpr std::size_t kMaxElements = 1024;
// Checked for each element separately, not for the header as a whole.
constexpr std::size_t kMaxProperties = 4096;

// Both families of names are taken, so `uchar` and `uint8` give the same type. An unknown name
// gives nullopt, which lets the caller name the header line at fault.
std::optional<Type> TypeNamed(std::string_view name) {
    static const std::pair<std::string_view, Type> names[] = {
        {"char", Type::Int8},     {"int8", Type::Int8},       {"uchar", Type::UInt8},    {"uint8", Type::UInt8},
        {"short", Type::Int16},   {"int16", Type::Int16},     {"ushort", Type::UInt16},  {"uint16", Type::UInt16},
        {"int", Type::Int32},     {"int32", Type::Int32},     {"uint", Type::UInt32},    {"uint32", Type::UInt32},
        {"float", Type::Float32}, {"float32", Type::Float32}, {"double", Type::Float64}, {"float64", Type::Float64}};
    for (const auto& [n, t] : names)
        if (n == name) return t;
    return std::nullopt;
}

struct Property {
    std::string name;
    Type type = Type::Float32;
    bool list = false;
    Type count_type = Type::UInt8;
    std::size_t line_end = 0;  // where the header line after its own starts
};

struct Element {
    std::string name;
    // As the header declares it. CheckFits holds it against the file's size before memory is
    // reserved for the element's records.
    std::uint64_t count = 0;
    // The line number that faults of the element as a whole are told with, even those found later
    // in the body.
    std::size_t header_line = 0;
    std::vector<Property> properties;

    // The fewest bytes (binary) one record can take.
    std::size_t MinimumBinarySize() const {
        // A list counts as its count value alone, since it may be empty: `list uchar int` adds 1
        // byte. Three floats and three uchars make 15.
        std::size_t size = 0;
        for (const Property& p : properties) size += p.list ? SizeOf(p.count_type) : SizeOf(p.type);
        return size;
    }
};

// All the work is done in the constructor, so an object that exists has read its file to the end.
// Take moves the results out and is meant to be called once.
class PlyReader {
public:
    PlyReader(std::string bytes, std::string label, unsigned threads)
        : m_label(std::move(label)), m_threads(threads == 0 ? 1 : threads) {
        // The bytes go in first because both parsers read them from m_layout. They are not changed
        // afterwards: the header's tokens and the cursor refer to them, and the recorded offsets
        // count from their start.
        m_layout.bytes = std::move(bytes);
        ParseHeader();
        ParseBody();
        BuildObject();
    }

    // What was read: the layout for writing, the object and its smoothing groups.
    PlyRead Take() { return PlyRead{std::move(m_layout), std::move(m_object), std::move(m_groups)}; }

private:
    // --- header -------------------------------------------------------------------------------
    void ParseHeader() {
        if (m_layout.bytes.compare(0, 4, "ply\n") != 0 && m_layout.bytes.compare(0, 4, "ply\r") != 0)
            FailAtLine(m_label, 1, "not a PLY file (it must start with the line \"ply\")");
        // A header of lines that end in '\r' alone ends there too: a binary body may begin with '\n'.
        const bool cr_alone = m_layout.bytes.compare(0, 5, "ply\r\n") != 0 && m_layout.bytes.compare(0, 4, "ply\r") == 0;
        const std::string_view bytes(m_layout.bytes);
        std::size_t start = 0;
        std::size_t number = 0;
        std::size_t newline = 0;
        bool have_format = false;
        std::vector<Token> t;
        // Names seen in the current element: a linear check for a header of any length.
        std::unordered_set<std::string> names;
        for (;;) {
            ++number;
            // Also met by a file that ends right after a line end with no end_header yet; the
            // number is then that of the line after the last.
            if (start >= bytes.size()) FailAtLine(m_label, number, "the header has no end_header line");
            const std::size_t end = LineEnd(bytes, start, newline);
            // A line that reaches the end of the file has no line end of its own, so even
            // `end_header` is refused here: without its line end the body has no defined start.
            if (end == bytes.size()) FailAtLine(m_label, number, "the header has no end_header line");
            const std::string_view line = bytes.substr(start, end - start);
            start = cr_alone ? end + 1 : NextLineStart(bytes, end);
            if (number == 1) continue;
            SplitTokens(line, 0, '\0', t);
            if (t.empty()) continue;
            const std::string_view keyword = t[0].text;
            if (keyword == "end_header") break;
            if (keyword == "comment" || keyword == "obj_info") continue;
            if (keyword == "format") {
                if (t.size() != 3 || t[2].text != "1.0") FailAtLine(m_label, number, "expected \"format <encoding> 1.0\"");
                if (t[1].text == "ascii") m_layout.encoding = Encoding::Ascii;
                else if (t[1].text == "binary_little_endian") m_layout.encoding = Encoding::LittleEndian;
                else if (t[1].text == "binary_big_endian") m_layout.encoding = Encoding::BigEndian;
                else FailAtLine(m_label, number, "unknown format '" + std::string(t[1].text) + "'");
                have_format = true;
            } else if (keyword == "element") {
                const std::optional<std::int64_t> count = t.size() == 3 ? ParseInteger(t[2].text) : std::nullopt;
                if (!count || *count < 0) FailAtLine(m_label, number, "expected \"element <name> <count>\"");
                // Tested before the element is added: the 1024th is taken and the 1025th refused.
                if (m_elements.size() == kMaxElements)
                    FailAtLine(m_label, number, "more than " + std::to_string(kMaxElements) + " elements");
                m_elements.push_back(Element{std::string(t[1].text), static_cast<std::uint64_t>(*count), number, {}});
                // Names have to be unique within one element only; `x` may appear again in the
                // next one.
                names.clear();
            } else if (keyword == "property") {
                if (m_elements.empty()) FailAtLine(m_label, number, "a property before any element");
                Property property = ReadProperty(t, number);
                // start has already moved past this line, so it is the offset at which a further
                // property line could be inserted after this one.
                property.line_end = start;
                // Which of two same-named properties a reader takes is anyone's guess, and the
                // writer must rewrite the one that was read.
                if (!names.insert(property.name).second)
                    FailAtLine(m_label, number, "property '" + property.name + "' appears twice in element '" +
                                                    m_elements.back().name + "'");
                if (m_elements.back().properties.size() == kMaxProperties)
                    FailAtLine(m_label, number, "element '" + m_elements.back().name + "' has more than " +
                                                    std::to_string(kMaxProperties) + " properties");
                m_elements.back().properties.push_back(std::move(property));
            } else {
                FailAtLine(m_label, number, "unknown header line '" + std::string(keyword) + "'");
            }
        }
        // The encoding defaults to ASCII, so without this check a file lacking the line would have
        // its body read as text.
        if (!have_format) FailAtLine(m_label, number, "the header has no format line");
        // start is just past the line end of `end_header`, which is the first byte of a binary
        // body. The line number is kept for messages about an ASCII body.
        m_body = start;
        m_body_line = number + 1;
    }

    Property ReadProperty(const std::vector<Token>& t, std::size_t line) const {
        Property p;
        if (t.size() == 5 && t[1].text == "list") {
            // Only the types are judged here. A list of floats is legal in the header and is
            // refused later, and only if it turns out to hold a face's or a strip's indices.
            const std::optional<Type> count = TypeNamed(t[2].text), item = TypeNamed(t[3].text);
            if (!count || !item) FailAtLine(m_label, line, "unknown type in list property");
            // List counts are read from an integer field that values of a float type leave at 0,
            // so a float count would make every list look empty.
            if (IsFloat(*count)) FailAtLine(m_label, line, "a list count must have an integer type");
            p = Property{std::string(t[4].text), *item, true, *count};
        } else if (t.size() == 3) {
            const std::optional<Type> type = TypeNamed(t[1].text);
            if (!type) FailAtLine(m_label, line, "unknown property type '" + std::string(t[1].text) + "'");
            p = Property{std::string(t[2].text), *type, false, Type::UInt8};
        } else {
            FailAtLine(m_label, line, "expected \"property <type> <name>\" or \"property list <type> <type> <name>\"");
        }
        return p;
    }

    // --- body ---------------------------------------------------------------------------------
    // A scalar read from the body, with where it was (for coordinates and messages).
    struct Value {
        double number;
        // Stays 0 for the float types; number is filled in for every type. Counts and indices are
        // taken from here, coordinates and normals from number.
        std::int64_t integer;
        // Offset and length of the value in the file's bytes: the token in ASCII, the type's size
        // in binary. They become the CoordinatePlace that the writer rewrites.
        std::size_t offset;
        std::size_t length;
    };

    // ASCII tokens one after another across lines, counting lines for messages.
    class AsciiCursor {
    public:
        // Keeps references to the bytes and the label, so both have to outlive the cursor and the
        // bytes must not change while it is in use.
        AsciiCursor(const std::string& bytes, std::size_t start, std::size_t line, const std::string& label)
            : m_bytes(bytes), m_pos(start), m_line(line), m_label(label) {}

        std::size_t LineNumber() const { return m_line; }
        std::size_t Position() const { return m_pos; }

        // Moves to the next token and counts the lines passed. The `\r` of a `\r\n` pair is
        // skipped without counting, as the `\n` counts for both; a `\r` on its own counts as a
        // line end. So "1\r\n2" and "1\r2" both put the 2 one line further down.
        void SkipBlanks() {
            for (; m_pos < m_bytes.size(); ++m_pos) {
                const char c = m_bytes[m_pos];
                const bool cr_alone = c == '\r' && (m_pos + 1 == m_bytes.size() || m_bytes[m_pos + 1] != '\n');
                if (c == '\n' || cr_alone) ++m_line;
                else if (c != ' ' && c != '\t' && c != '\r') break;
            }
        }

        // Reads one token as the type given. The blanks go first, so the token has at least one
        // character and m_line is the line it stands on when a message is needed.
        Value Read(Type type, const char* what) {
            SkipBlanks();
            if (m_pos >= m_bytes.size())
                FailAtLine(m_label, m_line, std::string("the file ends early, while reading ") + what);
            const std::size_t begin = m_pos;
            while (m_pos < m_bytes.size() && m_bytes[m_pos] != ' ' && m_bytes[m_pos] != '\t' && m_bytes[m_pos] != '\r' &&
                   m_bytes[m_pos] != '\n')
                ++m_pos;
            const std::string_view text(m_bytes.data() + begin, m_pos - begin);
            Value v{0.0, 0, begin, text.size()};
            if (type == Type::Float32) {
                float f = 0.0f;
                // Read as float directly: parsing as double and then narrowing could round twice.
                const std::optional<double> probe = ParseDouble(text);
                if (!probe) Bad(text, what);
                // from_chars accepts no leading plus sign, so "+1.5" is passed on as "1.5".
                const std::string_view digits = !text.empty() && text.front() == '+' ? text.substr(1) : text;
                const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), f);
                // Beyond a float's range: the infinity or the zero that the double reading
                // rounds to, with its sign (the vertex check then refuses an infinity).
                if (read.ec == std::errc::result_out_of_range) {
                    // On this error from_chars leaves f as it was, so the double decides: 1e39
                    // becomes infinity, 1e-50 becomes 0, and -1e-50 becomes -0.
                    const float magnitude = std::fabs(*probe) > 1.0 ? std::numeric_limits<float>::infinity() : 0.0f;
                    f = std::signbit(*probe) ? -magnitude : magnitude;
                }
                v.number = f;
            } else if (type == Type::Float64) {
                const std::optional<double> d = ParseDouble(text);
                if (!d) Bad(text, what);
                v.number = *d;
            } else {
                const std::optional<std::int64_t> i = ParseInteger(text);
                // Text can hold a number that its declared type cannot, such as 300 for a uchar;
                // it is refused, not wrapped to 44.
                if (!i || !InRange(*i, type)) Bad(text, what);
                v.integer = *i;
                v.number = static_cast<double>(*i);
            }
            return v;
        }

    private:
        [[noreturn]] void Bad(std::string_view text, const char* what) const {
            FailAtLine(m_label, m_line, "'" + std::string(text) + "' is not a valid " + what);
        }

        const std::string& m_bytes;
        std::size_t m_pos;
        std::size_t m_line;
        const std::string& m_label;
    };

    // Needed for ASCII only: a binary value has its type's width already. The float types reach
    // the default, which sets no bound.
    static bool InRange(std::int64_t i, Type t) {
        switch (t) {
            case Type::Int8: return i >= -128 && i <= 127;
            case Type::UInt8: return i >= 0 && i <= 255;
            case Type::Int16: return i >= -32768 && i <= 32767;
            case Type::UInt16: return i >= 0 && i <= 65535;
            case Type::Int32: return i >= INT32_MIN && i <= INT32_MAX;
            case Type::UInt32: return i >= 0 && i <= static_cast<std::int64_t>(UINT32_MAX);
            default: return true;
        }
    }

    // Reads one value at pos and moves pos past it. pos never exceeds the size of the bytes, so
    // the subtraction in the check cannot wrap around.
    Value ReadBinary(std::size_t& pos, Type type, const char* what) const {
        const std::size_t size = SizeOf(type);
        if (m_layout.bytes.size() - pos < size)
            FailAtByte(m_label, pos, std::string("the file ends early, while reading ") + what);
        unsigned char raw[8];
        std::memcpy(raw, m_layout.bytes.data() + pos, size);
        // True when the host's byte order and the file's differ. On a little-endian host the
        // big-endian bytes 00 00 00 07 are turned into 07 00 00 00 and read as 7. The same test
        // recurs in the other binary readers here.
        if (!HostIsLittleEndian() != (m_layout.encoding == Encoding::BigEndian))
            for (std::size_t k = 0; k < size / 2; ++k) std::swap(raw[k], raw[size - 1 - k]);
        Value v{0.0, 0, pos, size};
        pos += size;
        switch (type) {
            case Type::Int8: { std::int8_t x; std::memcpy(&x, raw, 1); v.integer = x; break; }
            case Type::UInt8: { std::uint8_t x; std::memcpy(&x, raw, 1); v.integer = x; break; }
            case Type::Int16: { std::int16_t x; std::memcpy(&x, raw, 2); v.integer = x; break; }
            case Type::UInt16: { std::uint16_t x; std::memcpy(&x, raw, 2); v.integer = x; break; }
            case Type::Int32: { std::int32_t x; std::memcpy(&x, raw, 4); v.integer = x; break; }
            case Type::UInt32: { std::uint32_t x; std::memcpy(&x, raw, 4); v.integer = x; break; }
            case Type::Float32: { float x; std::memcpy(&x, raw, 4); v.number = x; return v; }
            case Type::Float64: { double x; std::memcpy(&x, raw, 8); v.number = x; return v; }
        }
        // Exact, since a double holds every integer of up to 32 bits.
        v.number = static_cast<double>(v.integer);
        return v;
    }

    // Weighs an element's declared count against the bytes left from its start, before anything is
    // reserved for it. An element without properties passes with any count, as its records take no
    // bytes; callers have to deal with that case before they reserve by count.
    void CheckFits(const Element& e, std::size_t pos) const {
        const std::size_t remaining = m_layout.bytes.size() - pos;
        if (m_layout.encoding == Encoding::Ascii) {
            // Each value takes at least one character and one separator.
            const std::uint64_t per_record = 2 * e.properties.size();
            // The 1 added stands for the separator that the last value may lack. Two properties
            // take 4 per record, so the 7 bytes of "1 2\n3 4" allow (7 + 1) / 4 = 2 records.
            if (per_record > 0 && e.count > (remaining + 1) / per_record)
                FailAtLine(m_label, e.header_line, "element '" + e.name + "' declares " + std::to_string(e.count) +
                                                       " records, more than the " + std::to_string(remaining) +
                                                       " bytes after the header can hold");
        } else {
            const std::size_t minimum = e.MinimumBinarySize();
            // Divides instead of multiplying, so that a huge declared count cannot overflow the
            // comparison: 100 bytes at 15 each allow 6 records.
            if (minimum > 0 && e.count > remaining / minimum)
                FailAtLine(m_label, e.header_line, "element '" + e.name + "' declares " + std::to_string(e.count) +
                                                       " records of at least " + std::to_string(minimum) +
                                                       " bytes, but only " + std::to_string(remaining) +
                                                       " bytes follow the header");
        }
    }

    // The first vertex element's count, which faces are checked against as they are read.
    std::uint64_t DeclaredVertices() const {
        // Taken from the header, so a face element that stands before the vertices in the file can
        // be checked as well.
        for (const Element& e : m_elements)
            if (e.name == "vertex") return e.count;
        return 0;
    }

    void ParseBody() {
        AsciiCursor ascii(m_layout.bytes, m_body, m_body_line, m_label);
        // Two positions, of which one is in use: the cursor moves in an ASCII file, pos in a
        // binary one. The other keeps its starting value.
        std::size_t pos = m_body;
        bool seen_vertex = false;
        m_declared_vertices = DeclaredVertices();
        std::vector<std::int64_t> corners;  // one record's, reused
        for (const Element& e : m_elements) {
            // Only the first `vertex` element gives the points. A second one is read past like any
            // other element.
            const bool vertex = e.name == "vertex" && !seen_vertex;
            // A `tristrips` element without an index list is not taken as a surface; its records
            // are read past.
            const bool strips = e.name == "tristrips" && HasIndexList(e);
            const bool face = e.name == "face" || strips;
            if (!vertex && !face && HasIndexList(e))
                FailAtLine(m_label, e.header_line, "element '" + e.name +
                                                       "' lists vertex indices, which is not supported (only 'face' "
                                                       "and 'tristrips' elements are read as surfaces)");
            // Done per element, from where the previous one ended, so the bytes that earlier
            // elements took no longer count as room.
            if (m_layout.encoding == Encoding::Ascii) CheckFits(e, ascii.Position());
            else CheckFits(e, pos);
            const bool fixed_size = std::none_of(e.properties.begin(), e.properties.end(), [](const Property& p) { return p.list; });
            if (vertex) {
                seen_vertex = true;
                // Has to come before the reserves and the reading: it sets m_has_normals, the
                // property numbers and the types that they rely on.
                PrepareVertexElement(e);
                // CheckFits has bounded the count by the file's size: no list grows by doubling.
                m_positions.reserve(e.count);
                if (m_has_normals) m_normals.reserve(e.count);
                // Without lists each record has the same size, so no place needs to be stored per
                // value. An ASCII file, or binary vertices with a list among them, goes on to the
                // general loop and fills places and normal_places.
                if (m_layout.encoding != Encoding::Ascii && fixed_size) {
                    ReadFixedVertices(e, pos);
                    continue;
                }
                m_layout.places.reserve(3 * e.count);
                if (m_has_normals) m_layout.normal_places.reserve(3 * e.count);
            }
            // Also keeps such an element away from the reserves below: CheckFits lets its count
            // through unchecked, and there is nothing to read for it.
            if (e.properties.empty()) continue;
            const bool index_list = face && HasIndexList(e);
            if (face && !strips) {
                // Most faces have 3 or 4 corners.
                m_faces.sizes.reserve(m_faces.sizes.size() + e.count);
                m_faces.corners.reserve(m_faces.corners.size() + 4 * e.count);
            }
            // The loop below is left with ASCII elements of every kind and with binary vertices
            // that contain a list.
            if (m_layout.encoding != Encoding::Ascii && !vertex) {
                ReadBinaryRecords(e, pos, face, strips, corners);
                continue;
            }
            for (std::uint64_t r = 0; r < e.count; ++r) {
                std::array<Value, 3> xyz{}, normal{};
                corners.clear();
                if (m_layout.encoding == Encoding::Ascii) ascii.SkipBlanks();
                // Taken after the blanks are skipped, so it is the line where the record's first
                // value stands and not the end of the line before.
                const std::size_t record_line = ascii.LineNumber();
                const std::size_t record_offset = pos;
                for (std::size_t k = 0; k < e.properties.size(); ++k) {
                    const Property& p = e.properties[k];
                    // One reader for both encodings; it moves the cursor or pos, whichever the
                    // file uses.
                    auto read = [&](Type t, const char* what) {
                        return m_layout.encoding == Encoding::Ascii ? ascii.Read(t, what) : ReadBinary(pos, t, what);
                    };
                    if (p.list) {
                        const Value count = read(p.count_type, "list count");
                        if (count.integer < 0) FailHere(record_line, record_offset, "a negative list count");
                        // Each ASCII value takes a character and a separator at least.
                        const std::size_t left = m_layout.encoding == Encoding::Ascii
                                                     ? (m_layout.bytes.size() - ascii.Position() + 1) / 2
                                                     : (m_layout.bytes.size() - pos) / SizeOf(p.type);
                        if (static_cast<std::uint64_t>(count.integer) > left)
                            FailAtByte(m_label, count.offset, "a list of " + std::to_string(count.integer) +
                                                                  " values runs past the end of the file");
                        const bool indices = face && IsIndexList(p);
                        if (indices && IsFloat(p.type))
                            FailAtLine(m_label, e.header_line, std::string(strips ? "strip" : "face") + " indices must be integers");
                        if (m_layout.encoding != Encoding::Ascii) {
                            // The list fits, as checked above: no value of it needs a check of its own.
                            if (indices) ReadBinaryIntegers(pos, p.type, static_cast<std::size_t>(count.integer), corners);
                            else pos += static_cast<std::size_t>(count.integer) * SizeOf(p.type);
                            continue;
                        }
                        for (std::int64_t i = 0; i < count.integer; ++i) {
                            // Read even when the list is not kept, since in ASCII the end of the
                            // list is found only by going through its tokens, and a malformed one
                            // is still a fault.
                            const Value item = read(p.type, "list value");
                            if (indices) corners.push_back(item.integer);
                        }
                    } else {
                        const Value v = read(p.type, "property value");
                        if (vertex) {
                            // Matched by property number, so x, y and z may stand in any order and
                            // with other properties between them.
                            if (static_cast<int>(k) == m_layout.xyz[0]) xyz[0] = v;
                            if (static_cast<int>(k) == m_layout.xyz[1]) xyz[1] = v;
                            if (static_cast<int>(k) == m_layout.xyz[2]) xyz[2] = v;
                            // A normal the file lacks has the number -1, which no property
                            // matches, so its value stays zero.
                            for (int c = 0; c < 3; ++c)
                                if (static_cast<int>(k) == m_layout.normal[c]) normal[c] = v;
                        }
                    }
                }
                if (vertex) AddVertex(xyz, normal, record_line, record_offset);
                // Strips are only collected here and become triangles after the whole body, so
                // that their triangles follow all the faces whatever the order of the elements. A
                // face element without an index list adds no face.
                if (strips) m_strips.push_back(Face{corners, record_line, record_offset});
                else if (face && index_list) AddFace(m_faces, corners, record_line, record_offset);
            }
        }
        // Looked at after the body, so a malformed element is told before the missing vertices
        // are.
        if (!seen_vertex) Fail(m_label, "no vertex element");
        // A bad face is told only once the whole body has been read, as a fault of the body comes first.
        if (m_faces.fault) FailHere(m_faces.fault->line, m_faces.fault->offset, m_faces.fault->what);
        // Runs once all vertices are read, because the strips' indices are checked against
        // m_positions and a strip may stand before the vertices.
        for (std::size_t s = 0; s < m_strips.size(); ++s) AddStripTriangles(m_strips[s], s);
    }

    // The records of a binary element that is not the vertices: only their index lists are
    // kept, and each is checked as the general reading would check it, in the same order.
    // Faces are read in parts when there are threads for them: a first pass finds where
    // each part starts and how many corners it has (and meets every fault of the layout, as
    // the reading from the top would), then the parts put their corners straight into their
    // places among all the faces', each face still numbered in the file.
    void ReadBinaryRecords(const Element& e, std::size_t& pos, bool face, bool strips, std::vector<std::int64_t>& corners) {
        const bool index_list = face && !strips && HasIndexList(e);
        // Only faces are worth splitting; strips and other elements get one part. There are never
        // more parts than records, so each part has at least one. A count of 0 gives 0 parts and
        // takes the paths for a single part, where the loops do nothing.
        const std::size_t parts = index_list ? static_cast<std::size_t>(std::min<std::uint64_t>(m_threads, e.count)) : 1;
        bool has_indices = false;
        // The shortcut needs an integer list as the record's only property. A list of floats is
        // left to the path below, which refuses it.
        if (parts <= 1 && index_list && e.properties.size() == 1 && !IsFloat(e.properties[0].type)) {
            for (std::uint64_t r = 0; r < e.count; ++r) pos = AddIndexListFace(e.properties[0], pos);
            return;
        }
        if (parts <= 1) {
            for (std::uint64_t r = 0; r < e.count; ++r) {
                const std::size_t record_offset = pos;
                corners.clear();
                // corners is one buffer reused for each record. It is cleared first because the
                // record's indices are appended to it.
                pos = ReadBinaryRecord(e, pos, face, strips, &corners, has_indices);
                if (!face || !has_indices) continue;
                if (strips) m_strips.push_back(Face{corners, 0, record_offset});
                else AddFace(m_faces, corners, 0, record_offset);
            }
            return;
        }
        std::vector<std::size_t> starts, corner_starts;
        std::size_t corner_count = m_faces.corners.size();
        for (std::uint64_t r = 0; r < e.count; ++r) {
            // Part p starts at count * p / parts: 10 records in 4 parts start at 0, 2, 5 and 7.
            // The parts below compute their ranges with the same formula, and the two have to
            // agree, or a part would read from the wrong byte.
            if (r == e.count * starts.size() / parts) {
                starts.push_back(pos);
                corner_starts.push_back(corner_count);
            }
            std::size_t count = 0;
            pos = ReadBinaryRecord(e, pos, face, strips, nullptr, has_indices, &count);
            corner_count += count;
        }
        // Tested on the total, earlier face elements included, before the memory for it is taken.
        if (corner_count > IndexLists::kMaxIndices)
            FailAtLine(m_label, e.header_line, "more face corners than a mesh can hold");
        const std::size_t first_face = m_faces.sizes.size();
        // Both arrays get their final size before the threads start, so nothing reallocates while
        // they write. Each part fills its own stretch, which is why no lock is needed.
        m_faces.sizes.resize(first_face + e.count);
        m_faces.corners.resize(corner_count);
        std::vector<std::optional<FaceFault>> faults(parts);
        RunParts(parts, [&](std::size_t part) {
            const std::uint64_t first = e.count * part / parts, end = e.count * (part + 1) / parts;
            std::uint32_t* size = m_faces.sizes.data() + first_face + first;
            std::uint32_t* corner = m_faces.corners.data() + corner_starts[part];
            std::vector<std::int64_t> record;
            bool has = false;
            std::size_t at = starts[part];
            for (std::uint64_t r = first; r < end; ++r) {
                const std::size_t record_offset = at;
                record.clear();
                at = ReadBinaryRecord(e, at, face, strips, &record, has);
                *size++ = static_cast<std::uint32_t>(record.size());
                // An index that is negative or too large is stored all the same, which keeps the
                // places of later corners right; the fault noted for it makes ParseBody fail
                // before the object is built.
                for (std::int64_t i : record) *corner++ = static_cast<std::uint32_t>(i);
                // Each part stops looking after its own first fault. The face's number counts from
                // the first face of the file, as it does in a reading without parts.
                if (!faults[part]) faults[part] = FaultOfFace(record, first_face + r, 0, record_offset);
            }
        });
        // The parts follow the file's order, so the first fault found here is the first in the
        // file, and one from an earlier face element stays ahead of it.
        for (std::optional<FaceFault>& fault : faults)
            if (!m_faces.fault) m_faces.fault = std::move(fault);
    }

    // One binary record from pos on, checked; the position after it. Its index list goes into
    // corners when there is one (has_indices tells), or else its length into index_count.
    std::size_t ReadBinaryRecord(const Element& e, std::size_t pos, bool face, bool strips,
                                 std::vector<std::int64_t>* corners, bool& has_indices,
                                 std::size_t* index_count = nullptr) const {
        const bool swap = !HostIsLittleEndian() != (m_layout.encoding == Encoding::BigEndian);
        // A negative count is told at the start of the record, an overlong list at its count, as
        // in the general loop of ParseBody.
        const std::size_t record_offset = pos;
        has_indices = false;
        for (const Property& p : e.properties) {
            if (!p.list) {
                // pos is moved only past bytes already shown to be there, so size minus pos cannot
                // wrap around.
                if (m_layout.bytes.size() - pos < SizeOf(p.type))
                    FailAtByte(m_label, pos, "the file ends early, while reading property value");
                pos += SizeOf(p.type);
                continue;
            }
            const std::size_t count_size = SizeOf(p.count_type);
            if (m_layout.bytes.size() - pos < count_size) FailAtByte(m_label, pos, "the file ends early, while reading list count");
            unsigned char raw[8];
            std::memcpy(raw, m_layout.bytes.data() + pos, count_size);
            if (swap)
                for (std::size_t k = 0; k < count_size / 2; ++k) std::swap(raw[k], raw[count_size - 1 - k]);
            const std::int64_t count = IntegerOf(p.count_type, raw);
            const std::size_t count_offset = pos;
            pos += count_size;
            if (count < 0) FailAtByte(m_label, record_offset, "a negative list count");
            // With 20 bytes left a list of int32 can hold 5 values. Passing this check is what
            // allows the list to be read or skipped below without looking at the size again.
            if (static_cast<std::uint64_t>(count) > (m_layout.bytes.size() - pos) / SizeOf(p.type))
                FailAtByte(m_label, count_offset,
                           "a list of " + std::to_string(count) + " values runs past the end of the file");
            const bool indices = face && IsIndexList(p);
            if (indices && IsFloat(p.type))
                FailAtLine(m_label, e.header_line, std::string(strips ? "strip" : "face") + " indices must be integers");
            // Without a buffer, in the counting pass, the indices are skipped and only their
            // number is reported.
            if (indices && corners) {
                has_indices = true;
                ReadBinaryIntegers(pos, p.type, static_cast<std::size_t>(count), *corners);
            } else {
                has_indices = has_indices || indices;
                if (indices && index_count) *index_count = static_cast<std::size_t>(count);
                pos += static_cast<std::size_t>(count) * SizeOf(p.type);
            }
        }
        return pos;
    }

    // A face record that is its index list alone, the usual layout, from pos on: checked as
    // ReadBinaryRecord checks it, its corners put straight among the faces'. The position after it.
    std::size_t AddIndexListFace(const Property& p, std::size_t pos) {
        const std::size_t record_offset = pos;
        const std::size_t count_size = SizeOf(p.count_type), size = SizeOf(p.type);
        if (m_layout.bytes.size() - pos < count_size) FailAtByte(m_label, pos, "the file ends early, while reading list count");
        const std::int64_t count = IntegerAt(pos, p.count_type);
        const std::size_t count_offset = pos;
        pos += count_size;
        if (count < 0) FailAtByte(m_label, record_offset, "a negative list count");
        if (static_cast<std::uint64_t>(count) > (m_layout.bytes.size() - pos) / size)
            FailAtByte(m_label, count_offset, "a list of " + std::to_string(count) + " values runs past the end of the file");
        // The face's number is the count of faces before it, so it has to be taken before its size
        // is added.
        const std::size_t number = m_faces.sizes.size();
        m_faces.sizes.push_back(static_cast<std::uint32_t>(count));
        bool in_range = true;
        for (std::int64_t k = 0; k < count; ++k, pos += size) {
            const std::int64_t i = IntegerAt(pos, p.type);
            // Only notes that something is wrong and goes on, since pos has to reach the end of
            // the record in either case.
            in_range = in_range && i >= 0 && static_cast<std::uint64_t>(i) < m_declared_vertices;
            m_faces.corners.push_back(static_cast<std::uint32_t>(i));
        }
        // The message needs the indices as signed numbers, so they are read again from the bytes,
        // though only for the first bad face. Good faces never pay for a vector of their own.
        if (!m_faces.fault && (count < 3 || !in_range)) {
            std::vector<std::int64_t> corners;
            std::size_t at = count_offset + count_size;
            ReadBinaryIntegers(at, p.type, static_cast<std::size_t>(count), corners);
            m_faces.fault = FaultOfFace(corners, number, 0, record_offset);
        }
        return pos;
    }

    // count integers of the type from pos on, into out; the caller has checked that they fit.
    void ReadBinaryIntegers(std::size_t& pos, Type type, std::size_t count, std::vector<std::int64_t>& out) const {
        const std::size_t size = SizeOf(type);
        // Worked out once for the whole list, as the order cannot change within a file.
        const bool swap = !HostIsLittleEndian() != (m_layout.encoding == Encoding::BigEndian);
        const char* at = m_layout.bytes.data() + pos;
        for (std::size_t i = 0; i < count; ++i, at += size) {
            unsigned char raw[8];
            std::memcpy(raw, at, size);
            if (swap)
                for (std::size_t k = 0; k < size / 2; ++k) std::swap(raw[k], raw[size - 1 - k]);
            out.push_back(IntegerOf(type, raw));
        }
        pos += count * size;
    }

    // Expects raw in the host's byte order. Signed types keep their sign when widened: the int8
    // byte FF gives -1, the uint8 byte FF gives 255. Float types give 0, and the callers keep them
    // out.
    static std::int64_t IntegerOf(Type type, const unsigned char* raw) {
        switch (type) {
            case Type::Int8: { std::int8_t x; std::memcpy(&x, raw, 1); return x; }
            case Type::UInt8: { std::uint8_t x; std::memcpy(&x, raw, 1); return x; }
            case Type::Int16: { std::int16_t x; std::memcpy(&x, raw, 2); return x; }
            case Type::UInt16: { std::uint16_t x; std::memcpy(&x, raw, 2); return x; }
            case Type::Int32: { std::int32_t x; std::memcpy(&x, raw, 4); return x; }
            case Type::UInt32: { std::uint32_t x; std::memcpy(&x, raw, 4); return x; }
            default: return 0;
        }
    }

    // Reads without a bounds check: the caller has shown that the value lies within the file.
    std::int64_t IntegerAt(std::size_t offset, Type type) const {
        unsigned char raw[8];
        const std::size_t size = SizeOf(type);
        std::memcpy(raw, m_layout.bytes.data() + offset, size);
        if (!HostIsLittleEndian() != (m_layout.encoding == Encoding::BigEndian))
            for (std::size_t k = 0; k < size / 2; ++k) std::swap(raw[k], raw[size - 1 - k]);
        return IntegerOf(type, raw);
    }

    // Like IntegerAt but for every type, since normals may be stored as integers. It has no bounds
    // check either; CheckFits covers the vertex records it reads.
    double NumberAt(std::size_t offset, Type type) const {
        unsigned char raw[8];
        const std::size_t size = SizeOf(type);
        std::memcpy(raw, m_layout.bytes.data() + offset, size);
        if (!HostIsLittleEndian() != (m_layout.encoding == Encoding::BigEndian))
            for (std::size_t k = 0; k < size / 2; ++k) std::swap(raw[k], raw[size - 1 - k]);
        if (type == Type::Float32) { float x; std::memcpy(&x, raw, 4); return x; }
        if (type == Type::Float64) { double x; std::memcpy(&x, raw, 8); return x; }
        return static_cast<double>(IntegerOf(type, raw));
    }

    // Binary vertices without lists all have one size: each value's place follows from the
    // record's number, so none is kept, and CheckFits has shown that all of them are there.
    void ReadFixedVertices(const Element& e, std::size_t& pos) {
        // Running sum of the sizes: three floats followed by three uchars stand at 0, 4, 8, 12, 13
        // and 14, with a stride of 15. The y of vertex 2 is then at vertex_start + 2 * 15 + 4, or
        // 34 bytes in.
        std::size_t offset = 0;
        std::vector<std::size_t> offsets;
        for (const Property& p : e.properties) {
            offsets.push_back(offset);
            offset += SizeOf(p.type);
        }
        // Tells PlaceOf to compute places from the start, stride and offsets; places and
        // normal_places stay empty for such a file.
        m_layout.fixed_vertices = true;
        m_layout.vertex_start = pos;
        m_layout.vertex_stride = offset;
        for (int c = 0; c < 3; ++c) {
            m_layout.field_offsets[c] = offsets[static_cast<std::size_t>(m_layout.xyz[c])];
            // Entries 3 to 5 are the normal's. With fewer than three normal components they stay 0
            // and are not read.
            if (m_has_normals) m_layout.field_offsets[3 + c] = offsets[static_cast<std::size_t>(m_layout.normal[c])];
        }
        // Sized before the parts run, so that each thread assigns by index into its own range.
        m_positions.resize(e.count);
        if (m_has_normals) m_normals.resize(e.count);
        // Each part reads its own run of records into their places; the first part's fault
        // is the first in the file, as each part stops at its own first.
        const std::size_t parts = static_cast<std::size_t>(std::min<std::uint64_t>(m_threads, e.count));
        RunParts(parts, [&](std::size_t part) {
            // For 10 vertices and 4 parts the ranges are [0, 2), [2, 5), [5, 7) and [7, 10): no
            // gap and no overlap.
            ReadVertices(e.count * part / parts, e.count * (part + 1) / parts);
        });
        pos += e.count * m_layout.vertex_stride;
    }

    // Picks the loop for a run of vertices. The quick one needs each coordinate, and each normal
    // if there are any, to be a float in the host's byte order; a single double among them sends
    // the run to the general one.
    void ReadVertices(std::size_t first, std::size_t end) {
        const auto single = [](Type t) { return t == Type::Float32; };
        const auto& coordinates = m_layout.coordinate_types;
        const auto& normals = m_layout.normal_types;
        const bool floats = std::all_of(coordinates.begin(), coordinates.end(), single) &&
                            (!m_has_normals || std::all_of(normals.begin(), normals.end(), single));
        // Only binary files come here, so this is true when both orders are little or both are
        // big.
        if (floats && HostIsLittleEndian() == (m_layout.encoding == Encoding::LittleEndian)) {
            ReadFloatVertices(first, end);
            return;
        }
        ReadAnyVertices(first, end);
    }

    void ReadAnyVertices(std::size_t first, std::size_t end) {
        for (std::size_t r = first; r < end; ++r) {
            const std::size_t pos = m_layout.vertex_start + r * m_layout.vertex_stride;
            double xyz[3], normal[3];
            for (int c = 0; c < 3; ++c) {
                xyz[c] = NumberAt(pos + m_layout.field_offsets[c], m_layout.coordinate_types[c]);
                // Coordinates are checked before the normal of the same vertex, and the message
                // points at the value's own offset. For a normal it points at the start of the
                // record.
                if (!std::isfinite(xyz[c]))
                    FailAtByte(m_label, pos + m_layout.field_offsets[c],
                               "vertex " + std::to_string(r) + " has a coordinate that is not finite");
            }
            m_positions[r] = Point{xyz[0], xyz[1], xyz[2]};
            if (!m_has_normals) continue;
            for (int c = 0; c < 3; ++c) {
                normal[c] = NumberAt(pos + m_layout.field_offsets[3 + c], m_layout.normal_types[c]);
                if (!std::isfinite(normal[c]))
                    FailAtByte(m_label, pos, "vertex " + std::to_string(r) + " has a normal that is not finite");
            }
            m_normals[r] = Point{normal[0], normal[1], normal[2]};
        }
    }

    // The common record of floats in the host's byte order, without the general read's
    // type switch per value: a tenth of a 1M-point start-up. The same values and the
    // same first fault as the general read.
    void ReadFloatVertices(std::size_t first, std::size_t end) {
        // Moves by one stride per vertex in step with r, so both have to start from first.
        const char* record = m_layout.bytes.data() + m_layout.vertex_start + first * m_layout.vertex_stride;
        const auto three = [&](std::size_t f) {
            float v[3];
            // Copied with memcpy because a record may start at any byte: with a stride of 15 its
            // floats are mostly not aligned.
            for (int c = 0; c < 3; ++c) std::memcpy(&v[c], record + m_layout.field_offsets[f + c], 4);
            return std::array<float, 3>{v[0], v[1], v[2]};
        };
        const auto finite = [](const std::array<float, 3>& v) {
            return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
        };
        for (std::size_t r = first; r < end; ++r, record += m_layout.vertex_stride) {
            const std::array<float, 3> p = three(0);
            // Zeros when the file has no normals; they pass the check below and are not stored.
            const std::array<float, 3> n = m_has_normals ? three(3) : std::array<float, 3>{};
            if (!finite(p) || !finite(n)) {
                ReadAnyVertices(r, r + 1);  // fails, naming the first value at fault
                continue;
            }
            m_positions[r] = Point{p[0], p[1], p[2]};
            if (m_has_normals) m_normals[r] = Point{n[0], n[1], n[2]};
        }
    }


    // Both spellings of the name are in use in PLY files. A property with such a name that is not
    // a list does not count.
    static bool IsIndexList(const Property& p) {
        return p.list && (p.name == "vertex_indices" || p.name == "vertex_index");
    }

    // A face's corners are one list; a reader that joined two would make one polygon of both.
    bool HasIndexList(const Element& e) const {
        // Called for every element of the body, so one with both lists is refused whatever its
        // name.
        const auto lists = std::count_if(e.properties.begin(), e.properties.end(), IsIndexList);
        if (lists > 1)
            FailAtLine(m_label, e.header_line, "element '" + e.name + "' has both 'vertex_indices' and 'vertex_index' lists");
        return lists == 1;
    }

    // Callers pass both a line and an offset, and the encoding decides which is told. The binary
    // paths pass 0 as the line, which is never shown.
    [[noreturn]] void FailHere(std::size_t line, std::size_t offset, const std::string& what) const {
        if (m_layout.encoding == Encoding::Ascii) FailAtLine(m_label, line, what);
        FailAtByte(m_label, offset, what);
    }

    // Finds which properties hold the position and the normal and records their types. The header
    // allows a name once per element, so no match can overwrite an earlier one.
    void PrepareVertexElement(const Element& e) {
        for (std::size_t k = 0; k < e.properties.size(); ++k) {
            const Property& p = e.properties[k];
            // A list named `x` is not a coordinate; the element then fails below for lack of one.
            if (p.list) continue;
            static const char* const coordinate_names[] = {"x", "y", "z"};
            static const char* const normal_names[] = {"nx", "ny", "nz"};
            for (int c = 0; c < 3; ++c) {
                if (p.name == coordinate_names[c]) {
                    if (!IsFloat(p.type))
                        FailAtLine(m_label, e.header_line, "vertex coordinate '" + p.name +
                                                               "' must be float or double to be written back");
                    m_layout.xyz[c] = static_cast<int>(k);
                    m_layout.coordinate_types[c] = p.type;
                }
                if (p.name == normal_names[c]) {
                    // Any type is taken for a normal, unlike a coordinate. With integer normals
                    // the file is still read, but BuildObject makes no smoothing groups for it.
                    m_layout.normal[c] = static_cast<int>(k);
                    m_layout.normal_types[c] = p.type;
                }
            }
        }
        for (int c = 0; c < 3; ++c)
            if (m_layout.xyz[c] < 0) FailAtLine(m_label, e.header_line, "the vertex element has no x, y and z");
        const std::array<int, 3>& xyz = m_layout.xyz;
        // The coordinate declared last, whatever the order: for properties z, y, x the numbers in
        // xyz are {2, 1, 0}, the largest belongs to x, and the result is 0. The line end taken
        // next is then that of x's header line.
        m_layout.last_coordinate = static_cast<int>(std::max_element(xyz.begin(), xyz.end()) - xyz.begin());
        m_layout.velocity_header_at = e.properties[static_cast<std::size_t>(xyz[m_layout.last_coordinate])].line_end;
        m_layout.has_velocity_properties = std::any_of(e.properties.begin(), e.properties.end(), [](const Property& p) {
            return p.name == "vx" || p.name == "vy" || p.name == "vz";
        });
        // Corners are stored as 32-bit indices, so a vertex beyond that range could not be named
        // by a face.
        if (e.count > UINT32_MAX) FailAtLine(m_label, e.header_line, "more vertices than a mesh can hold");
        // All three or none: with only nx and ny present the file counts as having no normals.
        m_has_normals = m_layout.normal[0] >= 0 && m_layout.normal[1] >= 0 && m_layout.normal[2] >= 0;
    }

    // Takes a vertex from the general loop. Three places are added per vertex in the order x, y,
    // z, which is the 3 * i + c that PlaceOf looks up.
    void AddVertex(const std::array<Value, 3>& xyz, const std::array<Value, 3>& normal, std::size_t line,
                   std::size_t offset) {
        for (int c = 0; c < 3; ++c) {
            // The position is not yet added, so the number of positions is this vertex's number.
            if (!std::isfinite(xyz[c].number))
                FailHere(line, xyz[c].offset, "vertex " + std::to_string(m_positions.size()) + " has a coordinate that is not finite");
            m_layout.places.push_back(CoordinatePlace{xyz[c].offset, xyz[c].length});
        }
        m_positions.push_back(Point{xyz[0].number, xyz[1].number, xyz[2].number});
        // The position has been added by now, so the vertex's number is taken from m_normals,
        // which is still one behind.
        if (m_has_normals) {
            for (int c = 0; c < 3; ++c)
                if (!std::isfinite(normal[c].number))
                    FailHere(line, offset, "vertex " + std::to_string(m_normals.size()) + " has a normal that is not finite");
            m_normals.push_back(Point{normal[0].number, normal[1].number, normal[2].number});
            for (int c = 0; c < 3; ++c)
                m_layout.normal_places.push_back(CoordinatePlace{normal[c].offset, normal[c].length});
        }
    }

    // One strip's record, kept whole with its -1 markers until the triangles are made. Line and
    // offset serve the message if an index is bad.
    struct Face {
        std::vector<std::int64_t> corners;
        std::size_t line;
        std::size_t offset;
    };

    // The face's corners, kept flat; the first face that is not one is remembered, to be told
    // once the body has been read.
    struct FaceFault {
        std::size_t line;
        std::size_t offset;
        std::string what;
    };
    // The faces' corners one after another, and how many each face has.
    struct FaceList {
        std::vector<std::uint32_t> corners;
        std::vector<std::uint32_t> sizes;
        std::optional<FaceFault> fault;  // the first face that is not one
    };

    // Adds the corners even when they do not make a face, so that the numbers of later faces stay
    // those of the file. Only the first fault is kept.
    void AddFace(FaceList& list, const std::vector<std::int64_t>& corners, std::size_t line, std::size_t offset) const {
        const std::size_t number = list.sizes.size();
        list.sizes.push_back(static_cast<std::uint32_t>(corners.size()));
        for (std::int64_t i : corners) list.corners.push_back(static_cast<std::uint32_t>(i));
        if (!list.fault) list.fault = FaultOfFace(corners, number, line, offset);
    }

    // What makes face number of the file not one, if anything.
    std::optional<FaceFault> FaultOfFace(const std::vector<std::int64_t>& corners, std::size_t number, std::size_t line,
                                         std::size_t offset) const {
        // The number of corners is judged before the indices: a face with two corners, one of them
        // out of range, is told as too short.
        if (corners.size() < 3)
            return FaceFault{line, offset, "face " + std::to_string(number) + " has " + std::to_string(corners.size()) +
                                               " corners; a face needs at least 3"};
        for (std::int64_t i : corners)
            if (i < 0 || static_cast<std::uint64_t>(i) >= m_declared_vertices)
                return FaceFault{line, offset, "face " + std::to_string(number) + " uses vertex " + std::to_string(i) +
                                                   ", out of range (the file has " +
                                                   std::to_string(m_declared_vertices) + " vertices)"};
        return std::nullopt;
    }

    // A strip's runs, split at -1, as triangles: every second one turned back so that all
    // keep the strip's winding, and those with a repeated corner (the joins of runs that
    // share an end) left out.
    void AddStripTriangles(const Face& strip, std::size_t number) {
        // The whole strip is checked before a triangle is made from it. -1 passes as the end of a
        // run; -2 does not.
        for (std::int64_t i : strip.corners)
            if (i < -1 || (i >= 0 && static_cast<std::uint64_t>(i) >= m_positions.size()))
                FailHere(strip.line, strip.offset, "strip " + std::to_string(number) + " uses vertex " +
                                                       std::to_string(i) + ", out of range (the file has " +
                                                       std::to_string(m_positions.size()) + " vertices; -1 ends a run)");
        std::size_t run_start = 0;
        // Goes one step past the last corner, so that the end of the list closes the final run
        // just as a -1 does. A run of fewer than three corners gives no triangle.
        for (std::size_t k = 0; k <= strip.corners.size(); ++k) {
            if (k < strip.corners.size() && strip.corners[k] != -1) continue;
            for (std::size_t t = run_start; t + 2 < k; ++t) {
                std::int64_t a = strip.corners[t], b = strip.corners[t + 1];
                const std::int64_t c = strip.corners[t + 2];
                if (a == b || b == c || a == c) continue;
                // Counted from the start of the run, not by triangles kept, so one left out does
                // not upset the winding of the next. The list 0 1 2 3 -1 4 5 6 gives (0, 1, 2),
                // (2, 1, 3) and (4, 5, 6).
                if ((t - run_start) % 2 == 1) std::swap(a, b);
                m_faces.sizes.push_back(3);
                for (std::int64_t corner : {a, b, c}) m_faces.corners.push_back(static_cast<std::uint32_t>(corner));
            }
            run_start = k + 1;
        }
    }

    void BuildObject() {
        MeshObject object;
        object.name = "mesh";
        // Normals of an integer type are kept in the object but get no smoothing groups. Types the
        // file does not set keep their float default, so m_has_normals is tested as well.
        const bool writable = std::all_of(m_layout.normal_types.begin(), m_layout.normal_types.end(), IsFloat);
        // Has to come before the moves below, which take the positions, normals and corners out of
        // the members.
        if (m_has_normals && writable && !m_faces.sizes.empty())
            m_groups.emplace(m_positions, m_normals, m_faces.corners);
        object.positions = std::move(m_positions);
        object.normals = std::move(m_normals);
        // Without any face or triangle, as when each strip has only repeated corners, the object
        // keeps its default kind and no polygons.
        if (!m_faces.sizes.empty()) {
            // Covers the readings that do not count corners beforehand, and the triangles of
            // strips, whose number is known only now.
            if (m_faces.corners.size() > IndexLists::kMaxIndices) Fail(m_label, "more face corners than a mesh can hold");
            object.kind = GeometryKind::PolygonMesh;
            object.polygons = IndexLists::FromSizes(std::move(m_faces.corners), std::move(m_faces.sizes));
        }
        m_object = std::move(object);
    }

    ply::Layout m_layout;
    std::string m_label;
    unsigned m_threads;
    std::vector<Element> m_elements;
    std::size_t m_body = 0;
    std::size_t m_body_line = 0;
    // Set by PrepareVertexElement; false until the vertex element is reached.
    bool m_has_normals = false;
    std::vector<Point> m_positions;  // while reading; the object's then
    std::vector<Point> m_normals;
    std::optional<SmoothingGroups> m_groups;  // when the normals can follow the surface
    // Set at the start of ParseBody and only read after that, so the parts can check faces against
    // it at the same time.
    std::uint64_t m_declared_vertices = 0;
    FaceList m_faces;  // the faces, then the triangles of the strips
    std::vector<Face> m_strips;  // each strip's vertex_indices, -1 included
    MeshObject m_object;
};

}  // namespace

// The reader lives for this one statement: its constructor does the reading, and Take moves the
// results out before it is destroyed.
PlyRead ReadPly(std::string bytes, const std::string& label, unsigned threads) {
    return PlyReader(std::move(bytes), label, threads).Take();
}

}  // namespace vorrel::mesh
