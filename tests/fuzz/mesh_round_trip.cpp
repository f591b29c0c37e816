#include "mesh_round_trip.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "mesh_error.h"

namespace vorrel_fuzz {
namespace {

using vorrel::mesh::MeshDocument;
using vorrel::mesh::MeshObject;
using vorrel::mesh::Point;

// Unlike an assert, this also stops a build that defines NDEBUG.
[[noreturn]] void Broken(const char* promise) {
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

void CheckObject(const MeshObject& o) {
    if (!o.normals.empty() && o.normals.size() != o.positions.size()) Broken("normals: none or one per position");
    for (const auto* lists : {&o.polygons, &o.curves})
        for (const auto& list : *lists)
            for (std::uint32_t i : list)
                if (i >= o.positions.size()) Broken("every index lies within the positions");
    for (const Point& p : o.positions)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) Broken("positions are finite");
}

// Halved and shifted: every coordinate changes, and what the file held stays in range.
std::vector<std::vector<Point>> Moved(const MeshDocument& d) {
    // Halving comes before adding, so even the largest double stays finite; 1.0 becomes 0.75. An
    // object without points still gets its own empty list, which keeps the lists in step with
    // Objects().
    std::vector<std::vector<Point>> all;
    for (const MeshObject& o : d.Objects()) {
        std::vector<Point> points;
        for (const Point& p : o.positions) points.push_back(Point{p.x * 0.5 + 0.25, p.y * 0.5 + 0.25, p.z * 0.5 + 0.25});
        all.push_back(std::move(points));
    }
    return all;
}

// The values read beside the points on demand (weights, directions) walk the file again:
// whatever it holds, they come back or are refused in words. The names are those such
// files carry (PLY nx/ny/nz, glTF NORMAL) and a channel of one.
void ReadValuesBeside(const MeshDocument& d) {
    for (std::size_t o = 0; o < d.Objects().size(); ++o) {
        for (const char* name : {"n", "NORMAL", "nx", "NORMAL.y"}) {
            try {
                d.VertexVectors(o, name);
            } catch (const vorrel::mesh::MeshError&) {
            }
            try {
                d.VertexValues(o, name);
            } catch (const vorrel::mesh::MeshError&) {
            }
        }
    }
}

}  // namespace

void ReadAndRoundTrip(const std::string& bytes, const std::filesystem::path& output, const Reader& read) {
    std::unique_ptr<MeshDocument> document;
    try {
        document = read(bytes);
    } catch (const vorrel::mesh::MeshError&) {
        return;
    }
    for (const MeshObject& o : document->Objects()) CheckObject(o);
    ReadValuesBeside(*document);

    std::vector<vorrel::mesh::EncodedFile> files;
    try {
        files = document->Encode(output, Moved(*document));
    } catch (const vorrel::mesh::MeshError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        Broken("a document that was read can be written with finite positions");
    }
    if (files.empty() || files[0].path != output) Broken("the main file comes first");
    if (files.size() != 1) return;  // data beside the file is not on disk to read back

    std::unique_ptr<MeshDocument> again;
    try {
        again = read(files[0].bytes);
    } catch (const vorrel::mesh::MeshError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        Broken("the reader accepts what the writer wrote");
    }
    const auto& before = document->Objects();
    const auto& after = again->Objects();
    if (before.size() != after.size()) Broken("writing keeps the objects");
    for (std::size_t o = 0; o < before.size(); ++o) {
        if (before[o].kind != after[o].kind) Broken("writing keeps each object's kind");
        if (before[o].positions.size() != after[o].positions.size()) Broken("writing keeps the point counts");
        if (before[o].polygons != after[o].polygons || before[o].curves != after[o].curves)
            Broken("writing keeps the faces and curves");
    }
}

}  // namespace vorrel_fuzz
