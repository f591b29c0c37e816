// What reading a PLY file learns and writing it back needs: the file's bytes, its
// encoding, and where each vertex's coordinates and normal stand and in what type.
#ifndef VORREL_MESH_PLY_LAYOUT_H
#define VORREL_MESH_PLY_LAYOUT_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vorrel::mesh::ply {

enum class Encoding { Ascii, LittleEndian, BigEndian };
enum class Type { Int8, UInt8, Int16, UInt16, Int32, UInt32, Float32, Float64 };

inline std::size_t SizeOf(Type t) {
    switch (t) {
        case Type::Int8: case Type::UInt8: return 1;
        case Type::Int16: case Type::UInt16: return 2;
        case Type::Int32: case Type::UInt32: case Type::Float32: return 4;
        case Type::Float64: return 8;
    }
    return 0;
}

inline bool IsFloat(Type t) { return t == Type::Float32 || t == Type::Float64; }

// Where one coordinate sits: byte offset, and for ASCII the length of its token.
struct CoordinatePlace {
    std::size_t offset;
    std::size_t length;
};

inline bool HostIsLittleEndian() {
    const std::uint16_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

template <class T>
T GetBinary(const char* at, bool swap) {
    char raw[sizeof(T)];
    std::memcpy(raw, at, sizeof(T));
    if (swap) std::reverse(raw, raw + sizeof(T));
    T value;
    std::memcpy(&value, raw, sizeof(T));
    return value;
}

template <class T>
void PutBinary(T value, bool swap, char* at) {
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    if (swap) std::reverse(raw, raw + sizeof(T));
    std::memcpy(at, raw, sizeof(T));
}

struct Layout {
    std::string bytes;
    Encoding encoding = Encoding::Ascii;
    // The vertex properties of x, y, z and nx, ny, nz; -1 for a normal the file lacks.
    std::array<int, 3> xyz{-1, -1, -1};
    std::array<int, 3> normal{-1, -1, -1};
    std::array<Type, 3> coordinate_types{Type::Float32, Type::Float32, Type::Float32};
    std::array<Type, 3> normal_types{Type::Float32, Type::Float32, Type::Float32};
    std::vector<CoordinatePlace> places;
    std::vector<CoordinatePlace> normal_places;
    // Binary vertices of one size: the first one's offset, the size and each field's offset in it.
    bool fixed_vertices = false;
    std::size_t vertex_start = 0;
    std::size_t vertex_stride = 0;
    std::array<std::size_t, 6> field_offsets{};
    // Velocities go in right after the last coordinate, where the writer knows its place:
    // which of x, y and z that is, where vx, vy and vz are declared, and whether the
    // vertices have such properties already.
    int last_coordinate = 2;
    std::size_t velocity_header_at = 0;
    bool has_velocity_properties = false;

    // Where field f (0 to 2 the position's, 3 to 5 the normal's) of vertex i sits.
    CoordinatePlace PlaceOf(int f, std::size_t i) const {
        const int c = f % 3;
        if (fixed_vertices)
            return CoordinatePlace{vertex_start + i * vertex_stride + field_offsets[f],
                                   SizeOf(f < 3 ? coordinate_types[c] : normal_types[c])};
        return (f < 3 ? places : normal_places)[3 * i + static_cast<std::size_t>(c)];
    }
};

}  // namespace vorrel::mesh::ply

#endif
