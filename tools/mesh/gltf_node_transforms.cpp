/*
 * Works out one global matrix for each node that the scene reaches, by a depth-first walk with its
 * own stack. LocalTransform checks a node and builds its own matrix, and Product puts that under
 * the parent's. Matrices are for row vectors throughout, so the child's stands on the left.
 * Children are indexed without a range check here, which is why the tree must have been checked
 * first.
 */
#include "gltf_node_transforms.h"

#include <algorithm>
#include <cmath>

#include "mesh_error.h"

namespace vorrel::mesh {
namespace {

constexpr Matrix4 kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The result applies a first and then b, since v * (a * b) = (v * a) * b for a row vector v.
Matrix4 Product(const Matrix4& a, const Matrix4& b) {
    Matrix4 p{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) p[4 * r + c] += a[4 * r + k] * b[4 * k + c];
    return p;
}

// The node's own transform. glTF stores matrices column by column for column vectors,
// which read row by row is the same matrix for row vectors; T * R * S becomes S * R * T.
Matrix4 LocalTransform(const tinygltf::Node& node, std::size_t index, const std::string& label) {
    // An empty list is a property the node doesn't have, and passes. Any other must have its exact
    // length, as the code below indexes it without looking again.
    auto check = [&](const std::vector<double>& values, std::size_t size, const char* what) {
        if (!values.empty() && values.size() != size)
            Fail(label, "node " + std::to_string(index) + ": '" + what + "' must have " + std::to_string(size) + " numbers");
        for (double v : values)
            if (!std::isfinite(v)) Fail(label, "node " + std::to_string(index) + ": '" + what + "' is not finite");
    };
    check(node.matrix, 16, "matrix");
    check(node.translation, 3, "translation");
    check(node.rotation, 4, "rotation");
    check(node.scale, 3, "scale");
    // A matrix takes the place of translation, rotation and scale, even when the node has those as
    // well.
    if (!node.matrix.empty()) {
        Matrix4 m;
        for (std::size_t k = 0; k < 16; ++k) m[k] = node.matrix[k];
        return m;
    }
    // Without a rotation these values stay, and they make r below the identity.
    double x = 0, y = 0, z = 0, w = 1;
    if (!node.rotation.empty()) {
        x = node.rotation[0], y = node.rotation[1], z = node.rotation[2], w = node.rotation[3];
        const double length = std::sqrt(x * x + y * y + z * z + w * w);
        // A quaternion of zeros has no direction, and dividing by its length would fill the matrix
        // with NaN. Other lengths are scaled to one: (0, 0, 2, 2) becomes about (0, 0, 0.707,
        // 0.707), a quarter turn about z.
        if (!(length > 0)) Fail(label, "node " + std::to_string(index) + ": 'rotation' is not a rotation");
        x /= length, y /= length, z /= length, w /= length;
    }
    // The rotation's matrix for column vectors.
    const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                            {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                            {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
    const double s[3] = {node.scale.empty() ? 1 : node.scale[0], node.scale.empty() ? 1 : node.scale[1],
                         node.scale.empty() ? 1 : node.scale[2]};
    Matrix4 m = kIdentity;
    // r[j][i] transposes the rotation for row vectors, and s[i] scales a whole row, so scaling
    // comes before turning. Scale (2, 1, 1) with a quarter turn about z gives a first row of (0,
    // 2, 0): x ends up along y, twice as long.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[4 * i + j] = s[i] * r[j][i];
    for (int j = 0; j < 3 && !node.translation.empty(); ++j) m[12 + j] = node.translation[static_cast<std::size_t>(j)];
    return m;
}

}  // namespace

std::vector<std::optional<Matrix4>> NodeGlobalTransforms(const tinygltf::Model& model, const std::string& label) {
    const std::size_t count = model.nodes.size();
    std::vector<int> roots;
    if (!model.scenes.empty()) {
        const std::size_t scene = model.defaultScene >= 0 ? static_cast<std::size_t>(model.defaultScene) : 0;
        if (scene >= model.scenes.size()) Fail(label, "the default scene " + std::to_string(scene) + " does not exist");
        roots = model.scenes[scene].nodes;
    } else {
        // With no scene to name the roots, a root is a node that no other lists as a child.
        std::vector<char> child(count, 0);
        for (const tinygltf::Node& n : model.nodes)
            for (int c : n.children) child[static_cast<std::size_t>(c)] = 1;
        for (std::size_t n = 0; n < count; ++n)
            if (!child[n]) roots.push_back(static_cast<int>(n));
    }
    std::vector<std::optional<Matrix4>> global(count);
    // Parents before children, without recursion: a file may chain many nodes.
    std::vector<std::pair<int, Matrix4>> pending;
    // Pushed backwards so that the stack gives the roots out in the file's order; the children
    // below are pushed the same way.
    for (auto root = roots.rbegin(); root != roots.rend(); ++root) {
        if (*root < 0 || static_cast<std::size_t>(*root) >= count)
            Fail(label, "the scene names node " + std::to_string(*root) + ", which does not exist");
        pending.emplace_back(*root, kIdentity);
    }
    while (!pending.empty()) {
        // This has to be a copy: a reference into the stack would dangle after pop_back.
        const auto [index, parent] = pending.back();
        pending.pop_back();
        const std::size_t n = static_cast<std::size_t>(index);
        if (global[n]) continue;  // a scene that names a node twice
        global[n] = Product(LocalTransform(model.nodes[n], n, label), parent);
        // Finite transforms can still multiply past what a double holds (a long chain of
        // large scales); such a node would place its points nowhere.
        if (!std::all_of(global[n]->begin(), global[n]->end(), [](double v) { return std::isfinite(v); }))
            Fail(label, "node " + std::to_string(n) + ": its transform times its parents' is not finite (the scales multiply past " +
                            "what a double holds)");
        const std::vector<int>& children = model.nodes[n].children;
        for (auto child = children.rbegin(); child != children.rend(); ++child) pending.emplace_back(*child, *global[n]);
    }
    return global;
}

}  // namespace vorrel::mesh
