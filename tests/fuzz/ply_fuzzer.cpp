// libFuzzer target: the PLY reader and writer (ASCII and both binary byte orders) that
// `vorrel deform` uses.
#include <cstdint>
#include <string>

#include "mesh_round_trip.h"
#include "ply_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vorrel_fuzz::ReadAndRoundTrip(std::string(reinterpret_cast<const char*>(data), size), "fuzz-out.ply",
                                  [](std::string bytes) { return vorrel::mesh::ParsePly(std::move(bytes), "fuzz.ply"); });
    return 0;
}
