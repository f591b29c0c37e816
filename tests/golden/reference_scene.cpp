#include "reference_scene.h"

#include "loaded_plugin.h"

namespace vorrel_test {

namespace {

using XSI::MATH::CVector3;

// Normals of several lengths and directions, one per point, for the point cloud, whose
// own normals all point the same way.
std::vector<CVector3> VariedNormals(std::size_t count) {
    static const CVector3 cycle[] = {CVector3(0.0, 1.0, 0.0), CVector3(0.6, 0.0, 0.8), CVector3(1.5, 2.0, -0.5),
                                     CVector3(0.0, 0.0, -1.0), CVector3(-0.3, 0.4, 0.2)};
    std::vector<CVector3> normals;
    // The 5 is the number of entries in cycle; a sixth point gets the first normal again.
    for (std::size_t i = 0; i < count; ++i) normals.push_back(cycle[i % 5]);
    return normals;
}

// A grid of count_u by count_v points, rows along u.
std::vector<CVector3> Grid(int count_u, int count_v, const CVector3& origin) {
    std::vector<CVector3> points;
    // U runs fastest, so a point's index is v * count_u + u: in a grid 4 wide, u = 1 and v = 2
    // give point 9. The u * v term in Z twists the grid, so it is not flat.
    for (int v = 0; v < count_v; ++v)
        for (int u = 0; u < count_u; ++u)
            points.emplace_back(origin.GetX() + 1.3 * u, origin.GetY() + 0.7 * v, origin.GetZ() + 0.05 * u * v);
    return points;
}

standin::SurfaceDesc CubicSurface(const CVector3& origin) {
    standin::SurfaceDesc surface;
    surface.countU = 3;
    surface.countV = 6;
    surface.points = Grid(3, 6, origin);
    // The knots run from 0 to 2 along U but from 0 to 5 along V, and the point counts differ too,
    // so mixing up the two directions has an effect.
    surface.knotsU = {0.0, 0.0, 1.0, 2.0, 2.0};
    surface.knotsV = {0.0, 0.0, 0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 5.0, 5.0};
    surface.degreeU = 2;
    return surface;
}

}  // namespace

// The other objects keep the normals of their geometry, so that the host's normals
// (angle-weighted on meshes) are part of what every build must reproduce.
std::vector<SceneObject> AddReferenceObjects(standin::Host& host) {
    std::vector<SceneObject> objects;

    // Swimming on a scaled, rotated and moved mesh samples the noise in world space.
    const std::vector<CVector3> grid = Grid(4, 3, CVector3(-1.5, 0.25, 0.75));
    // Six quads over rows of four points: the face 0, 1, 5, 4 joins points 0 and 1 to those one
    // row on. The indices depend on the grid being 4 wide.
    const XSI::X3DObject mesh = host.AddPolygonMesh(
        L"mesh", grid, {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {4, 5, 9, 8}, {5, 6, 10, 9}, {6, 7, 11, 10}});
    XSI::MATH::CTransformation placed;
    // The scale differs by axis and all three angles are nonzero, so the order of scaling and
    // rotation, and the order of the rotation axes, both matter.
    placed.SetScalingFromValues(1.25, 0.8, 1.5);
    placed.SetRotationFromXYZAnglesValues(0.3, -0.7, 1.1, XSI::MATH::CRotation::siZXY);
    placed.SetTranslationFromValues(2.5, -1.0, 4.0);
    host.SetLocalTransform(mesh, placed);
    // The rest positions are the grid as given, before the object's transform.
    objects.push_back(SceneObject{"mesh", mesh, grid});

    standin::CurveDesc open_curve, closed_curve;
    open_curve.points = {CVector3(0.3, 1.7, -2.2), CVector3(12.5, -3.25, 7.75), CVector3(100.125, 40.5, -60.0),
                         CVector3(-5.5, 0.25, 3.0), CVector3(-17.0, -0.125, 0.0)};
    closed_curve.points = {CVector3(1.0, 0.0, 0.0), CVector3(0.0, 1.0, 0.0), CVector3(-1.0, 0.0, 0.0),
                           CVector3(0.0, -1.0, 0.0)};
    // The closing segment comes from this flag, so the first point is not repeated at the end.
    closed_curve.closed = true;
    std::vector<CVector3> curve_points = open_curve.points;
    // The rest positions of both curves form one list, in the order the curves are handed to the
    // host: the closed curve starts at index 5.
    curve_points.insert(curve_points.end(), closed_curve.points.begin(), closed_curve.points.end());
    objects.push_back(SceneObject{"curves", host.AddCurveList(L"curves", {open_curve, closed_curve}), curve_points});

    // Two surfaces, one for each direction of the decay along V.
    const standin::SurfaceDesc fading_in = CubicSurface(CVector3(-4.0, 2.0, -1.0));
    objects.push_back(
        SceneObject{"surface_v", host.AddNurbsSurfaceMesh(L"surface_v", {fading_in}), fading_in.points});
    const standin::SurfaceDesc fading_out = CubicSurface(CVector3(3.5, -6.0, 2.25));
    objects.push_back(SceneObject{"surface_v_inverse", host.AddNurbsSurfaceMesh(L"surface_v_inverse", {fading_out}),
                                  fading_out.points});

    // The values include the origin, both signs, large and tiny magnitudes, and negative fractions
    // such as -0.5, which floors to -1 but truncates to 0.
    const std::vector<CVector3> cloud = {CVector3(0.0, 0.0, 0.0),       CVector3(-0.5, 0.5, -0.5),
                                         CVector3(130.5, -77.25, 8.0),   CVector3(-255.75, 255.5, -0.001),
                                         CVector3(3.14159, 2.71828, 1.41421), CVector3(1e-9, -1e-9, 42.0)};
    const XSI::X3DObject cloud_object = host.AddPointCloud(L"cloud", cloud);
    // EXPECT rather than ASSERT, since a fatal assertion needs a function that returns void.
    EXPECT_TRUE(host.SetNormals(cloud_object, VariedNormals(cloud.size())));
    objects.push_back(SceneObject{"cloud", cloud_object, cloud});
    return objects;
}

// The name must be spelled as in AddReferenceObjects. An unknown name raises no error: it gets no
// swimming and a surface decay of 0, as the curves and the cloud do.
void PutReferenceSettings(standin::Host& host, XSI::ProjectItem& settings, const std::string& object_name) {
    settings.PutParameterValue(L"Displacement", 0.75);
    settings.PutParameterValue(L"Swim", object_name == "mesh");
    settings.PutParameterValue(L"Surface_decay",
                               object_name == "surface_v" ? 1 : object_name == "surface_v_inverse" ? 2 : 0);

    settings.PutParameterValue(L"Perlin_complexity", 5);
    settings.PutParameterValue(L"Perlin_decay", 0.6);
    settings.PutParameterValue(L"Perlin_frequency", 1.37);
    settings.PutParameterValue(L"Perlin_frequency_mul", 2.2);
    settings.PutParameterValue(L"Perlin_noise_min", -0.9);
    settings.PutParameterValue(L"Perlin_noise_max", 0.95);
    // The clamp limits lie inside the noise limits on both sides, -0.7 against -0.9 and 0.85
    // against 0.95, so either clamp can take effect.
    settings.PutParameterValue(L"Perlin_clamp_min", -0.7);
    settings.PutParameterValue(L"Perlin_clamp_max", 0.85);

    settings.PutParameterValue(L"Perlin_sclx", 1.5);
    settings.PutParameterValue(L"Perlin_scly", 0.75);
    settings.PutParameterValue(L"Perlin_sclz", 2.0);
    // With all three angles nonzero the rotation order below matters; with a single one, every
    // order would give the same turn.
    settings.PutParameterValue(L"Perlin_rotx", 30.0);
    settings.PutParameterValue(L"Perlin_roty", -45.0);
    settings.PutParameterValue(L"Perlin_rotz", 60.0);
    settings.PutParameterValue(L"Perlin_rot_order", 4);
    settings.PutParameterValue(L"Perlin_posx", 0.3);
    settings.PutParameterValue(L"Perlin_posy", -1.2);
    settings.PutParameterValue(L"Perlin_posz", 2.5);

    const XSI::Parameter time = settings.GetParameter(L"Perlin_time");
    // The keys sit on the outer frames, so frames 2 and 3 lie between them and depend on how the
    // host interpolates.
    EXPECT_TRUE(host.SetKey(time, ReferenceFrames().front(), 0.2));
    EXPECT_TRUE(host.SetKey(time, ReferenceFrames().back(), 1.7));
}

// The first and last entries also place the time keys, so the list must not be empty and should
// stay in ascending order.
std::vector<int> ReferenceFrames() { return {1, 2, 3, 4}; }

PositionRecords DeformedPositions(standin::Host& host, const std::vector<SceneObject>& objects) {
    PositionRecords records;
    for (int frame : ReferenceFrames()) {
        // The frame is set before any object is evaluated, so that the keyed time applies to all
        // of them.
        host.SetFrame(frame);
        for (const SceneObject& o : objects) {
            const Points points = Evaluated(o.object);
            for (std::size_t i = 0; i < points.size(); ++i) {
                PositionRecord r;
                r.object = o.name;
                r.frame = frame;
                // Point indices start again at 0 for each object and frame. The scene has 63 rest
                // points, so four frames give 252 records as long as evaluation keeps the point
                // counts.
                r.point = static_cast<int>(i);
                r.xyz[0] = points[i].GetX();
                r.xyz[1] = points[i].GetY();
                r.xyz[2] = points[i].GetZ();
                records.push_back(r);
            }
        }
    }
    return records;
}

}  // namespace vorrel_test
