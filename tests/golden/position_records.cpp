/*
 * Stores position records as text and compares two lists of them. Coordinates travel as the bit
 * patterns of their doubles, so no decimal rounding comes between writing and reading. Reading
 * stops at the first malformed line, and the comparison pairs records by index, so both lists must
 * be in the same order.
 */
#include "position_records.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "float_bits.h"

namespace vorrel_test {

namespace {

std::string hex(double value) {
    // Sixteen digits and the terminator; 1.0 gives 3ff0000000000000.
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, BitsOf(value));
    return text;
}

std::string shown(double value) {
    char text[48];
    // Seventeen significant digits are enough to tell any two different finite doubles apart.
    std::snprintf(text, sizeof text, "%.17g", value);
    return hex(value) + " (" + text + ")";
}

std::string where(const PositionRecord& r) {
    return "object " + r.object + ", frame " + std::to_string(r.frame) + ", point " + std::to_string(r.point);
}

// stdio rather than iostreams, so that every target's C++ library can run it.
using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// When fopen fails the pointer is null, and unique_ptr then never calls fclose.
File open(const std::string& path, const char* mode) { return File(std::fopen(path.c_str(), mode), &std::fclose); }

bool read_line(std::FILE* in, std::string* line) {
    line->clear();
    // An int, so that the byte 0xff is not mistaken for EOF.
    int c;
    while ((c = std::fgetc(in)) != EOF && c != '\n') *line += static_cast<char>(c);
    // A last line without a newline still counts, and so does an empty line in the middle:
    // "a\n\nb" gives "a", "" and "b", then false.
    return c != EOF || !line->empty();
}

// The whitespace-separated words of a line.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> found;
    std::size_t at = 0;
    while ((at = line.find_first_not_of(" \t\r", at)) != std::string::npos) {
        // After the last word find_first_of returns npos, which min turns into the line's length.
        const std::size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
        found.push_back(line.substr(at, end - at));
        at = end;
    }
    return found;
}

bool parse_int(const std::string& text, int* value) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The empty text needs its own test, because strtol leaves end on the terminator there as it
    // does after a full number. Trailing text as in "12x" fails on *end.
    if (text.empty() || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
    *value = static_cast<int>(v);
    return true;
}

bool parse_hex(const std::string& text, double* value) {
    // The check keeps out the signs, blanks and 0x prefix that stoull would take, and 16 digits
    // always fit in 64 bits, so stoull cannot throw.
    if (text.size() != 16 || text.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
    *value = FromBits(std::stoull(text, nullptr, 16));
    return true;
}

}  // namespace

// Object names must be non-empty, hold no whitespace and not start with '#', or ReadRecords would
// refuse or skip their lines.
bool WriteRecords(const std::string& path, const PositionRecords& records) {
    File out = open(path, "wb");
    if (!out) return false;
    bool written = std::fputs("# object frame point x y z, each coordinate the bits of its double in hex\n", out.get()) >= 0;
    for (const PositionRecord& r : records)
        written = written && std::fprintf(out.get(), "%s %d %d %s %s %s\n", r.object.c_str(), r.frame, r.point,
                                          hex(r.xyz[0]).c_str(), hex(r.xyz[1]).c_str(), hex(r.xyz[2]).c_str()) > 0;
    // Closing flushes the buffer, so a late write error shows only here. It comes before the && so
    // that the file is closed even after a failed write, and release keeps the deleter from
    // closing it twice.
    return std::fclose(out.release()) == 0 && written;
}

bool ReadRecords(const std::string& path, PositionRecords* records, std::string* error) {
    File in = open(path, "rb");
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    // A file that cannot be opened leaves the caller's list as it was; a malformed line leaves the
    // records read before it.
    records->clear();
    std::string line;
    for (int number = 1; read_line(in.get(), &line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> fields = words(line);
        PositionRecord r;
        if (fields.size() != 6 || !parse_int(fields[1], &r.frame) || !parse_int(fields[2], &r.point) ||
            !parse_hex(fields[3], &r.xyz[0]) || !parse_hex(fields[4], &r.xyz[1]) || !parse_hex(fields[5], &r.xyz[2])) {
            *error = path + ":" + std::to_string(number) +
                     ": expected \"<object> <frame> <point> <x> <y> <z>\" with 16 hex digits per coordinate";
            return false;
        }
        r.object = fields[0];
        records->push_back(r);
    }
    return true;
}

std::string FirstDifference(const PositionRecords& actual, const PositionRecords& expected) {
    static const char* const axes[3] = {"x", "y", "z"};
    for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
        const PositionRecord& a = actual[i];
        const PositionRecord& e = expected[i];
        // Identity is compared before coordinates, so a record missing in the middle is reported
        // as a mismatch of places and not of values.
        if (a.object != e.object || a.frame != e.frame || a.point != e.point)
            return "record " + std::to_string(i) + " is " + where(a) + ", expected " + where(e);
        for (int c = 0; c < 3; ++c)
            if (BitsOf(a.xyz[c]) != BitsOf(e.xyz[c]))
                return where(e) + ", " + axes[c] + ": " + shown(a.xyz[c]) + ", expected " + shown(e.xyz[c]);
    }
    // The shared part is equal by now. With 3 actual and 2 expected records, record 2 is the extra
    // one.
    if (actual.size() > expected.size())
        return "record " + std::to_string(expected.size()) + " (" + where(actual[expected.size()]) + ") is extra";
    if (actual.size() < expected.size())
        return "record " + std::to_string(actual.size()) + " (" + where(expected[actual.size()]) + ") is missing";
    return "";
}

}  // namespace vorrel_test
