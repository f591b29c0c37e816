/*
 * Turns a served answer and a mesh file into flat lists of doubles and compares them by their
 * bytes, so 0.0 and -0.0 differ while identical NaN patterns match.
 */
#include "point_bits.h"

#include <cstring>

#include "mesh_file.h"

std::vector<double> Doubles(const std::string& bytes) {
    // The division drops an incomplete last value: 20 bytes give 2 doubles.
    std::vector<double> values(bytes.size() / sizeof(double));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(double));
    return values;
}

std::vector<double> FilePoints(const std::filesystem::path& path) {
    std::vector<double> values;
    const auto document = vorrel::mesh::ReadMeshFile(path);
    for (const auto& object : document->Objects())
        for (const auto& p : object.positions) values.insert(values.end(), {p.x, p.y, p.z});
    return values;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}
