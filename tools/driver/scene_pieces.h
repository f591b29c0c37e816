// A scene cut into pieces, so that the parts of one frame can be evaluated by several
// hosts at once and give every point the bits that one host gives it: each polygon mesh
// and point cloud as runs of its points, each run a point cloud with the normals the
// object has in the host, standing where the object stands; curve lists whole (their
// points are shared between curves).
#ifndef VORREL_DRIVER_SCENE_PIECES_H
#define VORREL_DRIVER_SCENE_PIECES_H

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "deformer_run.h"
#include "host_log.h"
#include "mesh_document.h"
#include "scene_objects.h"
#include "standin.h"

namespace vorrel {

// A piece of the scene: a file's object, or a run of its points.
struct ScenePiece {
    std::size_t object = 0;
    std::size_t first = 0, count = 0;  // of the object's points
    std::size_t part = 0;              // the part of a frame that evaluates it
    bool whole = true;                 // the object itself, of its own kind
    standin::Geometry geometry;
};

// What every host of a cut scene is made of.
struct SceneRecipe {
    std::filesystem::path plugin;
    std::optional<double> fps;
    std::vector<const mesh::MeshObject*> sources;  // the file's objects
    std::vector<std::size_t> offsets;               // each object's first point among all
    std::size_t points = 0;                         // all objects' points
    std::vector<ScenePiece> pieces;                 // none: a host that holds only settings
    std::size_t parts = 1;
};

// The objects cut into `parts` parts. ToolError when the host gives an object fewer
// normals than points.
SceneRecipe CutScene(const std::vector<const mesh::MeshObject*>& sources, const std::vector<standin::Geometry>& geometry,
                     std::size_t parts);

// The number of parts of the recipe that hold a piece: 1 when nothing could be cut or
// shared out.
std::size_t PartsWithPieces(const SceneRecipe& recipe);
// The same for the recipe that CutScene(sources, ..., parts) would make, without making it.
std::size_t PartsWithPieces(const std::vector<const mesh::MeshObject*>& sources, std::size_t parts);

// A deformer run over pieces of a cut scene: every piece, or only those of one part (a
// host holds less and is made sooner). A recipe without pieces gives a run that holds
// only a settings property. Used on one thread at a time, as a DeformerRun is.
class PiecesRun {
public:
    static constexpr std::size_t kEveryPart = static_cast<std::size_t>(-1);

    // The recipe must outlast the run. ToolError as DeformerRun's.
    PiecesRun(const SceneRecipe& recipe, HostLog& log, std::size_t part = kEveryPart);

    DeformerRun& Run() { return *m_run; }
    // Each piece's settings: the plan of the object it was cut from (one plan per source).
    void Set(const std::vector<ParameterPlan>& plans);

    // A piece's points after the deformer: its object, where they start among the
    // object's points (in the file's order), and the points, not copied.
    struct Deformed {
        std::size_t object, first;
        DeformedObject points;
    };
    // The part's pieces deformed at the frame: ToolError when the deformer failed. The run
    // must hold the part.
    std::vector<Deformed> Evaluate(double frame, std::size_t part);
    // The same copied into their places among all points, object after object.
    void Evaluate(double frame, std::size_t part, mesh::Point* all);

private:
    const SceneRecipe& m_recipe;
    std::vector<std::size_t> m_pieces;  // the run's object i is piece m_pieces[i]
    std::unique_ptr<DeformerRun> m_run;
};

}  // namespace vorrel

#endif
