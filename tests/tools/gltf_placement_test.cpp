// glTF meshes placed under their nodes' global transforms.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "gltf_format.h"
#include "mesh_error.h"

namespace vorrel::mesh {
namespace {

using Json = nlohmann::ordered_json;
using ::testing::ElementsAre;

// One triangle, its buffer a data: URI; the nodes are the test's.
std::string Gltf(const Json& nodes, const Json& scene_nodes) {
    const Json j = {
        {"asset", {{"version", "2.0"}}},
        {"scenes", {{{"nodes", scene_nodes}}}},
        {"nodes", nodes},
        {"meshes", {{{"name", "tri"}, {"primitives", {{{"attributes", {{"POSITION", 0}}}}}}}}},
        {"accessors", {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}}}},
        {"bufferViews", {{{"buffer", 0}, {"byteLength", 36}}}},
        // (0,0,0), (1,0,0), (0,1,0) as little-endian floats.
        {"buffers", {{{"byteLength", 36},
                      {"uri", "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}}}}};
    return j.dump();
}

// Where the object's transform carries a point (row vector times matrix).
std::array<double, 3> Placed(const MeshObject& o, double x, double y, double z) {
    const std::array<double, 16>& m = o.transform.value();
    std::array<double, 3> p{};
    for (int c = 0; c < 3; ++c) p[c] = x * m[c] + y * m[4 + c] + z * m[8 + c] + m[12 + c];
    return p;
}

TEST(GltfPlacement, TheMeshStandsUnderItsNodeAndItsParents) {
    const double half = std::sqrt(0.5);
    const Json nodes = {{{"name", "parent"}, {"translation", {10, 0, 0}}, {"children", {1}}},
                        {{"name", "child"}, {"mesh", 0}, {"translation", {1, 2, 3}},
                         {"rotation", {0, 0, half, half}}, {"scale", {2, 2, 2}}}};
    const auto doc = ParseGltf(Gltf(nodes, {0}), "placed.gltf", false);
    const MeshObject& o = doc->Objects().at(0);
    // Scaled to (2,0,0), turned a quarter about z to (0,2,0), moved by the child and the parent.
    const std::array<double, 3> p = Placed(o, 1, 0, 0);
    EXPECT_NEAR(p[0], 11, 1e-12);
    EXPECT_NEAR(p[1], 4, 1e-12);
    EXPECT_NEAR(p[2], 3, 1e-12);
    EXPECT_TRUE(o.nodes_that_disagree.empty());
}

TEST(GltfPlacement, AMatrixIsReadColumnByColumn) {
    const Json nodes = {{{"mesh", 0}, {"matrix", {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}}}};
    const auto doc = ParseGltf(Gltf(nodes, {0}), "matrix.gltf", false);
    // A quarter turn about z, then the move: (1,0,0) goes to (0,1,0) + (5,6,7).
    EXPECT_THAT(Placed(doc->Objects().at(0), 1, 0, 0), ElementsAre(5, 7, 7));
}

TEST(GltfPlacement, NodesThatPlaceTheMeshDifferentlyAreNamed) {
    const Json differ = {{{"name", "left"}, {"mesh", 0}, {"translation", {-1, 0, 0}}}, {{"mesh", 0}, {"translation", {1, 0, 0}}}};
    EXPECT_THAT(ParseGltf(Gltf(differ, {0, 1}), "two.gltf", false)->Objects().at(0).nodes_that_disagree,
                ElementsAre("'left' (node 0)", "node 1"));
    const Json agree = {{{"mesh", 0}, {"translation", {1, 0, 0}}}, {{"mesh", 0}, {"translation", {1, 0, 0}}}};
    EXPECT_TRUE(ParseGltf(Gltf(agree, {0, 1}), "same.gltf", false)->Objects().at(0).nodes_that_disagree.empty());
    // A node the scene does not show places nothing.
    const auto shown_once = ParseGltf(Gltf(differ, {1}), "once.gltf", false);
    EXPECT_TRUE(shown_once->Objects().at(0).nodes_that_disagree.empty());
    EXPECT_THAT(Placed(shown_once->Objects().at(0), 0, 0, 0), ElementsAre(1, 0, 0));
}

TEST(GltfPlacement, AMeshNoNodeShowsHasNoTransform) {
    EXPECT_FALSE(ParseGltf(Gltf({{{"name", "empty"}}}, {0}), "none.gltf", false)->Objects().at(0).transform);
}

TEST(GltfPlacement, ABrokenTransformIsAnError) {
    try {
        ParseGltf(Gltf({{{"mesh", 0}, {"scale", {1, 2}}}}, {0}), "bad.gltf", false);
        FAIL() << "no error";
    } catch (const MeshError& e) {
        EXPECT_STREQ(e.what(), "bad.gltf: node 0: 'scale' must have 3 numbers");
    }
}

}  // namespace
}  // namespace vorrel::mesh
