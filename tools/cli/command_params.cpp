// vorrel params: the settings property's parameters, as a table or as JSON for scripts.
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "deformer_run.h"
#include "parameter_table.h"
#include "subcommands.h"

namespace vorrel {
namespace {

using Json = nlohmann::ordered_json;

// The parameter's type picks the JSON form, for limits as well as defaults: a bool's minimum comes
// out as false, not 0. Any type other than bool, double or float goes through double to long long,
// which drops a fraction, so such a 3 prints as 3 and not 3.0.
Json JsonValue(XSI::CValue::DataType type, const XSI::CValue& value) {
    if (type == XSI::CValue::siBool) return static_cast<bool>(value);
    if (type == XSI::CValue::siDouble || type == XSI::CValue::siFloat) return static_cast<double>(value);
    return static_cast<long long>(static_cast<double>(value));
}

// Builds one array entry per row. The ordered Json type keeps keys as inserted, so the sequence
// below is the sequence scripts see; no rows give an empty array.
std::string AsJson(const std::vector<ParameterRow>& rows) {
    Json all = Json::array();
    for (const ParameterRow& r : rows) {
        // Starting from an explicit array makes a parameter without choices print [], where a
        // default Json would print null.
        Json choices = Json::array();
        // A braced list whose elements are all pairs starting with a string becomes a JSON object,
        // so each choice is an object with two keys, not a nested array.
        for (const Choice& c : r.choices) choices.push_back({{"label", c.label}, {"value", c.value}});
        all.push_back({{"name", r.name},
                       {"label", r.label},
                       {"description", r.description},
                       {"type", TypeName(r.type)},
                       {"default", JsonValue(r.type, r.default_value)},
                       {"soft_min", JsonValue(r.type, r.soft_min)},
                       {"soft_max", JsonValue(r.type, r.soft_max)},
                       {"min", JsonValue(r.type, r.hard_min)},
                       {"max", JsonValue(r.type, r.hard_max)},
                       {"choices", choices},
                       {"tab", r.tab},
                       {"group", r.group}});
    }
    // An indent of 2 spreads the array over lines. dump throws on a string that is not valid
    // UTF-8, so the row texts must be UTF-8.
    return all.dump(2) + "\n";
}

// Columns padded to their widest entry; the last one (the choices) is not.
std::string AsTable(const std::vector<ParameterRow>& rows) {
    // The headings are the first row, so they take part in the width calculation, and their number
    // sets the size of widths. Every row added below must have the same nine cells, because widths
    // is indexed by cell position.
    std::vector<std::vector<std::string>> cells = {
        {"NAME", "LABEL", "TYPE", "DEFAULT", "SOFT RANGE", "HARD RANGE", "TAB", "GROUP", "CHOICES"}};
    for (const ParameterRow& r : rows) {
        // An empty tab or group becomes "-", which keeps the column visibly filled. Empty choices
        // can stay empty because that column is last.
        cells.push_back({r.name, r.label, TypeName(r.type), ParameterValueText(r.type, r.default_value),
                         ParameterValueText(r.type, r.soft_min) + ".." + ParameterValueText(r.type, r.soft_max),
                         ParameterValueText(r.type, r.hard_min) + ".." + ParameterValueText(r.type, r.hard_max),
                         r.tab.empty() ? "-" : r.tab, r.group.empty() ? "-" : r.group, ChoiceList(r.choices)});
    }
    std::vector<std::size_t> widths(cells[0].size(), 0);
    for (const auto& line : cells)
        for (std::size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], line[c].size());
    std::string text;
    for (const auto& line : cells) {
        std::string row;
        // Two blanks follow the widest entry of a column. With a widest name of 12, "NAME" gets 12
        // - 4 + 2 = 10 blanks and the next column starts at offset 14.
        for (std::size_t c = 0; c < line.size(); ++c)
            row += c + 1 < line.size() ? line[c] + std::string(widths[c] - line[c].size() + 2, ' ') : line[c];
        // A row with no choices ends in the padding of its GROUP cell, which is cut here. For a
        // row of blanks only, npos + 1 wraps to 0 and the whole row is erased.
        row.erase(row.find_last_not_of(' ') + 1);
        text += row + "\n";
    }
    return text;
}

// What the host does with the plug-in's points, beside the 25 parameters: the options of
// `deform` and their names in a preset's "host" block.
std::string HostOptionsTable() {
    return "\n"
           "HOST OPTION                              PRESET \"host\"                MEANING\n"
           "--weights NAME                           \"weights\": NAME              each point's share of the deformation, 0..1, from a\n"
           "                                                                      PLY vertex property or a glTF attribute (COLOR_0.r)\n"
           "--invert-weights                         \"invert_weights\": true       each weight w taken as 1 - w\n"
           "--falloff sphere:CX,CY,CZ,INNER,OUTER    \"falloff\": \"sphere:...\"      1 within INNER, 0 beyond OUTER, easing between;\n"
           "                                                                      times the weights\n"
           "--falloff box:CX,CY,CZ,HX,HY,HZ,SOFT     \"falloff\": \"box:...\"         half sizes HX,HY,HZ: 1 inside the box shrunk by\n"
           "                                                                      SOFT, 0 outside it, easing between\n"
           "--falloff plane:PX,PY,PZ,NX,NY,NZ,WIDTH  \"falloff\": \"plane:...\"       1 on the normal N's side of the plane through P,\n"
           "                                                                      0 beyond WIDTH behind it, easing between\n"
           "--direction normal|x|y|z|radial:C        \"direction\": \"z\"             the vectors handed over as normals\n"
           "--direction attribute:NAME               \"direction\": \"attribute:...\" a vector a point from the file, at unit length:\n"
           "                                                                      PLY NAME_x/_y/_z (or NAMEx/y/z), a glTF VEC3\n"
           "--axis-scale SX,SY,SZ                    \"axis_scale\": \"SX,SY,SZ\"     each axis's share of the move\n";
}

}  // namespace

// Unlike the page and noise commands, this one goes to no frame and sets no parameter plan before
// reading the property.
int RunParams(const Arguments& a, HostLog& log) {
    // The parameters' definitions, at the host's own frame rate.
    DeformerRun run(HostOptions{a.plugin, std::nullopt}, log);
    log.Release();
    const std::vector<ParameterRow> rows = ParameterRows(run.Host(), run.Settings());
    // The conditional binds more loosely than +, so the host options follow the table only. The
    // JSON output stays a single document that a script can parse whole.
    const std::string text = a.json ? AsJson(rows) : AsTable(rows) + HostOptionsTable();
    // Written by length and not as a format string, so a percent sign in a description comes out
    // as it is.
    std::fwrite(text.data(), 1, text.size(), stdout);
    run.ShowLog();
    return 0;
}

}  // namespace vorrel
