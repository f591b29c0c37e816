/*
 * Turns deformed objects into PNG bytes in two passes over the points and one drawing. The first
 * pass finds the least and greatest distance moved, which scale the colours and label the legend;
 * the second finds the bounds the camera is fitted to. The geometry is then drawn into a plain
 * memory buffer under a lock, and the rows are flipped, the legend painted and the PNG encoded
 * outside it. The bounds and the camera must use the same two turns in the same order, or the
 * picture is fitted to the wrong box.
 */
#include "preview_render.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "displacement_ramp.h"
#include "file_io.h"
#include "mesh_error.h"
#include "offscreen_gl.h"
#include "png_file.h"
#include "preview_legend.h"
#include "tool_error.h"

namespace vorrel {
namespace {

double Distance(const mesh::Point& a, const mesh::Point& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Newell's normal: right for any planar polygon, reasonable for others.
void FaceNormal(const OffscreenGl& gl, const std::vector<mesh::Point>& p, mesh::IndexLists::List face) {
    // Sums one term per edge, the modulo joining the last corner to the first. The unit square
    // (0,0), (1,0), (1,1), (0,1) in the xy plane adds up to nz = 2, so its normal is +z:
    // counter-clockwise corners face the viewer.
    double nx = 0, ny = 0, nz = 0;
    for (std::size_t k = 0; k < face.size(); ++k) {
        const mesh::Point& a = p[face[k]];
        const mesh::Point& b = p[face[(k + 1) % face.size()]];
        nx += (a.y - b.y) * (a.z + b.z);
        ny += (a.z - b.z) * (a.x + b.x);
        nz += (a.x - b.x) * (a.y + b.y);
    }
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A face without area sums to zero; OpenGL then keeps the normal set before, and nothing is
    // divided by zero.
    if (length > 0) gl.glNormal3d(nx / length, ny / length, nz / length);
}

void Draw(const OffscreenGl& gl, const PreviewObject& object, double least, double most) {
    const mesh::MeshObject& source = *object.source;
    const std::vector<mesh::Point>& p = object.deformed;
    auto vertex = [&](std::uint32_t i) {
        // With least 1 and most 3, a point that moved 2 gets 0.5, the middle of the ramp. When all
        // points moved equally far there is no range to divide by, and they take the ramp's start.
        const RampColour c = Ramp(most > least ? (Distance(p[i], source.positions[i]) - least) / (most - least) : 0.0);
        gl.glColor3f(c.r, c.g, c.b);
        gl.glVertex3d(p[i].x, p[i].y, p[i].z);
    };
    switch (source.kind) {
        case mesh::GeometryKind::PolygonMesh:
            gl.glEnable(GL_LIGHTING);
            for (const auto& face : source.polygons) {
                gl.glBegin(GL_TRIANGLE_FAN);
                // Set once per face and kept by OpenGL for its vertices, so each face is shaded
                // flat.
                FaceNormal(gl, p, face);
                for (std::uint32_t i : face) vertex(i);
                gl.glEnd();
            }
            break;
        case mesh::GeometryKind::CurveList:
            // Curves and points have no normals to light, so they show the ramp's colours
            // unshaded. Lighting is switched in each case because the objects share one context.
            gl.glDisable(GL_LIGHTING);
            for (const auto& curve : source.curves) {
                gl.glBegin(GL_LINE_STRIP);
                for (std::uint32_t i : curve) vertex(i);
                gl.glEnd();
            }
            break;
        case mesh::GeometryKind::PointCloud:
            gl.glDisable(GL_LIGHTING);
            gl.glBegin(GL_POINTS);
            for (std::uint32_t i = 0; i < p.size(); ++i) vertex(i);
            gl.glEnd();
            break;
    }
}

// The three-quarter view, from above, front and right: turned about y, then about x.
constexpr double kTurnY = -40.0, kTurnX = 30.0;

struct ViewBox {
    double low[3], high[3];  // in the view's axes
};

// The deformed points' bounds as the camera sees them, so that the picture is fitted to
// what is drawn, however far the points moved.
ViewBox DeformedViewBox(const std::vector<PreviewObject>& objects) {
    const double pi = std::acos(-1.0);
    const double cy = std::cos(kTurnY * pi / 180), sy = std::sin(kTurnY * pi / 180);
    const double cx = std::cos(kTurnX * pi / 180), sx = std::sin(kTurnX * pi / 180);
    // Starts inside out so that the first point sets both ends. With no points the bounds stay
    // infinite, which PreviewPng tests before it sets a camera.
    ViewBox box = {{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
    for (const PreviewObject& o : objects)
        for (const mesh::Point& q : o.deformed) {
            const double x1 = cy * q.x + sy * q.z, z1 = -sy * q.x + cy * q.z;
            const double view[3] = {x1, cx * q.y - sx * z1, sx * q.y + cx * z1};
            for (int c = 0; c < 3; ++c) {
                box.low[c] = std::min(box.low[c], view[c]);
                box.high[c] = std::max(box.high[c], view[c]);
            }
        }
    return box;
}

// Pixels kept clear around the geometry: wide lines and points reach past their vertices.
constexpr int kMargin = 12;

void SetCamera(const OffscreenGl& gl, const ViewBox& box, int width, int height) {
    const double w = box.high[0] - box.low[0], h = box.high[1] - box.low[1];
    // The coarser of the two scales, so that the box fits both ways. In a 512 by 464 view 488 by
    // 440 pixels are usable: a box of 4.88 by 2.2 needs 0.01 across and 0.005 up, and gets 0.01.
    double unit = std::max(w / (width - 2 * kMargin), h / (height - 2 * kMargin));  // scene units per pixel
    // A single point has no extent and would give an empty view volume. The negated comparison
    // also catches NaN.
    if (!(unit > 0) || !std::isfinite(unit)) unit = 1.0 / (width - 2 * kMargin);
    const double mx = (box.low[0] + box.high[0]) / 2, my = (box.low[1] + box.high[1]) / 2;
    // Flat geometry seen edge-on has no depth; the picture's width in scene units then keeps near
    // and far apart.
    const double depth = std::max(box.high[2] - box.low[2], unit * width);
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    // The camera looks down -z: near and far are the negated view depths, with room beyond.
    gl.glOrtho(mx - unit * width / 2, mx + unit * width / 2, my - unit * height / 2, my + unit * height / 2,
               -box.high[2] - depth, -box.low[2] + depth);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
    // OpenGL applies the last call first, so points turn about y and then x, as in
    // DeformedViewBox.
    gl.glRotated(kTurnX, 1, 0, 0);
    gl.glRotated(kTurnY, 0, 1, 0);
}

// Mesa's context creation is not documented as thread-safe; jobs draw one at a time.
std::mutex g_render;

}  // namespace

std::string PreviewPng(const std::filesystem::path& png, const std::vector<PreviewObject>& objects) {
    double least = INFINITY, most = 0.0;
    for (const PreviewObject& o : objects)
        for (std::size_t i = 0; i < o.deformed.size(); ++i) {
            const double moved = Distance(o.deformed[i], o.source->positions[i]);
            least = std::min(least, moved);
            most = std::max(most, moved);
        }
    // Still infinite when there are no points: the legend then reads 0 at both ends.
    if (!std::isfinite(least)) least = 0.0;
    const ViewBox box = DeformedViewBox(objects);
    const int size = kPreviewSize, scene_height = kPreviewSize - kLegendHeight;
    std::vector<unsigned char> buffer(static_cast<std::size_t>(size) * size * 4);
    const OffscreenGl& gl = LoadOffscreenGl();
    {
        std::lock_guard<std::mutex> lock(g_render);
        OSMesaContext context = gl.OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
        if (!context) throw ToolError(png.string() + ": cannot create an off-screen OpenGL context");
        if (!gl.OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, size, size)) {
            gl.OSMesaDestroyContext(context);
            throw ToolError(png.string() + ": cannot draw off-screen");
        }
        gl.glViewport(0, 0, size, size);
        gl.glClearColor(kPreviewBackground[0] / 255.0f, kPreviewBackground[1] / 255.0f, kPreviewBackground[2] / 255.0f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (std::isfinite(box.low[0])) {
            // OpenGL's rows start at the bottom: the geometry goes above the legend's band.
            gl.glViewport(0, kLegendHeight, size, scene_height);
            SetCamera(gl, box, size, scene_height);
            gl.glEnable(GL_DEPTH_TEST);
            gl.glEnable(GL_LIGHT0);
            // The last component 0 makes this a direction, not a place. glLightfv transforms it by
            // the modelview matrix of that moment, hence the identity around the call and the
            // camera's matrix put back before drawing.
            const GLfloat direction[4] = {0.3f, 0.5f, 1.0f, 0.0f};
            const GLfloat ambient[4] = {0.25f, 0.25f, 0.25f, 1.0f};
            gl.glPushMatrix();
            gl.glLoadIdentity();  // the light stays with the viewer
            gl.glLightfv(GL_LIGHT0, GL_POSITION, direction);
            gl.glPopMatrix();
            gl.glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
            gl.glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
            // Makes lit faces take their material from glColor3f; without it the ramp's colours
            // would not show on polygons.
            gl.glEnable(GL_COLOR_MATERIAL);
            gl.glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
            gl.glEnable(GL_NORMALIZE);
            gl.glLineWidth(2.0f);
            gl.glPointSize(4.0f);
            for (const PreviewObject& o : objects) Draw(gl, o, least, most);
        }
        // The drawing must be complete in buffer before the context goes and the rows are read.
        gl.glFinish();
        gl.OSMesaDestroyContext(context);
    }
    // OpenGL's rows start at the bottom; PNG's at the top.
    std::vector<unsigned char> pixels(buffer.size());
    const std::size_t row = static_cast<std::size_t>(size) * 4;
    for (int y = 0; y < size; ++y)
        std::copy_n(buffer.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(size - 1 - y)), row,
                    pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    // Painted after the flip, because the canvas counts its rows from the top.
    DrawLegend(RgbaCanvas{pixels, size, size}, least, most);
    return EncodePng(png, size, size, PixelFormat::Rgba, pixels);
}
void WritePreview(const std::filesystem::path& png, const std::vector<PreviewObject>& objects) {
    try {
        // The picture is complete in memory before any writing starts, so a failure to draw leaves
        // the output alone.
        mesh::WriteFilesAtomically(mesh::SingleFile(png, PreviewPng(png, objects)));
    } catch (const mesh::MeshError& e) {
        throw ToolError(e.what());
    }
}

}  // namespace vorrel
