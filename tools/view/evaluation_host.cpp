#include "evaluation_host.h"

#include "number_text.h"
#include "property_settings.h"
#include "scene_objects.h"
#include "tool_error.h"
#include "wide_text.h"

namespace vorrel::view {

// Builds a scene in a plug-in host from a recipe, keeps its settings in step with a view state and
// writes deformed points into a buffer shared by the parts of a frame. CutScene makes the recipe
// that several hosts can work from, each evaluating the pieces of one part. Start fills m_objects
// and m_properties, BringTo must then apply a state before Evaluate gives points under it, and
// Start runs again when a change can't be made by adding. The recipe is held by reference and must
// outlive the host.
EvaluationHost::EvaluationHost(const SceneRecipe& recipe, HostLog& log) : m_recipe(recipe), m_log(log) { Start(); }

void EvaluationHost::Start() {
    // The handles into the old host go before the host itself, and that host is gone before the
    // next one loads the plug-in.
    m_properties.clear();
    m_objects.clear();
    m_host.reset();
    m_host = std::make_unique<PluginHost>(m_recipe.plugin, m_log);
    standin::Host& host = m_host->Host();
    if (m_recipe.fps) host.SetFrameRate(*m_recipe.fps);
    for (const ScenePiece& piece : m_recipe.pieces) {
        // A run of points stands where its object stands, so that Swim carries it alike.
        m_objects.push_back(AddToScene(host, *m_recipe.sources[piece.object], piece.geometry));
    }
    // With no pieces there is nothing to deform, so the settings stand alone; either way Settings
    // and Check can rely on m_properties.front().
    if (m_objects.empty())
        m_properties.push_back(m_host->StandaloneSettings());
    else
        m_properties = m_host->ApplyDeformer(m_objects);
    // The new host has had no state applied, so the next BringTo must send the whole plan and not
    // a delta.
    m_state.reset();
}

void EvaluationHost::Check(const ParameterPlan& change) {
    Host();
    // Building the temporary does the checking; it is dropped without Apply, so the property keeps
    // its values.
    PropertySettings(m_host->Host(), m_properties.front(), change, nullptr);
}

void EvaluationHost::BringTo(const std::shared_ptr<const ViewState>& state) {
    Host();
    if (m_state && m_state->version == state->version) return;
    // An empty result from Delta means the step from the old state can't be expressed as
    // additions; the host is then rebuilt and given the full plan.
    std::optional<ParameterPlan> change = m_state ? Delta(*m_state, *state) : PlanOf(*state);
    if (!change) {
        Start();
        change = PlanOf(*state);
    }
    // Every piece's property has the same parameters: the change is checked once.
    const PropertySettings settings(m_host->Host(), m_properties.front(), *change, &m_log);
    for (XSI::CustomProperty& property : m_properties) settings.Apply(m_host->Host(), property);
    m_host->ShowLog();
    m_state = state;
}

void EvaluationHost::Evaluate(double frame, std::size_t part, mesh::Point* all) {
    standin::Host& host = Host();
    host.SetFrame(frame);
    // Errors from earlier calls stay in the host's list, so only those past this count belong to
    // this frame.
    const std::size_t errors_before = host.Errors().size();
    for (std::size_t p = 0; p < m_recipe.pieces.size(); ++p) {
        const ScenePiece& piece = m_recipe.pieces[p];
        if (piece.part != part) continue;
        // With objects of 100 and 60 points, a run of the second that starts at its point 20 is
        // written from 100 + 20 = 120.
        mesh::Point* out = all + m_recipe.offsets[piece.object] + piece.first;
        if (piece.whole) {
            const DeformedObject deformed(host, m_objects[p], *m_recipe.sources[piece.object]);
            deformed.Get(0, deformed.Count(), out);
            continue;
        }
        const auto points = host.EvaluatedPoints(m_objects[p]);
        if (!points || points->GetCount() != static_cast<long>(piece.count))
            throw ToolError("the host returned no points for part of " + m_recipe.sources[piece.object]->name);
        for (std::size_t i = 0; i < piece.count; ++i) {
            const XSI::MATH::CVector3& v = (*points)[static_cast<long>(i)];
            out[i] = mesh::Point{v.GetX(), v.GetY(), v.GetZ()};
        }
    }
    // The log is shown before the throw below, so the messages that led to a failure aren't lost
    // with it.
    m_host->ShowLog();
    if (host.Errors().size() > errors_before)
        throw ToolError("frame " + mesh::ShortestText(frame) + ": " + ToUtf8(host.Errors()[errors_before]));
}

XSI::CustomProperty& EvaluationHost::Settings() {
    Host();
    return m_properties.front();
}

standin::Host& EvaluationHost::Host() {
    m_host->Host().MakeCurrent();
    return m_host->Host();
}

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
        // The running total is taken before this object's count is added, which makes it the
        // object's first index.
        recipe.offsets.push_back(recipe.points);
        recipe.points += count;
        // Fewer points than parts would leave some runs empty, so such an object stays whole; o %
        // parts deals the whole objects round the parts.
        if (recipe.parts == 1 || source.kind == mesh::GeometryKind::CurveList || count < recipe.parts) {
            recipe.pieces.push_back(ScenePiece{o, 0, count, o % recipe.parts, true, geometry[o]});
            continue;
        }
        probe.MakeCurrent();
        const XSI::X3DObject object = AddToScene(probe, source, geometry[o]);
        // A run of points has no faces to derive normals from, so they are read from the complete
        // object and copied into each run.
        const XSI::MATH::CVector3Array normals =
            object.GetActivePrimitive().GetGeometry(XSI::siCurrentTime).GetPoints().GetNormalArray();
        if (normals.GetCount() != static_cast<long>(count))
            throw ToolError("the host gave " + std::to_string(normals.GetCount()) + " normals for the " +
                            std::to_string(count) + " points of " + source.name);
        for (std::size_t part = 0; part < recipe.parts; ++part) {
            // Ten points in three parts give 0 to 3, 3 to 6 and 6 to 10: each run begins where the
            // last ended, and the remainder is spread without gaps.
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
