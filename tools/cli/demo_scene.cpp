/*
 * Builds four small objects as OBJ or PLY text, parses that text into mesh documents and adds them
 * to a host's scene. MakeDemoScene returns them in a fixed order, and AddDemoObject then puts one
 * of them into the host. The sphere, curves and cloud go in from their parsed document; the
 * surface goes in as NURBS data, with its document holding only the control net. That works
 * because the surface's points and its text are written in the same loop, so the two orders cannot
 * part.
 */
#include "demo_scene.h"

#include <cmath>

#include "number_text.h"
#include "obj_format.h"
#include "ply_format.h"
#include "scene_objects.h"
#include "tool_error.h"

namespace vorrel {
namespace {

const double kPi = 3.14159265358979323846;
// The centres of the grid's four cells, in the x-z plane.
const double kCell = 1.6;

std::string Coordinates(double x, double y, double z) {
    return mesh::ShortestText(x) + " " + mesh::ShortestText(y) + " " + mesh::ShortestText(z);
}

// Latitude rings between single vertices at the poles; faces wind counter-clockwise
// seen from outside, so that the host's normals point out.
DemoObject Sphere() {
    // Twelve steps from pole to pole leave 11 rings of 24 vertices between the two pole vertices,
    // 266 in all.
    const int rings = 12, segments = 24;
    const double cx = -kCell, cz = -kCell;
    std::string obj = "# vorrel demo: polygon sphere\no sphere\nv " + Coordinates(cx, 1.0, cz) + "\n";
    for (int i = 1; i < rings; ++i) {
        const double t = kPi * i / rings;
        for (int j = 0; j < segments; ++j) {
            const double p = 2.0 * kPi * j / segments;
            obj += "v " + Coordinates(cx + std::sin(t) * std::cos(p), std::cos(t), cz + std::sin(t) * std::sin(p)) + "\n";
        }
    }
    obj += "v " + Coordinates(cx, -1.0, cz) + "\n";
    // OBJ numbers vertices from 1: the north pole is 1, the rings take 2 to 265 and the south pole
    // is 1 + 11 * 24 + 1 = 266.
    const int south = 1 + (rings - 1) * segments + 1;
    // The remainder closes each ring: at(1, 24) gives 2 again, the same as at(1, 0), so the last
    // face shares the first face's vertices and leaves no seam.
    auto at = [&](int ring, int segment) { return 2 + (ring - 1) * segments + segment % segments; };
    for (int j = 0; j < segments; ++j)
        obj += "f 1 " + std::to_string(at(1, j + 1)) + " " + std::to_string(at(1, j)) + "\n";
    // The bands between neighbouring rings, as quads. The last ring is left out as an upper edge,
    // because below it come the triangles around the south pole.
    for (int i = 1; i + 1 < rings; ++i)
        for (int j = 0; j < segments; ++j)
            obj += "f " + std::to_string(at(i, j)) + " " + std::to_string(at(i, j + 1)) + " " +
                   std::to_string(at(i + 1, j + 1)) + " " + std::to_string(at(i + 1, j)) + "\n";
    for (int j = 0; j < segments; ++j)
        obj += "f " + std::to_string(south) + " " + std::to_string(at(rings - 1, j)) + " " +
               std::to_string(at(rings - 1, j + 1)) + "\n";
    return DemoObject{"sphere", ".obj", mesh::ParseObj(obj, "demo sphere"), std::nullopt, {}};
}

// Eight wavy lines side by side.
DemoObject Curves() {
    const int curves = 8, points = 32;
    const double cx = kCell, cz = -kCell;
    std::string obj = "# vorrel demo: curve list\no curves\n";
    for (int c = 0; c < curves; ++c)
        for (int k = 0; k < points; ++k) {
            // Dividing by points - 1 makes u reach exactly 1 at the last point, so each line spans
            // the full width from cx - 1 to cx + 1.
            const double u = static_cast<double>(k) / (points - 1);
            obj += "v " + Coordinates(cx - 1.0 + 2.0 * u, 0.25 * std::sin(2.0 * kPi * u + c * 0.6),
                                      cz - 0.9 + 1.8 * c / (curves - 1)) + "\n";
        }
    for (int c = 0; c < curves; ++c) {
        obj += "l";
        // Each curve owns 32 vertices in a row, numbered from 1: curve 0 uses 1 to 32 and curve 1
        // uses 33 to 64.
        for (int k = 0; k < points; ++k) obj += " " + std::to_string(1 + c * points + k);
        obj += "\n";
    }
    return DemoObject{"curves", ".obj", mesh::ParseObj(obj, "demo curves"), std::nullopt, {}};
}

// Knots of a cubic with count control points, clamped at both ends: count + 2 values.
std::vector<double> ClampedKnots(long count) {
    // For count = 12 this gives 0 0, then 0 to 9, then 9 9: 14 values. Each end value thus stands
    // three times, which holds the surface to its edge control points. A cubic needs a count of at
    // least 4.
    std::vector<double> knots{0.0, 0.0};
    for (long k = 0; k <= count - 3; ++k) knots.push_back(static_cast<double>(k));
    knots.push_back(static_cast<double>(count - 3));
    knots.push_back(static_cast<double>(count - 3));
    return knots;
}

// A gently curved cubic sheet; its V rows run along z, so that the "V" decay leaves the
// far edge still and grows towards the near one. The file holds its control net.
DemoObject Surface() {
    standin::SurfaceDesc surface;
    surface.countU = 12;
    surface.countV = 14;
    surface.knotsU = ClampedKnots(surface.countU);
    surface.knotsV = ClampedKnots(surface.countV);
    const double cx = -kCell, cz = kCell;
    std::string obj = "# vorrel demo: NURBS surface (its control net)\no surface\n";
    for (long v = 0; v < surface.countV; ++v)
        for (long u = 0; u < surface.countU; ++u) {
            // s and t run from 0 to 1 over the net, so the sheet arches in x, with its two side
            // edges at height 0, and is straight along z.
            const double s = static_cast<double>(u) / (surface.countU - 1), t = static_cast<double>(v) / (surface.countV - 1);
            const XSI::MATH::CVector3 p(cx - 1.0 + 2.0 * s, 0.3 * std::sin(kPi * s), cz - 1.0 + 2.0 * t);
            // U runs fastest here and in the text below, so point v * countU + u is the same point
            // in the surface and in the document. Changing one order alone would move the wrong
            // control points.
            surface.points.push_back(p);
            obj += "v " + Coordinates(p.GetX(), p.GetY(), p.GetZ()) + "\n";
        }
    for (long v = 0; v + 1 < surface.countV; ++v)
        for (long u = 0; u + 1 < surface.countU; ++u) {
            // The first quad is 1 13 14 2: along z first and then along x, which winds
            // counter-clockwise seen from above.
            const long a = 1 + v * surface.countU + u;
            obj += "f " + std::to_string(a) + " " + std::to_string(a + surface.countU) + " " +
                   std::to_string(a + surface.countU + 1) + " " + std::to_string(a + 1) + "\n";
        }
    return DemoObject{"surface", ".obj", mesh::ParseObj(obj, "demo surface"), surface, {{"Surface_decay", "1"}}};
}

// Points spread evenly over a sphere on a golden-angle spiral.
DemoObject Cloud() {
    const int count = 600;
    const double cx = kCell, cz = kCell, radius = 0.9;
    std::string ply = "ply\nformat ascii 1.0\ncomment vorrel demo: point cloud\nelement vertex " +
                      std::to_string(count) + "\nproperty float x\nproperty float y\nproperty float z\nend_header\n";
    const double golden = kPi * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < count; ++i) {
        // Equal steps in y cut a sphere into bands of equal area, which keeps the spread even. The
        // half step keeps the points off the poles: y runs from about 0.9983 to -0.9983, so the
        // square root's argument stays positive.
        const double y = 1.0 - 2.0 * (i + 0.5) / count, r = std::sqrt(1.0 - y * y), a = golden * i;
        // Rounded to float before it becomes text, to match the float properties that the header
        // declares.
        ply += mesh::ShortestText(static_cast<float>(cx + radius * r * std::cos(a))) + " " +
               mesh::ShortestText(static_cast<float>(radius * y)) + " " +
               mesh::ShortestText(static_cast<float>(cz + radius * r * std::sin(a))) + "\n";
    }
    return DemoObject{"cloud", ".ply", mesh::ParsePly(ply, "demo cloud"), std::nullopt, {}};
}

}  // namespace

std::vector<DemoObject> MakeDemoScene() {
    std::vector<DemoObject> scene;
    scene.push_back(Sphere());
    scene.push_back(Curves());
    scene.push_back(Surface());
    scene.push_back(Cloud());
    return scene;
}

XSI::X3DObject AddDemoObject(standin::Host& host, const DemoObject& object) {
    if (!object.surface) return AddToScene(host, object.document->Objects().front());
    // The name is widened one char at a time, which suits the plain ASCII names made above.
    const XSI::X3DObject added = host.AddNurbsSurfaceMesh(std::wstring(object.name.begin(), object.name.end()), {*object.surface});
    if (!added.IsValid()) throw ToolError("the host refused the demo's NURBS surface");
    return added;
}

}  // namespace vorrel
