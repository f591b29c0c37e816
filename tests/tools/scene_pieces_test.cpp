// A scene cut into parts: every point of every object in exactly one piece, runs of a
// mesh or a point cloud in every part, a curve list whole, and the count of parts with
// pieces known before the cut.
#include "scene_pieces.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "mesh_file.h"
#include "mesh_fixtures.h"
#include "scene_objects.h"
#include "scratch_folder.h"

namespace {

using vorrel::mesh::MeshDocument;
using vorrel::mesh::MeshObject;

// The stream is a temporary, closed at the end of its statement, so the file is complete before it
// is read. Binary mode keeps the line ends as given.
std::unique_ptr<MeshDocument> Read(const ScratchFolder& folder, const char* name, const std::string& text) {
    const std::filesystem::path path = folder.Path() / name;
    std::ofstream(path, std::ios::binary) << text;
    return vorrel::mesh::ReadMeshFile(path);
}

struct CutCase {
    const char* name;
    std::vector<const char*> kinds;  // "mesh", "curves", "cloud", "pair" (a two-point cloud)
    std::size_t parts;
    std::size_t parts_with_pieces;
};

TEST(CutScene, EveryPointInOnePieceAndThePartsKnownBeforehand) {
    ScratchFolder folder;
    const auto mesh = Read(folder, "mesh.obj", fixtures::ObjWithoutNormals());
    const auto curves = Read(folder, "curves.obj", fixtures::ObjCurves());
    const auto cloud = Read(folder, "cloud.obj", fixtures::ObjPointCloud());
    const auto pair = Read(folder, "pair.obj", "v 0 0 0\nv 1 2 3\n");
    // Returns a pointer into one of the four documents above, which own the objects and must
    // outlive the recipe checks.
    auto of = [&](const std::string& kind) -> const MeshObject* {
        const MeshDocument& d = kind == "mesh" ? *mesh : kind == "curves" ? *curves : kind == "cloud" ? *cloud : *pair;
        return &d.Objects().front();
    };
    // The cloud has nine points: nine parts get one each, but ten parts are more than it can fill,
    // so it stays whole in one part. Whole objects are dealt to the parts in turn, so curves and a
    // pair among four parts fill two. In the last case the pair has fewer points than the three
    // parts and stays whole, while the mesh reaches all three.
    const CutCase cases[] = {
        {"one part", {"mesh", "curves"}, 1, 1},
        {"a mesh in three runs", {"mesh"}, 3, 3},
        {"a run per point", {"cloud"}, 9, 9},
        {"more parts than points: whole", {"cloud"}, 10, 1},
        {"curves whole", {"curves"}, 4, 1},
        {"curves and a pair whole, in turn", {"curves", "pair"}, 4, 2},
        {"a mesh cut, curves whole in part 1", {"pair", "curves", "mesh"}, 3, 3},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const MeshObject*> sources;
        std::vector<standin::Geometry> geometry;
        for (const char* kind : c.kinds) {
            sources.push_back(of(kind));
            geometry.push_back(vorrel::SceneGeometry(*sources.back()));
        }
        const vorrel::SceneRecipe recipe = vorrel::CutScene(sources, geometry, c.parts);
        EXPECT_EQ(vorrel::PartsWithPieces(recipe), c.parts_with_pieces);
        // The count taken from the sources alone must agree with the count taken from the finished
        // cut.
        EXPECT_EQ(vorrel::PartsWithPieces(sources, c.parts), c.parts_with_pieces);
        std::size_t all = 0;
        for (std::size_t o = 0; o < sources.size(); ++o) {
            // An object's offset is the number of points in the objects before it, so the sum is
            // checked before this object's points are added.
            EXPECT_EQ(recipe.offsets.at(o), all);
            all += sources[o]->positions.size();
            std::vector<int> covered(sources[o]->positions.size(), 0);
            for (const vorrel::ScenePiece& piece : recipe.pieces) {
                if (piece.object != o) continue;
                // Parts with pieces take the lowest numbers; together with the count above, this
                // leaves no empty part among them.
                EXPECT_LT(piece.part, c.parts_with_pieces);
                EXPECT_EQ(piece.whole, sources[o]->kind == vorrel::mesh::GeometryKind::CurveList || c.parts == 1 ||
                                           sources[o]->positions.size() < c.parts);
                // A piece that runs past the end of its object makes at() throw instead of
                // counting outside the list.
                for (std::size_t i = piece.first; i < piece.first + piece.count; ++i) ++covered.at(i);
            }
            // A 0 here would be a point left out and a 2 a point in two pieces.
            EXPECT_EQ(covered, std::vector<int>(sources[o]->positions.size(), 1)) << "object " << o;
        }
        EXPECT_EQ(recipe.points, all);
    }
}

}  // namespace
