#include "evaluation_host.h"

#include "scene_objects.h"
#include "tool_error.h"

namespace vorrel::view {

EvaluationHost::EvaluationHost(const SceneRecipe& recipe, HostLog& log) : m_recipe(recipe), m_log(log) { Start(); }

void EvaluationHost::Start() {
    m_run.reset();
    SceneBuilder build;
    if (!m_recipe.pieces.empty())
        build = [this](standin::Host& host) {
            // A run of points stands where its object stands, so that Swim carries it alike.
            std::vector<XSI::X3DObject> objects;
            for (const ScenePiece& piece : m_recipe.pieces)
                objects.push_back(AddToScene(host, *m_recipe.sources[piece.object], piece.geometry));
            return objects;
        };
    m_run = std::make_unique<DeformerRun>(HostOptions{m_recipe.plugin, m_recipe.fps}, m_log, build);
    m_state.reset();
}

void EvaluationHost::Check(const ParameterPlan& change) { m_run->Check(change); }

void EvaluationHost::BringTo(const std::shared_ptr<const ViewState>& state) {
    if (m_state && m_state->version == state->version) return;
    std::optional<ParameterPlan> change = m_state ? Delta(*m_state, *state) : PlanOf(*state);
    if (!change) {
        Start();
        change = PlanOf(*state);
    }
    m_run->Set(*change);
    m_run->ShowLog();
    m_state = state;
}

void EvaluationHost::Evaluate(double frame, std::size_t part, mesh::Point* all) {
    m_run->GoTo(frame);
    for (std::size_t p = 0; p < m_recipe.pieces.size(); ++p) {
        const ScenePiece& piece = m_recipe.pieces[p];
        if (piece.part != part) continue;
        mesh::Point* out = all + m_recipe.offsets[piece.object] + piece.first;
        if (piece.whole) {
            const DeformedObject deformed = m_run->Deformed(p, *m_recipe.sources[piece.object]);
            deformed.Get(0, deformed.Count(), out);
            continue;
        }
        const auto points = m_run->Evaluated(p);
        if (!points || points->GetCount() != static_cast<long>(piece.count))
            throw ToolError("the host returned no points for part of " + m_recipe.sources[piece.object]->name);
        for (std::size_t i = 0; i < piece.count; ++i) {
            const XSI::MATH::CVector3& v = (*points)[static_cast<long>(i)];
            out[i] = mesh::Point{v.GetX(), v.GetY(), v.GetZ()};
        }
    }
    m_run->CheckFrame();
}

XSI::CustomProperty& EvaluationHost::Settings() { return m_run->Settings(); }

standin::Host& EvaluationHost::Host() { return m_run->Host(); }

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
        recipe.offsets.push_back(recipe.points);
        recipe.points += count;
        if (recipe.parts == 1 || source.kind == mesh::GeometryKind::CurveList || count < recipe.parts) {
            recipe.pieces.push_back(ScenePiece{o, 0, count, o % recipe.parts, true, geometry[o]});
            continue;
        }
        probe.MakeCurrent();
        const XSI::X3DObject object = AddToScene(probe, source, geometry[o]);
        const XSI::MATH::CVector3Array normals =
            object.GetActivePrimitive().GetGeometry(XSI::siCurrentTime).GetPoints().GetNormalArray();
        if (normals.GetCount() != static_cast<long>(count))
            throw ToolError("the host gave " + std::to_string(normals.GetCount()) + " normals for the " +
                            std::to_string(count) + " points of " + source.name);
        for (std::size_t part = 0; part < recipe.parts; ++part) {
            const std::size_t first = count * part / recipe.parts, last = count * (part + 1) / recipe.parts;
            std::vector<XSI::MATH::CVector3> points, run_normals;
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

}  // namespace vorrel::view
