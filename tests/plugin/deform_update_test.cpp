// The deformation as the host evaluates it: every point moved along its normal by
// noise x weight x Displacement, checked to the last bit against the noise evaluator.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "loaded_plugin.h"

namespace vorrel_test {
namespace {

// The noise value at a sample point.
double NoiseAt(const tq_xsi::tq_cPerlin_noise& noise, const CVector3& sample) {
    tq_xsi::tq_sVec3<double> point;
    point = sample;
    return noise.Noise(point);
}

// The point as a row vector (x, y, z, 1) times the matrix, without division: where a
// swimming deformer samples the noise.
CVector3 Carried(const CVector3& p, const XSI::MATH::CMatrix4& m) {
    const auto column = [&](short c) {
        return ((p.GetX() * m.GetValue(0, c) + p.GetY() * m.GetValue(1, c)) + p.GetZ() * m.GetValue(2, c)) +
               m.GetValue(3, c);
    };
    return CVector3(column(0), column(1), column(2));
}

// Every point displaced, the noise sampled at the point (carried into world space when
// a global transform is given), with the weight of its index.
Points Expected(const Points& points, const Points& normals, const NoiseSettings& settings,
                double displacement, const std::function<double(std::size_t)>& weight,
                const XSI::MATH::CMatrix4* world = nullptr) {
    const tq_xsi::tq_cPerlin_noise noise = EvaluatorFor(settings);
    Points expected;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const CVector3 sample = world ? Carried(points[i], *world) : points[i];
        expected.push_back(Displaced(points[i], normals[i], NoiseAt(noise, sample), weight(i), displacement));
    }
    return expected;
}

double Full(std::size_t) { return 1.0; }

class DeformUpdate : public LoadedPlugin {
protected:
    XSI::X3DObject DeformedMesh(const Points& points = SamplePoints(), const XSI::X3DObject& parent = {}) {
        const XSI::X3DObject mesh = host.AddPolygonMesh(L"mesh", points, {{0, 1, 2, 3}}, parent);
        EXPECT_TRUE(host.SetNormals(mesh, SampleNormals()));
        EXPECT_EQ(Apply({mesh}).GetCount(), 1);
        return mesh;
    }
};

struct SettingsCase {
    const char* name;
    NoiseSettings noise;
    double displacement;
    bool swim;
};

NoiseSettings Varied() {
    NoiseSettings s;
    s.frequency = 3.7;
    s.frequency_mul = 2.5;
    s.decay = 0.625;
    s.complexity = 5;
    s.time = 17.25;
    s.noise_min = -1.0;
    s.noise_max = 1.0;
    s.clamp_min = -0.75;
    s.clamp_max = 0.5;
    return s;
}

class DeformWithSettings : public DeformUpdate, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(DeformWithSettings, MovesEveryPointAlongItsNormalByTheNoise) {
    const SettingsCase& c = GetParam();
    const XSI::X3DObject mesh = DeformedMesh();
    XSI::Property settings = Settings(mesh);
    PutNoiseSettings(settings, c.noise);
    settings.PutParameterValue(L"Displacement", c.displacement);
    settings.PutParameterValue(L"Swim", c.swim);

    ExpectSameBits(Evaluated(mesh), Expected(SamplePoints(), SampleNormals(), c.noise, c.displacement, Full));
    EXPECT_TRUE(host.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeformWithSettings,
    ::testing::Values(SettingsCase{"defaults", NoiseSettings(), 1.0, false},
                      SettingsCase{"negative_displacement", NoiseSettings(), -2.5, false},
                      SettingsCase{"varied_noise", Varied(), 4.0, false},
                      SettingsCase{"swim_at_identity", Varied(), 4.0, true}),
    CaseName());

// Perlin_type as the property holds it: 0 is the fractal noise; any other type in its
// range adds no octave, so every point gives the middle of the noise range, 0.5 with the
// range at its defaults, and moves by half the displacement along its normal.
struct TypeCase {
    const char* name;
    long type;
    bool noise;
};

class DeformWithType : public DeformUpdate, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(DeformWithType, MovesByTheNoiseOnlyForTypeZero) {
    const TypeCase& c = GetParam();
    const XSI::X3DObject mesh = DeformedMesh();
    XSI::Property settings = Settings(mesh);
    const NoiseSettings noise = NoiseSettings();
    PutNoiseSettings(settings, noise);
    ASSERT_EQ(settings.PutParameterValue(L"Perlin_type", c.type), XSI::CStatus::OK);
    ASSERT_EQ(static_cast<long>(settings.GetParameterValue(L"Perlin_type")), c.type);
    const double displacement = 2.5;
    settings.PutParameterValue(L"Displacement", displacement);

