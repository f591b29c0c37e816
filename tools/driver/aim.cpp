/*
 * Carries the host-side choices from text to what a run uses. Over merges layers of choices, AimOf
 * parses the result into an Aim, and from that CompositionsOf makes each object's weights and axis
 * shares while DirectionsFor makes the function that gives its directions. Bad text therefore
 * fails in AimOf, before any object is looked at, whereas a name the file lacks shows only when
 * values are read. Errors from the mesh reader are rethrown as ToolError with the choice's name in
 * front.
 */
#include "aim.h"

#include <stdexcept>
#include <utility>

#include "mesh_error.h"
#include "mesh_file.h"
#include "tool_error.h"

namespace vorrel {

AimChoices Over(AimChoices under, const AimChoices& over) {
    if (over.weights) under.weights = over.weights;
    // Tests whether a choice was made, not its value: an explicit false in over replaces a true in
    // under.
    if (over.invert_weights) under.invert_weights = over.invert_weights;
    if (over.falloff) under.falloff = over.falloff;
    if (over.direction) under.direction = over.direction;
    if (over.axis_scale) under.axis_scale = over.axis_scale;
    return under;
}

bool Aim::Untouched() const {
    // Inversion counts even without a name, since AimOf lets it through when the face hands over
    // the weights itself.
    return !weights && !invert_weights && !falloff && direction.kind == Direction::Kind::Normal &&
           axis_scale == std::array<double, 3>{1.0, 1.0, 1.0};
}

Aim AimOf(const AimChoices& choices, bool weights_given) {
    Aim aim;
    aim.weights = choices.weights;
    aim.invert_weights = choices.invert_weights.value_or(false);
    if (aim.invert_weights && !aim.weights && !weights_given)
        throw ToolError("invert_weights: there are no weights to invert");
    if (choices.falloff) aim.falloff = ParseFalloff(*choices.falloff);
    if (choices.direction) aim.direction = ParseDirection(*choices.direction);
    if (choices.axis_scale) aim.axis_scale = ParseAxisScale(*choices.axis_scale);
    return aim;
}

std::array<double, 3> AxisShares(const Aim& aim) {
    std::array<double, 3> shares = DirectionAxes(aim.direction);
    // Shares of 0, 0, 1 with a scale of 1, 1, 0.5 give 0, 0, 0.5; an axis at 0 stays 0 whatever
    // finite scale it has.
    for (int c = 0; c < 3; ++c) shares[c] = shares[c] * aim.axis_scale[c];
    return shares;
}

PointComposition CompositionOf(const Aim& aim, const mesh::MeshObject& object, std::vector<double> weights, HostLog& log) {
    return PointComposition{PointWeights(object, std::move(weights), aim.invert_weights, aim.falloff, log),
                            AxisShares(aim)};
}

std::vector<PointComposition> CompositionsOf(const Aim& aim, const mesh::MeshDocument& document,
                                             const std::filesystem::path& input, HostLog& log) {
    if (aim.Untouched()) return {};
    const std::string named = aim.weights ? "weights " + *aim.weights + ": " : "";
    if (aim.weights && mesh::FormatOfPath(input) == mesh::Format::Obj)
        throw ToolError(named + input.string() + " is an OBJ file, which has no values per point to read weights "
                                                 "from (a PLY vertex property or a glTF vertex attribute has)");
    std::vector<PointComposition> compositions;
    for (std::size_t o = 0; o < document.Objects().size(); ++o) {
        // Stays empty when the aim names no weights, which CompositionOf takes as none given;
        // falloff and axis shares still apply.
        std::vector<double> read;
        if (aim.weights) {
            try {
                read = document.VertexValues(o, *aim.weights);
            } catch (const mesh::MeshError& e) {
                throw ToolError(named + e.what());
            }
        }
        compositions.push_back(CompositionOf(aim, document.Objects()[o], std::move(read), log));
    }
    return compositions;
}

DirectionsOf DirectionsFor(const Aim& aim) {
    if (aim.direction.kind == Direction::Kind::Normal) return nullptr;
    // Copied so that the returned function does not depend on the aim's lifetime.
    const Direction direction = aim.direction;
    if (direction.kind == Direction::Kind::Attribute)
        throw ToolError("direction attribute:" + direction.attribute + ": the vectors are read from an input file, "
                        "which this face is not given");
    return [direction](const mesh::MeshObject& o) { return DirectionVectors(direction, o); };
}

DirectionsOf DirectionsFor(const Aim& aim, const mesh::MeshDocument& document, const std::filesystem::path& input) {
    if (aim.direction.kind != Direction::Kind::Attribute) return DirectionsFor(aim);
    const Direction direction = aim.direction;
    const std::string named = "direction attribute:" + direction.attribute + ": ";
    if (mesh::FormatOfPath(input) == mesh::Format::Obj)
        throw ToolError(named + input.string() + " is an OBJ file, which has no vectors per point to read directions " +
                        "from (PLY vertex properties " + direction.attribute + "_x, _y, _z or a glTF VEC3 attribute have)");
    return [direction, named, &document](const mesh::MeshObject& o) {
        const std::vector<mesh::MeshObject>& objects = document.Objects();
        // VertexVectors wants an index but the caller passes an object, so it is found by address.
        // An equal copy would not match; that is a mistake in the calling code rather than in the
        // user's input, hence logic_error.
        std::size_t index = 0;
        while (index < objects.size() && &objects[index] != &o) ++index;
        if (index == objects.size())
            throw std::logic_error("directions asked for an object not of the document they are read from");
        std::vector<mesh::Point> read;
        try {
            read = document.VertexVectors(index, direction.attribute);
        } catch (const mesh::MeshError& e) {
            throw ToolError(named + e.what());
        }
        return AttributeDirections(direction, o, std::move(read));
    };
}

}  // namespace vorrel
