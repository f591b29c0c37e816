// A PLY surface stored as triangle strips deforms as the same surface stored as faces:
// the host computes its normals from the strips' triangles.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "mesh_file.h"
#include "scratch_folder.h"
#include "vorrel_run.h"

namespace {

const float kGrid[6][3] = {{0, 0, 0}, {1, 0, 0.3f}, {2, 0, 0}, {0, 1, 0.2f}, {1, 1, 0.5f}, {2, 1, 0.1f}};

// The grid as a list of index lists (faces, or strips with -1 between runs).
std::string Ply(bool binary, const char* element, const std::vector<std::vector<int>>& lists) {
    std::string text = std::string("ply\nformat ") + (binary ? "binary_little_endian" : "ascii") +
                       " 1.0\nelement vertex 6\nproperty float x\nproperty float y\nproperty float z\nelement " +
                       element + " " + std::to_string(lists.size()) + "\nproperty list int int vertex_indices\nend_header\n";
    auto put = [&text](const void* v, std::size_t n) { text.append(static_cast<const char*>(v), n); };  // little-endian
    for (const auto& p : kGrid) {
        if (binary) put(p, sizeof p);
        else text += std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + "\n";
    }
    for (const auto& list : lists) {
        const std::int32_t count = static_cast<std::int32_t>(list.size());
        if (binary) put(&count, 4);
        else text += std::to_string(count);
        for (std::int32_t i : list) {
            if (binary) put(&i, 4);
            else text += " " + std::to_string(i);
        }
        if (!binary) text += "\n";
    }
    return text;
}

class VorrelStrips : public ::testing::TestWithParam<bool> {};

TEST_P(VorrelStrips, DeformAsTheSameSurfaceStoredAsFaces) {
    ScratchFolder folder;
    // A restart, and a strip that is one degenerate triangle.
    WriteFile(folder.Path() / "strips.ply", Ply(GetParam(), "tristrips", {{0, 3, 1, 4, -1, 1, 4, 2, 5}, {5, 2, 2}}));
    WriteFile(folder.Path() / "faces.ply", Ply(GetParam(), "face", {{0, 3, 1}, {1, 3, 4}, {1, 4, 2}, {2, 4, 5}}));
    for (const char* name : {"strips", "faces"}) {
        const RunResult r = RunVorrel({"deform", std::string(name) + ".ply", "-o", std::string(name) + "_out.ply",
                                       "--set", "Displacement=2", "--set", "Perlin_frequency=300"},
                                      folder.Path());
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const auto strips = vorrel::mesh::ReadMeshFile(folder.Path() / "strips_out.ply")->Objects().at(0).positions;
    const auto faces = vorrel::mesh::ReadMeshFile(folder.Path() / "faces_out.ply")->Objects().at(0).positions;
    ASSERT_EQ(strips.size(), faces.size());
    for (std::size_t i = 0; i < strips.size(); ++i) {
        EXPECT_NEAR(strips[i].x, faces[i].x, 1e-6) << i;
        EXPECT_NEAR(strips[i].y, faces[i].y, 1e-6) << i;
        EXPECT_NEAR(strips[i].z, faces[i].z, 1e-6) << i;
        // Moved along the surface's normal, which is far from the direction away from the centre.
        EXPECT_GT(std::fabs(strips[i].z - kGrid[i][2]), 1e-3) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, VorrelStrips, ::testing::Bool(),
                         [](const auto& row) { return row.param ? "binary" : "ascii"; });

}  // namespace
