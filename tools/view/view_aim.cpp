/*
 * Turns the host-side choices of a view into a finished ViewAim and reads weights back out of it.
 * RequestedAim lays a request's "host" object over the current choices, and MakeViewAim resolves
 * the result against the document into an aim and its compositions. ComposedWeights flattens those
 * compositions in the document's object order. No state is kept between calls, and the finished
 * ViewAim is handed out as const, so several states can share one.
 */
#include "view_aim.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "aim_preset.h"
#include "host_log.h"
#include "tool_error.h"

namespace vorrel::view {

std::shared_ptr<const ViewAim> MakeViewAim(const AimChoices& choices, const mesh::MeshDocument& document,
                                           const std::filesystem::path& input) {
    auto made = std::make_shared<ViewAim>();
    made->choices = choices;
    made->aim = AimOf(choices);
    // Whatever CompositionsOf says lands in the new object's own warnings, so the log has to exist
    // before that call.
    HostLog said(&made->warnings);
    made->compositions = CompositionsOf(made->aim, document, input, said);
    return made;
}

AimChoices RequestedAim(const std::string& request_text, AimChoices current) {
    using Json = nlohmann::ordered_json;
    Json request = Json::parse(request_text, nullptr, false);
    if (request.is_discarded() || !request.is_object() || !request.contains("host")) return current;
    Json& host = request["host"];
    if (!host.is_object()) throw ToolError("request: \"host\" must be an object");
    // null takes a choice back; the rest is read as a preset's "host" block is.
    for (auto entry = host.begin(); entry != host.end();) {
        if (!entry->is_null()) {
            ++entry;
            continue;
        }
        // The name refers into the entry, so it is compared before the erase, which returns the
        // entry that follows. The nulls must be gone by the dump below, because AddPresetAim reads
        // what is left as choices to set.
        const std::string& name = entry.key();
        if (name == "weights") current.weights.reset();
        else if (name == "invert_weights") current.invert_weights.reset();
        else if (name == "falloff") current.falloff.reset();
        else if (name == "direction") current.direction.reset();
        else if (name == "axis_scale") current.axis_scale.reset();
        else
            throw ToolError("request: host." + name +
                            ": unknown (expected weights, invert_weights, falloff, direction or axis_scale)");
        entry = host.erase(entry);
    }
    AimChoices given;
    AddPresetAim(request.dump(), "request", given);
    return Over(current, given);
}

std::vector<double> ComposedWeights(const ViewAim& aim, const mesh::MeshDocument& document) {
    std::vector<double> weights;
    for (std::size_t o = 0; o < document.Objects().size(); ++o) {
        // Objects of 3 and 2 points, of which the second is weighed 0.2 and 0.7, give 1, 1, 1,
        // 0.2, 0.7.
        const std::size_t count = document.Objects()[o].positions.size();
        if (o < aim.compositions.size() && !aim.compositions[o].weights.empty())
            weights.insert(weights.end(), aim.compositions[o].weights.begin(), aim.compositions[o].weights.end());
        else
            weights.insert(weights.end(), count, 1.0);
    }
    return weights;
}

std::vector<std::string> WeightNames(const mesh::MeshDocument& document) {
    std::vector<std::string> names;
    for (std::size_t o = 0; o < document.Objects().size(); ++o) {
        const std::vector<std::string> own = document.VertexValueNames(o);
        if (o == 0) {
            names = own;
            continue;
        }
        // Keeps the first object's order and drops the names this object lacks: {a, b, c} met by
        // {c, a} leaves {a, c}.
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [&](const std::string& n) { return std::find(own.begin(), own.end(), n) == own.end(); }),
                    names.end());
    }
    return names;
}

}  // namespace vorrel::view
