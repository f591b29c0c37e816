// libFuzzer target: the glTF reader and writer that `vorrel deform` uses, as .glb when
// the input starts with the binary container's magic and as .gltf otherwise. The file
// sits in a folder that does not exist, so only data: URIs and the BIN chunk resolve.
#include <cstdint>
#include <string>

#include "gltf_format.h"
#include "mesh_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const bool binary = bytes.compare(0, 4, "glTF") == 0;
    const std::filesystem::path input = binary ? "/nonexistent-vorrel-fuzz/in.glb" : "/nonexistent-vorrel-fuzz/in.gltf";
    const std::filesystem::path output = binary ? "/nonexistent-vorrel-fuzz/out.glb" : "/nonexistent-vorrel-fuzz/out.gltf";
    vorrel_fuzz::ReadAndRoundTrip(bytes, output, [&](std::string b) {
        return vorrel::mesh::ParseGltf(std::move(b), input, binary);
    });
    return 0;
}
