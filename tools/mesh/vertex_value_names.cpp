/*
 * Lists the names under which a file's values per point can be asked for, without reading the
 * values. For a PLY it scans the header text line by line; for a glTF it walks the primitives
 * whose POSITION is the object's accessor and looks up the type of each attribute's accessor. Both
 * skip positions and normals and keep the first of equal names.
 */
#include "vertex_value_names.h"

#include <algorithm>
#include <sstream>

namespace vorrel::mesh {
namespace {

bool Among(const std::string& name, const std::vector<std::string>& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::vector<std::string> PlyVertexValueNames(const std::string& bytes) {
    const std::size_t header_end = bytes.find("end_header");
    if (header_end == std::string::npos) return {};
    static const std::vector<std::string> not_offered = {"x", "y", "z", "nx", "ny", "nz"};
    std::istringstream header(bytes.substr(0, header_end));
    std::string line;
    bool in_vertex = false;
    std::vector<std::string> names;
    while (std::getline(header, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string word, type, name;
        words >> word;
        if (word == "element") {
            words >> name;
            // Set anew at each element line, so the properties of faces and other elements are
            // passed over.
            in_vertex = name == "vertex";
        } else if (word == "property" && in_vertex && words >> type >> name && type != "list" &&
                   !Among(name, not_offered) && !Among(name, names)) {
            names.push_back(name);
        }
    }
    return names;
}

std::vector<std::string> GltfVertexValueNames(const gltf::Layout& layout, std::size_t object) {
    static const std::vector<std::string> not_offered = {"POSITION", "NORMAL", "TANGENT"};
    const gltf::Json& json = layout.json;
    std::vector<std::string> names;
    // An object out of range or a file without meshes or accessors yields an empty list, not an
    // error.
    if (object >= layout.accessors.size() || !json.contains("meshes") || !json["meshes"].is_array() ||
        !json.contains("accessors") || !json["accessors"].is_array())
        return names;
    const gltf::Json& accessors = json["accessors"];
    for (const gltf::Json& mesh : json["meshes"])
        for (const gltf::Json& primitive : mesh.value("primitives", gltf::Json::array())) {
            const gltf::Json attributes = primitive.value("attributes", gltf::Json::object());
            if (!attributes.is_object() || attributes.value("POSITION", -1) != layout.accessors[object]) continue;
            for (const auto& [attribute, index] : attributes.items()) {
                // The sign is tested on the signed value, before the index is converted to an
                // unsigned one.
                if (Among(attribute, not_offered) || !index.is_number_integer() || index.get<long long>() < 0 ||
                    index.get<long long>() >= static_cast<long long>(accessors.size()))
                    continue;
                const gltf::Json& accessor = accessors[index.get<std::size_t>()];
                // Sparse values are not read as weights.
                if (!accessor.is_object() || accessor.contains("sparse")) continue;
                const std::string type = accessor.value("type", std::string());
                // Any other type, such as MAT4, gets 0 channels and so offers no name.
                const std::size_t channels = type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : type == "VEC4" ? 4 : 0;
                const std::string letters = attribute.rfind("COLOR_", 0) == 0 ? "rgba" : "xyzw";
                for (std::size_t c = 0; c < channels; ++c) {
                    // A VEC3 COLOR_0 gives COLOR_0.r, COLOR_0.g and COLOR_0.b; a SCALAR keeps its
                    // bare name. GltfVertexValues splits the suffix off again.
                    const std::string name = channels == 1 ? attribute : attribute + "." + letters[c];
                    if (!Among(name, names)) names.push_back(name);
                }
            }
        }
    return names;
}

}  // namespace vorrel::mesh
