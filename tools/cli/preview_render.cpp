#include "preview_render.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "file_io.h"
#include "mesh_error.h"
#include "offscreen_gl.h"
#include "png_file.h"
#include "tool_error.h"

namespace vorrel {
namespace {

struct Colour {
    float r, g, b;
};

// Blue for still points through green and yellow to red for the ones that moved most.
Colour Ramp(double t) {
    static const Colour stops[] = {{0.15f, 0.30f, 0.95f}, {0.10f, 0.80f, 0.60f}, {0.95f, 0.85f, 0.15f}, {0.95f, 0.20f, 0.10f}};
    t = std::clamp(t, 0.0, 1.0) * 3.0;
    const int i = std::min(2, static_cast<int>(t));
    const float u = static_cast<float>(t - i);
    const Colour& a = stops[i];
    const Colour& b = stops[i + 1];
    return Colour{a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u};
}

double Distance(const mesh::Point& a, const mesh::Point& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Newell's normal: right for any planar polygon, reasonable for others.
void FaceNormal(const OffscreenGl& gl, const std::vector<mesh::Point>& p, mesh::IndexLists::List face) {
    double nx = 0, ny = 0, nz = 0;
    for (std::size_t k = 0; k < face.size(); ++k) {
        const mesh::Point& a = p[face[k]];
        const mesh::Point& b = p[face[(k + 1) % face.size()]];
        nx += (a.y - b.y) * (a.z + b.z);
        ny += (a.z - b.z) * (a.x + b.x);
        nz += (a.x - b.x) * (a.y + b.y);
    }
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length > 0) gl.glNormal3d(nx / length, ny / length, nz / length);
}

void Draw(const OffscreenGl& gl, const PreviewObject& object, double largest) {
    const mesh::MeshObject& source = *object.source;
    const std::vector<mesh::Point>& p = object.deformed;
    auto vertex = [&](std::uint32_t i) {
        const Colour c = Ramp(largest > 0 ? Distance(p[i], source.positions[i]) / largest : 0.0);
        gl.glColor3f(c.r, c.g, c.b);
        gl.glVertex3d(p[i].x, p[i].y, p[i].z);
    };
    switch (source.kind) {
        case mesh::GeometryKind::PolygonMesh:
            gl.glEnable(GL_LIGHTING);
            for (const auto& face : source.polygons) {
                gl.glBegin(GL_TRIANGLE_FAN);
                FaceNormal(gl, p, face);
                for (std::uint32_t i : face) vertex(i);
                gl.glEnd();
            }
            break;
        case mesh::GeometryKind::CurveList:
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

// Mesa's context creation is not documented as thread-safe; jobs draw one at a time.
std::mutex g_render;

}  // namespace

std::string PreviewPng(const std::filesystem::path& png, const std::vector<PreviewObject>& objects) {
    double low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
    double largest = 0.0;
    for (const PreviewObject& o : objects)
        for (std::size_t i = 0; i < o.deformed.size(); ++i) {
            const mesh::Point& q = o.deformed[i];
            const double xyz[3] = {q.x, q.y, q.z};
            for (int c = 0; c < 3; ++c) {
                low[c] = std::min(low[c], xyz[c]);
                high[c] = std::max(high[c], xyz[c]);
            }
            largest = std::max(largest, Distance(q, o.source->positions[i]));
        }
    const int size = kPreviewSize;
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
        if (std::isfinite(low[0])) {
            const double centre[3] = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
            double radius = 0.5 * std::sqrt((high[0] - low[0]) * (high[0] - low[0]) + (high[1] - low[1]) * (high[1] - low[1]) +
                                            (high[2] - low[2]) * (high[2] - low[2]));
            if (!(radius > 0)) radius = 1.0;
            gl.glMatrixMode(GL_PROJECTION);
            gl.glLoadIdentity();
            gl.glOrtho(-radius * 1.05, radius * 1.05, -radius * 1.05, radius * 1.05, -radius * 4, radius * 4);
            gl.glMatrixMode(GL_MODELVIEW);
            gl.glLoadIdentity();
            // The three-quarter view: from above, front and right.
            gl.glRotated(30.0, 1, 0, 0);
            gl.glRotated(-40.0, 0, 1, 0);
            gl.glTranslated(-centre[0], -centre[1], -centre[2]);
            gl.glEnable(GL_DEPTH_TEST);
            gl.glEnable(GL_LIGHT0);
            const GLfloat direction[4] = {0.3f, 0.5f, 1.0f, 0.0f};
            const GLfloat ambient[4] = {0.25f, 0.25f, 0.25f, 1.0f};
            gl.glPushMatrix();
            gl.glLoadIdentity();  // the light stays with the viewer
            gl.glLightfv(GL_LIGHT0, GL_POSITION, direction);
            gl.glPopMatrix();
            gl.glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
            gl.glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
            gl.glEnable(GL_COLOR_MATERIAL);
            gl.glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
            gl.glEnable(GL_NORMALIZE);
            gl.glLineWidth(2.0f);
            gl.glPointSize(4.0f);
            for (const PreviewObject& o : objects) Draw(gl, o, largest);
        }
        gl.glFinish();
        gl.OSMesaDestroyContext(context);
    }
    // OpenGL's rows start at the bottom; PNG's at the top.
    std::vector<unsigned char> pixels(buffer.size());
    const std::size_t row = static_cast<std::size_t>(size) * 4;
    for (int y = 0; y < size; ++y)
        std::copy_n(buffer.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(size - 1 - y)), row,
                    pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    return EncodePng(png, size, size, PixelFormat::Rgba, pixels);
}

void WritePreview(const std::filesystem::path& png, const std::vector<PreviewObject>& objects) {
    try {
        mesh::WriteFilesAtomically(mesh::SingleFile(png, PreviewPng(png, objects)));
    } catch (const mesh::MeshError& e) {
        throw ToolError(e.what());
    }
}

}  // namespace vorrel