    const Points by_noise = Expected(SamplePoints(), SampleNormals(), noise, displacement, Full);
    const auto by_half = [&]() {
        Points moved;
        for (std::size_t i = 0; i < SamplePoints().size(); ++i)
            moved.push_back(Displaced(SamplePoints()[i], SampleNormals()[i], 0.5, 1.0, displacement));
        return moved;
    }();
    // The rows tell the two apart only because the noise is not 0.5 at these points.
    ASSERT_NE(by_noise[0], by_half[0]);
    ExpectSameBits(Evaluated(mesh), c.noise ? by_noise : by_half);
}

INSTANTIATE_TEST_SUITE_P(Types, DeformWithType,
                         ::testing::Values(TypeCase{"zero_is_the_noise", 0, true}, TypeCase{"one", 1, false},
                                           TypeCase{"three_off_the_list", 3, false},
                                           TypeCase{"ten_the_largest", 10, false}),
                         CaseName());

// More points than one batch of samples holds, with a partial batch at the end, so
// that every point of every batch is checked against its own noise value.
TEST_F(DeformUpdate, ManyPointsAreEachMovedByTheNoiseAtThatPoint) {
    Points points, normals;
    for (int i = 0; i < 1001; ++i) {
        const double t = i * 0.731;
        points.emplace_back(std::sin(t) * 37.5 - i * 0.01, std::cos(t * 1.3) * 12.25, i * -0.125 + 40.0);
        normals.emplace_back(std::cos(t), 0.5 - (i % 7) * 0.25, std::sin(t * 0.7));
    }
    const XSI::X3DObject cloud = host.AddPointCloud(L"cloud", points);
    ASSERT_TRUE(host.SetNormals(cloud, normals));
    ASSERT_EQ(Apply({cloud}).GetCount(), 1);
    XSI::Property settings = Settings(cloud);
    PutNoiseSettings(settings, Varied());
    settings.PutParameterValue(L"Displacement", 1.5);

    ExpectSameBits(Evaluated(cloud), Expected(points, normals, Varied(), 1.5, Full));
}

TEST_F(DeformUpdate, ZeroDisplacementWritesThePositionsBackUnchanged) {
    const XSI::X3DObject mesh = DeformedMesh();
    Settings(mesh).PutParameterValue(L"Displacement", 0.0);
    ExpectSameBits(Evaluated(mesh), SamplePoints());
}

TEST_F(DeformUpdate, NegativeNoiseMovesAgainstTheNormal) {
    const XSI::X3DObject mesh = DeformedMesh();
    NoiseSettings below_zero;
    below_zero.noise_min = -1.0;
    below_zero.noise_max = -0.5;
    below_zero.clamp_min = -1.0;
    XSI::Property settings = Settings(mesh);
    PutNoiseSettings(settings, below_zero);

    const Points moved = Evaluated(mesh);
    ExpectSameBits(moved, Expected(SamplePoints(), SampleNormals(), below_zero, 1.0, Full));
    // Point 0's normal is +y.
    EXPECT_LT(moved[0].GetY(), SamplePoints()[0].GetY());
}

// Swimming samples the noise in world space, so the pattern stays put while the object
// moves through it; without swimming the pattern travels with the object.
struct SwimCase {
    const char* name;
    CVector3 scaling, radians, position;
    CVector3 parent_position;  // the object sits under a parent moved this far, if not zero
};

class DeformSwim : public DeformUpdate, public ::testing::WithParamInterface<SwimCase> {};

TEST_P(DeformSwim, SamplesTheNoiseWhereTheObjectIsInTheWorld) {
    const SwimCase& c = GetParam();
    XSI::X3DObject parent;
    if (c.parent_position != CVector3(0, 0, 0)) {
        parent = host.AddObject(L"rig", L"null");
        XSI::MATH::CTransformation moved;
        moved.SetTranslationFromValues(c.parent_position.GetX(), c.parent_position.GetY(),
                                       c.parent_position.GetZ());
        host.SetLocalTransform(parent, moved);
    }
    const XSI::X3DObject mesh = DeformedMesh(SamplePoints(), parent);
    XSI::Property settings = Settings(mesh);
    const NoiseSettings noise = Varied();
    PutNoiseSettings(settings, noise);

    // Two places in turn; under a parent the global transform is not the local one.
    for (const double travelled : {0.0, 3.5}) {
        SCOPED_TRACE(travelled);
        XSI::MATH::CTransformation placed;
        placed.SetScalingFromValues(c.scaling.GetX(), c.scaling.GetY(), c.scaling.GetZ());
        placed.SetRotationFromXYZAnglesValues(c.radians.GetX(), c.radians.GetY(), c.radians.GetZ(),
                                              XSI::MATH::CRotation::siXYZ);
        placed.SetTranslationFromValues(c.position.GetX() + travelled, c.position.GetY(), c.position.GetZ());
        host.SetLocalTransform(mesh, placed);
        const XSI::MATH::CMatrix4 world = mesh.GetKinematics().GetGlobal().GetTransform().GetMatrix4();
        EXPECT_EQ(world == placed.GetMatrix4(), !parent.IsValid());

        settings.PutParameterValue(L"Swim", false);
        const Points in_object_space = Expected(SamplePoints(), SampleNormals(), noise, 1.0, Full);
        ExpectSameBits(Evaluated(mesh), in_object_space);
        settings.PutParameterValue(L"Swim", true);
        const Points in_world_space = Expected(SamplePoints(), SampleNormals(), noise, 1.0, Full, &world);
        ASSERT_NE(in_object_space[0], in_world_space[0]);
        ExpectSameBits(Evaluated(mesh), in_world_space);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Placements, DeformSwim,
    ::testing::Values(SwimCase{"translated", CVector3(1, 1, 1), CVector3(0, 0, 0), CVector3(5.0, -7.0, 11.5), {}},
                      SwimCase{"turned_and_scaled", CVector3(2.0, 0.5, 1.25), CVector3(0.3, -1.1, 2.0),
                               CVector3(-4.0, 9.0, 0.75), {}},
                      SwimCase{"under_a_moved_parent", CVector3(2.0, 0.5, 1.25), CVector3(0.3, -1.1, 2.0),
                               CVector3(-4.0, 9.0, 0.75), CVector3(20.5, -3.25, 6.0)}),
    CaseName());

// An object keyed to move between frames: a swimming deformer samples the noise where
// the object stands at the frame evaluated, keyed on the object itself or on its parent.
struct KeyedSwimCase {
    const char* name;
    bool parent_keyed;
};

class DeformSwimKeyed : public DeformUpdate, public ::testing::WithParamInterface<KeyedSwimCase> {};

TEST_P(DeformSwimKeyed, SamplesTheNoiseWhereTheObjectIsAtTheFrame) {
    const XSI::X3DObject parent = host.AddObject(L"rig", L"null");
    const XSI::X3DObject mesh = DeformedMesh(SamplePoints(), parent);
    const XSI::X3DObject keyed = GetParam().parent_keyed ? parent : mesh;
    XSI::Property settings = Settings(mesh);
    const NoiseSettings noise = Varied();
    PutNoiseSettings(settings, noise);
    settings.PutParameterValue(L"Swim", true);

    struct Placement {
        double frame;
        XSI::MATH::CTransformation transform;
    };
    Placement placements[2] = {{3.0, {}}, {8.0, {}}};
    placements[0].transform.SetTranslationFromValues(5.0, -7.0, 11.5);
    placements[1].transform.SetScalingFromValues(2.0, 0.5, 1.25);
    placements[1].transform.SetRotationFromXYZAnglesValues(0.3, -1.1, 2.0, XSI::MATH::CRotation::siXYZ);
    placements[1].transform.SetTranslationFromValues(-4.0, 9.0, 0.75);
    for (const Placement& p : placements) ASSERT_TRUE(host.SetTransformKey(keyed, p.frame, p.transform));

    // Evaluated at the later frame first, so that neither result is left from the other.
    for (const std::size_t i : {1u, 0u}) {
        SCOPED_TRACE(placements[i].frame);
        host.SetFrame(placements[i].frame);
        const XSI::MATH::CMatrix4 world = placements[i].transform.GetMatrix4();
        ExpectSameBits(Evaluated(mesh), Expected(SamplePoints(), SampleNormals(), noise, 1.0, Full, &world));
    }
}

INSTANTIATE_TEST_SUITE_P(Keyed, DeformSwimKeyed,
                         ::testing::Values(KeyedSwimCase{"the_object", false}, KeyedSwimCase{"its_parent", true}),
                         CaseName());

// A second deformer moves what the first made of the points: it reads its input, which
// carries the first one's result, not its output target, which holds the mesh's own points.
TEST_F(DeformUpdate, TwoDeformersStackTheirDisplacements) {
    const XSI::X3DObject mesh = DeformedMesh();
    ASSERT_EQ(Apply({mesh}).GetCount(), 1);
    const XSI::CRefArray properties = mesh.GetProperties();
    std::vector<XSI::Property> settings;
    for (long i = 0; i < properties.GetCount(); ++i)
        if (XSI::ProjectItem(properties[i]).GetParameter(L"Perlin_active").IsValid()) settings.emplace_back(properties[i]);
    ASSERT_EQ(settings.size(), 2u);
    PutNoiseSettings(settings[1], Varied());
    settings[1].PutParameterValue(L"Displacement", 2.0);

    const Points first = Expected(SamplePoints(), SampleNormals(), NoiseSettings(), 1.0, Full);
    ExpectSameBits(Evaluated(mesh), Expected(first, SampleNormals(), Varied(), 2.0, Full));
}

// The host shares the mesh's own points and normals with the update, which must write
// only its own copy: evaluated again, the update starts from the same points and normals
// and gives the same result, and with the deformer muted the mesh shows its own points.
TEST_F(DeformUpdate, LeavesTheInputPointsAndNormalsAsTheyWere) {
    const XSI::X3DObject mesh = host.AddPolygonMesh(L"mesh", SamplePoints(), {{0, 1, 2, 3}});
    ASSERT_TRUE(host.SetNormals(mesh, SampleNormals()));
    const XSI::CRefArray ops = Apply({mesh});
    ASSERT_EQ(ops.GetCount(), 1);
    XSI::CustomOperator(ops[0]).PutAlwaysEvaluate(true);
    const Points expected = Expected(SamplePoints(), SampleNormals(), NoiseSettings(), 1.0, Full);

    const long updates_before = host.UpdateCount();
    ExpectSameBits(Evaluated(mesh), expected);
    ExpectSameBits(Evaluated(mesh), expected);
    EXPECT_EQ(host.UpdateCount() - updates_before, 2);
    Settings(mesh).PutParameterValue(L"Mute", true);
    ExpectSameBits(Evaluated(mesh), SamplePoints());
}

// A write would fail here, so an empty log shows that nothing was written.
TEST_F(DeformUpdate, MuteLeavesTheOutputUnwritten) {
    const XSI::X3DObject mesh = DeformedMesh();
    Settings(mesh).PutParameterValue(L"Mute", true);
    host.ClearLogAndJournal();
    host.SetPositionWriteFailure(true);
    const long updates = host.UpdateCount();
    ExpectSameBits(Evaluated(mesh), SamplePoints());
    EXPECT_GT(host.UpdateCount(), updates);
    EXPECT_TRUE(host.Log().empty());
    EXPECT_TRUE(host.Errors().empty());
}

// The fourth noise coordinate follows Perlin_time as it is keyed.
TEST_F(DeformUpdate, AnimatedTimeChangesTheResultBetweenFrames) {
    const XSI::X3DObject mesh = DeformedMesh();
    const XSI::Parameter time = Settings(mesh).GetParameter(L"Perlin_time");
    ASSERT_TRUE(host.SetKey(time, 1.0, 0.0));
    ASSERT_TRUE(host.SetKey(time, 11.0, 37.5));

    NoiseSettings at_first, at_last;
    at_last.time = 37.5;
    host.SetFrame(1.0);
    const Points first = Evaluated(mesh);
    host.SetFrame(11.0);
    const Points last = Evaluated(mesh);

    ExpectSameBits(first, Expected(SamplePoints(), SampleNormals(), at_first, 1.0, Full));
    ExpectSameBits(last, Expected(SamplePoints(), SampleNormals(), at_last, 1.0, Full));
    EXPECT_NE(first[0], last[0]);
}

// Between whole frames the settings are read at the current time, not at the frame number
// the update rounds it to.
TEST_F(DeformUpdate, BetweenFramesTheSettingsAreReadAtTheCurrentTime) {
    const XSI::X3DObject mesh = DeformedMesh();
    const XSI::Parameter time = Settings(mesh).GetParameter(L"Perlin_time");
    ASSERT_TRUE(host.SetKey(time, 1.0, 0.0));
    ASSERT_TRUE(host.SetKey(time, 11.0, 37.5));
    host.SetFrame(5.4);
    NoiseSettings now;
    now.time = static_cast<double>(time.GetValue());
    ASSERT_NE(now.time, static_cast<double>(time.GetValue(5.0)));
    ExpectSameBits(Evaluated(mesh), Expected(SamplePoints(), SampleNormals(), now, 1.0, Full));
}

// Points past the end of a short normal array have no direction to move in.
class DeformShortNormals : public DeformUpdate, public ::testing::WithParamInterface<long> {};

TEST_P(DeformShortNormals, MovesOnlyThePointsThatHaveANormal) {
    const long missing = GetParam();
    const XSI::X3DObject mesh = DeformedMesh();
    host.SetNormalShortfall(missing);

    Points expected = Expected(SamplePoints(), SampleNormals(), NoiseSettings(), 1.0, Full);
    const std::size_t with_normal = missing < 4 ? static_cast<std::size_t>(4 - missing) : 0u;
    for (std::size_t i = with_normal; i < expected.size(); ++i) expected[i] = SamplePoints()[i];
    ExpectSameBits(Evaluated(mesh), expected);
    EXPECT_TRUE(host.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Missing, DeformShortNormals, ::testing::Values(1L, 3L, 4L, 100L));

TEST_F(DeformUpdate, EmptyGeometryStaysEmpty) {
    const XSI::X3DObject mesh = host.AddPolygonMesh(L"empty", {}, {});
    ASSERT_EQ(Apply({mesh}).GetCount(), 1);
    const long updates = host.UpdateCount();
    EXPECT_TRUE(Evaluated(mesh).empty());
    EXPECT_GT(host.UpdateCount(), updates);
    EXPECT_TRUE(host.Errors().empty());
}

TEST_F(DeformUpdate, AFailedWriteIsLoggedAndReturned) {
    const XSI::X3DObject mesh = host.AddPolygonMesh(L"mesh", SamplePoints(), {{0, 1, 2, 3}});
    const XSI::CRefArray operators = Apply({mesh});
    ASSERT_EQ(operators.GetCount(), 1);
    host.ClearLogAndJournal();
    host.SetPositionWriteFailure(true);

    Evaluated(mesh);
    const std::wstring message = std::wstring(XSI::SIObject(operators[0]).GetFullName().GetWideString()) +
                                 L" -> " + mesh.GetActivePrimitive().GetFullName().GetWideString() +
                                 L" -> error.";
    ASSERT_EQ(host.Log().size(), 1u);
    EXPECT_EQ(host.Log()[0].text, message);
    EXPECT_EQ(host.Log()[0].severity, 8);
    EXPECT_FALSE(host.Errors().empty());
}

// The update returns the write's own status, whatever it is.
TEST_F(DeformUpdate, AFailedWriteReturnsTheWritesStatus) {
    const XSI::X3DObject mesh = DeformedMesh();
    for (const XSI::CStatus::Code code : {XSI::CStatus::Fail, XSI::CStatus::AccessDenied}) {
        SCOPED_TRACE(code);
        Settings(mesh).PutParameterValue(L"Displacement", code == XSI::CStatus::Fail ? 2.0 : 3.0);
        host.SetPositionWriteFailure(true, code);
        const std::size_t before = host.Errors().size();
        ExpectSameBits(Evaluated(mesh), SamplePoints());
        ASSERT_EQ(host.Errors().size(), before + 1);
        const std::wstring& error = host.Errors().back();
        EXPECT_NE(error.find(L"tq_xsiVorrel_Update failed with status " + std::to_wstring(static_cast<int>(code)) +
                             L";"),
                  std::wstring::npos)
            << error;
    }
}

// Surface decay applies to NURBS surfaces only; the other kinds move fully.
struct KindCase {
    const char* name;
    XSI::X3DObject (*add)(standin::Host&);
};

XSI::X3DObject AddMesh(standin::Host& host) {
    return host.AddPolygonMesh(L"mesh", SamplePoints(), {{0, 1, 2, 3}});
}
XSI::X3DObject AddCurves(standin::Host& host) {
    standin::CurveDesc curve;
    curve.points = SamplePoints();
    return host.AddCurveList(L"curves", {curve});
}
XSI::X3DObject AddCloud(standin::Host& host) { return host.AddPointCloud(L"cloud", SamplePoints()); }

class DecayOnOtherKinds : public DeformUpdate, public ::testing::WithParamInterface<KindCase> {};

TEST_P(DecayOnOtherKinds, IsIgnored) {
    const XSI::X3DObject object = GetParam().add(host);
    ASSERT_TRUE(host.SetNormals(object, SampleNormals()));
    ASSERT_EQ(Apply({object}).GetCount(), 1);
    Settings(object).PutParameterValue(L"Surface_decay", 1);
    ExpectSameBits(Evaluated(object), Expected(SamplePoints(), SampleNormals(), NoiseSettings(), 1.0, Full));
}

INSTANTIATE_TEST_SUITE_P(Kinds, DecayOnOtherKinds,
                         ::testing::Values(KindCase{"mesh", AddMesh}, KindCase{"curves", AddCurves},
                                           KindCase{"cloud", AddCloud}),
                         CaseName());

// A surface of two points per row and twelve rows; fourteen V knots make n = 10.
class SurfaceDecay : public DeformUpdate {
protected:
    static constexpr long c_count_u = 2;
    static constexpr long c_rows = 12;

    static Points GridPoints() {
        Points points;
        for (long v = 0; v < c_rows; ++v)
            for (long u = 0; u < c_count_u; ++u) points.emplace_back(0.1 + 1.3 * u, 0.2 + 0.7 * v, 0.05 * u * v);
        return points;
    }
    static Points GridNormals() { return Points(c_count_u * c_rows, CVector3(0.0, 0.25, 1.0)); }

    XSI::X3DObject DeformedSurface(long knots_v) {
        standin::SurfaceDesc surface;
        surface.points = GridPoints();
        surface.countU = c_count_u;
        surface.countV = c_rows;
        surface.degreeU = 1;
        surface.degreeV = 3;
        surface.knotsU = {0.0, 1.0};
        for (long k = 0; k < knots_v; ++k) surface.knotsV.push_back(static_cast<double>(k));
        const XSI::X3DObject object = host.AddNurbsSurfaceMesh(L"surface", {surface});
        EXPECT_TRUE(host.SetNormals(object, GridNormals()));
        EXPECT_EQ(Apply({object}).GetCount(), 1);
        return object;
    }
};

struct DecayRow {
    long row;
    double v, v_inverse;
};

const DecayRow c_decay_rows[] = {{0, 0.0, 1.0}, {1, 0.0, 1.0},  {2, 0.2, 0.9},  {5, 0.5, 0.6},
                                 {9, 0.9, 0.2}, {10, 1.0, 0.0}, {11, 1.0, 0.0}};

struct DecayCase {
    int mode;
    bool inverse;
};

class SurfaceDecayModes : public SurfaceDecay, public ::testing::WithParamInterface<DecayCase> {};

TEST_P(SurfaceDecayModes, FadesAlongVAsTheTableSays) {
    const DecayCase& c = GetParam();
    const XSI::X3DObject surface = DeformedSurface(14);
    Settings(surface).PutParameterValue(L"Surface_decay", c.mode);

    const Points moved = Evaluated(surface);
    for (const DecayRow& r : c_decay_rows) {
        SCOPED_TRACE("row " + std::to_string(r.row));
        const double weight = c.inverse ? r.v_inverse : r.v;
        const Points expected =
            Expected(GridPoints(), GridNormals(), NoiseSettings(), 1.0, [&](std::size_t) { return weight; });
        const Points row_moved(moved.begin() + r.row * c_count_u, moved.begin() + (r.row + 1) * c_count_u);
        const Points row_expected(expected.begin() + r.row * c_count_u,
                                  expected.begin() + (r.row + 1) * c_count_u);
        ExpectSameBits(row_moved, row_expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SurfaceDecayModes,
                         ::testing::Values(DecayCase{1, false}, DecayCase{2, true}, DecayCase{3, false}));

// Only the first surface counts; one without control points in U has no rows to fade.
TEST_F(SurfaceDecay, AFirstSurfaceWithoutControlPointsInUGetsNoDecay) {
    standin::SurfaceDesc empty;
    empty.knotsV = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    standin::SurfaceDesc grid;
    grid.points = GridPoints();
    grid.countU = c_count_u;
    grid.countV = c_rows;
    grid.degreeU = 1;
    grid.knotsU = {0.0, 1.0};
    grid.knotsV = empty.knotsV;
    const XSI::X3DObject object = host.AddNurbsSurfaceMesh(L"surfaces", {empty, grid});
    ASSERT_TRUE(host.SetNormals(object, GridNormals()));
    ASSERT_EQ(Apply({object}).GetCount(), 1);

    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        Settings(object).PutParameterValue(L"Surface_decay", mode);
        ExpectSameBits(Evaluated(object), Expected(GridPoints(), GridNormals(), NoiseSettings(), 1.0, Full));
    }
    EXPECT_TRUE(host.Errors().empty());
}

TEST_F(SurfaceDecay, NoneMovesEveryRowFully) {
    const XSI::X3DObject surface = DeformedSurface(14);
    ExpectSameBits(Evaluated(surface), Expected(GridPoints(), GridNormals(), NoiseSettings(), 1.0, Full));
}

// With n <= 0 no row lies between the still and the full ones: the weights' own tests
// decide every row, and nothing is divided by n.
struct ShortKnotsCase {
    long knots_v;
    int mode;
    double rows_0_and_1, later_rows;
};

class SurfaceDecayShortKnots : public SurfaceDecay, public ::testing::WithParamInterface<ShortKnotsCase> {};

TEST_P(SurfaceDecayShortKnots, GivesOnlyStillOrFullRows) {
    const ShortKnotsCase& c = GetParam();
    const XSI::X3DObject surface = DeformedSurface(c.knots_v);
    Settings(surface).PutParameterValue(L"Surface_decay", c.mode);
    const auto weight = [&](std::size_t i) {
        return static_cast<long>(i) / c_count_u <= 1 ? c.rows_0_and_1 : c.later_rows;
    };
    ExpectSameBits(Evaluated(surface), Expected(GridPoints(), GridNormals(), NoiseSettings(), 1.0, weight));
}

INSTANTIATE_TEST_SUITE_P(Spans, SurfaceDecayShortKnots,
                         ::testing::Values(ShortKnotsCase{4, 1, 1.0, 1.0}, ShortKnotsCase{4, 2, 1.0, 0.0},
                                           ShortKnotsCase{3, 1, 1.0, 1.0}, ShortKnotsCase{3, 2, 1.0, 0.0}));

}  // namespace
}  // namespace vorrel_test
