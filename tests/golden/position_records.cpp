#include "position_records.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vorrel_test {

namespace {

std::uint64_t bits_of(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double from_bits(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string hex(double value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, bits_of(value));
    return text;
}

std::string shown(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.17g", value);
    return hex(value) + " (" + text + ")";
}

std::string where(const PositionRecord& r) {
    return "object " + r.object + ", frame " + std::to_string(r.frame) + ", point " + std::to_string(r.point);
}

bool parse_hex(const std::string& text, double* value) {
    if (text.size() != 16 || text.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
    *value = from_bits(std::stoull(text, nullptr, 16));
    return true;
}

}  // namespace

bool WriteRecords(const std::string& path, const PositionRecords& records) {
    std::ofstream out(path, std::ios::binary);
    out << "# object frame point x y z, each coordinate the bits of its double in hex\n";
    for (const PositionRecord& r : records)
        out << r.object << ' ' << r.frame << ' ' << r.point << ' ' << hex(r.xyz[0]) << ' ' << hex(r.xyz[1]) << ' '
            << hex(r.xyz[2]) << '\n';
    return static_cast<bool>(out.flush());
}

bool ReadRecords(const std::string& path, PositionRecords* records, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    records->clear();
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        PositionRecord r;
        std::string x, y, z, rest;
        if (!(fields >> r.object >> r.frame >> r.point >> x >> y >> z) || (fields >> rest) ||
            !parse_hex(x, &r.xyz[0]) || !parse_hex(y, &r.xyz[1]) || !parse_hex(z, &r.xyz[2])) {
            *error = path + ":" + std::to_string(number) +
                     ": expected \"<object> <frame> <point> <x> <y> <z>\" with 16 hex digits per coordinate";
            return false;
        }
        records->push_back(r);
    }
    return true;
}

std::string FirstDifference(const PositionRecords& actual, const PositionRecords& expected) {
    static const char* const axes[3] = {"x", "y", "z"};
    for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
        const PositionRecord& a = actual[i];
        const PositionRecord& e = expected[i];
        if (a.object != e.object || a.frame != e.frame || a.point != e.point)
            return "record " + std::to_string(i) + " is " + where(a) + ", expected " + where(e);
        for (int c = 0; c < 3; ++c)
            if (bits_of(a.xyz[c]) != bits_of(e.xyz[c]))
                return where(e) + ", " + axes[c] + ": " + shown(a.xyz[c]) + ", expected " + shown(e.xyz[c]);
    }
    if (actual.size() > expected.size())
        return "record " + std::to_string(expected.size()) + " (" + where(actual[expected.size()]) + ") is extra";
    if (actual.size() < expected.size())
        return "record " + std::to_string(actual.size()) + " (" + where(expected[actual.size()]) + ") is missing";
    return "";
}

}  // namespace vorrel_test
