// libFuzzer target: the OBJ reader and writer that `vorrel deform` uses.
#include <cstdint>
#include <string>

#include "mesh_round_trip.h"
#include "obj_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vorrel_fuzz::ReadAndRoundTrip(std::string(reinterpret_cast<const char*>(data), size), "fuzz-out.obj",
                                  [](std::string bytes) { return vorrel::mesh::ParseObj(std::move(bytes), "fuzz.obj"); });
    return 0;
}
