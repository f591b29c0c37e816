/*
 * Cuts a scene into pieces so that several parts can deform one frame, and runs the pieces of one
 * part, or of all, in a host. CutScene gives meshes and point clouds with enough points to the
 * parts as runs of points, and the rest as whole objects. A PiecesRun builds its scene from that
 * recipe, takes the parameters through Set, and Evaluate goes to a frame and returns each piece
 * with its object and first point, which is enough to put it back in place.
 */
#include "scene_pieces.h"

#include <algorithm>
#include <set>

#include "scene_objects.h"
#include "tool_error.h"

namespace vorrel {
namespace {

// Whether the object is cut into runs of points, one per part; else it goes whole to one part.
bool CutIntoRuns(const mesh::MeshObject& source, std::size_t parts) {
    // With at least as many points as parts, no run comes out empty. A curve list stays whole
    // because its points in the host are copies in curve order, not runs of the file's.
    return parts > 1 && source.kind != mesh::GeometryKind::CurveList && source.positions.size() >= parts;
}

}  // namespace

// plugin and fps, which PiecesRun reads from the recipe, are not set here.
SceneRecipe CutScene(const std::vector<const mesh::MeshObject*>& sources, const std::vector<standin::Geometry>& geometry,
                     std::size_t parts) {
    SceneRecipe recipe;
    recipe.sources = sources;
    recipe.parts = std::max<std::size_t>(1, parts);
    // A host of its own, without the plug-in, tells each object's normals.
    standin::Host probe;
    for (std::size_t o = 0; o < sources.size(); ++o) {
        const mesh::MeshObject& source = *sources[o];
        const std::size_t count = source.positions.size();
        // The place of the object's first point among those of all objects: 100 and 50 points give
        // the offsets 0 and 100, and 150 points in all.
        recipe.offsets.push_back(recipe.points);
        recipe.points += count;
        if (!CutIntoRuns(source, recipe.parts)) {
            recipe.pieces.push_back(ScenePiece{o, 0, count, o % recipe.parts, true, geometry[o]});
            continue;
        }
        probe.MakeCurrent();
        const XSI::X3DObject object = AddToScene(probe, source, geometry[o]);
        // A run becomes a point cloud and loses the polygons around its points, so the normals are
        // taken from the whole object before it is cut.
        const XSI::MATH::CVector3Array normals =
            object.GetActivePrimitive().GetGeometry(XSI::siCurrentTime).GetPoints().GetNormalArray();
        if (normals.GetCount() != static_cast<long>(count))
            throw ToolError("the host gave " + std::to_string(normals.GetCount()) + " normals for the " +
                            std::to_string(count) + " points of " + source.name);
        for (std::size_t part = 0; part < recipe.parts; ++part) {
            // Each run ends where the next begins, with no gap or overlap: 10 points in 3 parts
            // make 0 to 3, 3 to 6 and 6 to 10, ends excluded.
            const std::size_t first = count * part / recipe.parts, last = count * (part + 1) / recipe.parts;
            std::vector<XSI::MATH::CVector3> points, run_normals;
            points.reserve(last - first);
            run_normals.reserve(last - first);
            for (std::size_t i = first; i < last; ++i) {
                const mesh::Point& p = source.positions[i];
                points.emplace_back(p.x, p.y, p.z);
                run_normals.push_back(normals[static_cast<long>(i)]);
            }
            recipe.pieces.push_back(
                ScenePiece{o, first, last - first, part, false, standin::Geometry::PointCloud(points, run_normals)});
        }
    }
    return recipe;
}

std::size_t PartsWithPieces(const SceneRecipe& recipe) {
    std::set<std::size_t> parts;
    for (const ScenePiece& piece : recipe.pieces) parts.insert(piece.part);
    return std::max<std::size_t>(1, parts.size());
}

// The same answer as from a finished recipe, but without making any geometry. One object cut into
// runs is enough to give every part a piece; three curve lists for 8 parts fill 3.
std::size_t PartsWithPieces(const std::vector<const mesh::MeshObject*>& sources, std::size_t parts) {
    parts = std::max<std::size_t>(1, parts);
    for (const mesh::MeshObject* source : sources)
        if (CutIntoRuns(*source, parts)) return parts;
    // Whole objects go to parts 0, 1, ... in turn.
    return std::max<std::size_t>(1, std::min(parts, sources.size()));
}

// m_pieces has to be filled before the DeformerRun is made, since the builder reads it. A piece's
// position in m_pieces is also its index in m_run.
PiecesRun::PiecesRun(const SceneRecipe& recipe, HostLog& log, std::size_t part) : m_recipe(recipe) {
    for (std::size_t p = 0; p < recipe.pieces.size(); ++p)
        if (part == kEveryPart || recipe.pieces[p].part == part) m_pieces.push_back(p);
    SceneBuilder build;
    if (!recipe.pieces.empty())
        build = [this](standin::Host& host) {
            // A run of points stands where its object stands, so that Swim carries it alike.
            std::vector<XSI::X3DObject> objects;
            for (std::size_t p : m_pieces) {
                const ScenePiece& piece = m_recipe.pieces[p];
                objects.push_back(AddToScene(host, *m_recipe.sources[piece.object], piece.geometry));
            }
            return objects;
        };
    m_run = std::make_unique<DeformerRun>(HostOptions{recipe.plugin, recipe.fps}, log, build);
}

// plans holds one entry per source object, not per piece, so all runs of an object get the same
// parameters. Too few plans make at() throw.
void PiecesRun::Set(const std::vector<ParameterPlan>& plans) {
    for (std::size_t i = 0; i < m_pieces.size(); ++i) m_run->Set(i, plans.at(m_recipe.pieces[m_pieces[i]].object));
}

std::vector<PiecesRun::Deformed> PiecesRun::Evaluate(double frame, std::size_t part) {
    m_run->GoTo(frame);
    std::vector<Deformed> deformed;
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        const ScenePiece& piece = m_recipe.pieces[m_pieces[i]];
        // Skipped with continue, so that i stays the piece's index in m_run.
        if (piece.part != part) continue;
        if (piece.whole) {
            deformed.push_back(Deformed{piece.object, 0, m_run->Deformed(i, *m_recipe.sources[piece.object])});
            continue;
        }
        auto points = m_run->Evaluated(i);
        if (!points || points->GetCount() != static_cast<long>(piece.count))
            throw ToolError("the host returned no points for part of " + m_recipe.sources[piece.object]->name);
        deformed.push_back(Deformed{piece.object, piece.first, DeformedObject(std::move(points))});
    }
    // Comes before the return, so an exception from it keeps the frame's points from the caller.
    m_run->CheckFrame();
    return deformed;
}

// all needs room for recipe.points points. Different parts write to separate ranges of it: a run
// starting at point 3 of an object with offset 100 goes to 103 onwards.
void PiecesRun::Evaluate(double frame, std::size_t part, mesh::Point* all) {
    for (const Deformed& piece : Evaluate(frame, part))
        piece.points.Get(0, piece.points.Count(), all + m_recipe.offsets[piece.object] + piece.first);
}

}  // namespace vorrel
