// libFuzzer target: the OBJ reader and writer that `vorrel deform` uses, and the reader
// in parts, which must read and refuse every input as the reader in one part does.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mesh_error.h"
#include "mesh_round_trip.h"
#include "obj_format.h"

namespace {

using vorrel::mesh::MeshObject;
using vorrel::mesh::Point;

// The error, or the objects and the file written back with every point moved.
std::string Outcome(const std::string& bytes, unsigned threads) {
    try {
        const auto doc = vorrel::mesh::ParseObj(bytes, "fuzz.obj", threads);
        std::string out;
        std::vector<std::vector<Point>> moved;
        for (const MeshObject& o : doc->Objects()) {
            out += std::to_string(static_cast<int>(o.kind)) + ":";
            for (const Point& n : o.normals) out += std::to_string(n.x) + "," + std::to_string(n.y) + "," + std::to_string(n.z) + ";";
            for (const auto* lists : {&o.polygons, &o.curves})
                for (const auto& element : *lists) {
                    for (std::uint32_t i : element) out += std::to_string(i) + " ";
                    out += "|";
                }
            moved.push_back(o.positions);
            for (Point& p : moved.back()) p = Point{p.x * 0.5 + 0.25, p.y * 0.5 + 0.25, p.z * 0.5 + 0.25};
        }
        return out + "\n" + doc->Encode("fuzz-out.obj", moved)[0].bytes;
    } catch (const vorrel::mesh::MeshError& e) {
        return std::string("error: ") + e.what();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    vorrel_fuzz::ReadAndRoundTrip(bytes, "fuzz-out.obj",
                                  [](std::string b) { return vorrel::mesh::ParseObj(std::move(b), "fuzz.obj"); });
    if (Outcome(bytes, 1) != Outcome(bytes, 3)) {
        std::fprintf(stderr, "broken promise: the reader in parts reads as the reader in one\n");
        std::abort();
    }
    return 0;
}
