// The host's composition of deformed and rest points: factors of exactly 0 and 1 give
// the rest and the deformed bits, any other the formula; weights clamped with one
// warning, inverted, and multiplied by a falloff (a sphere, a box or a plane); velocities
// scaled alike. The directions handed over in place of the normals: unit vectors, those
// of an attribute read from the file.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "aim.h"
#include "host_log.h"
#include "ply_format.h"
#include "point_composition.h"
#include "point_directions.h"
#include "tool_error.h"

namespace {

using vorrel::Composed;
using vorrel::DeformedObject;
using vorrel::PointComposition;
using vorrel::mesh::MeshObject;
using vorrel::mesh::Point;

// Coordinates chosen so that rest + 1 * (deformed - rest) is not deformed in doubles.
MeshObject Rest() {
    MeshObject o;
    o.name = "rest";
    o.positions = {{0.1, 0.7, -3.3}, {1e-17, 2.0, 0.3}, {5.0, -0.2, 0.3}};
    return o;
}

std::vector<Point> Deformed() { return {{0.3, 1e16, -2.9}, {1.0, 2.1, 0.7}, {4.4, -0.9, 1e-300}}; }

// Empty weights stand for a weight of 1 at each point; axis_scale then multiplies the weight
// separately for x, y and z.
struct ComposeCase {
    const char* name;
    std::vector<double> weights;
    std::array<double, 3> axis_scale;
};

class Compose : public ::testing::TestWithParam<ComposeCase> {};

TEST_P(Compose, EachAxisIsRestDeformedOrTheFormula) {
    const MeshObject rest = Rest();
    const std::vector<Point> deformed = Deformed();
    const PointComposition how{GetParam().weights, GetParam().axis_scale};
    const std::vector<Point> got = Composed(DeformedObject(deformed), rest, how).Points();
    ASSERT_EQ(got.size(), deformed.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        const double w = how.weights.empty() ? 1.0 : how.weights[i];
        const double r[3] = {rest.positions[i].x, rest.positions[i].y, rest.positions[i].z};
        const double d[3] = {deformed[i].x, deformed[i].y, deformed[i].z};
        const double g[3] = {got[i].x, got[i].y, got[i].z};
        for (int c = 0; c < 3; ++c) {
            // The product decides the branch, not the weight alone. In WeightsTimesScale, point 0
            // has weight 0.5 and scales 2, 1 and 3, so x gets factor 1 and must be the deformed
            // bits, y is halfway, and z at 1.5 goes beyond the deformed point.
            const double f = w * how.axis_scale[c];
            // memcmp compares the bits, so it also tells -0.0 from 0.0, which == would not. Other
            // factors allow a rounding error relative to the deformed value, as one coordinate is
            // as large as 1e16.
            if (f == 0.0)
                EXPECT_EQ(std::memcmp(&g[c], &r[c], sizeof(double)), 0) << "point " << i << " axis " << c;
            else if (f == 1.0)
                EXPECT_EQ(std::memcmp(&g[c], &d[c], sizeof(double)), 0) << "point " << i << " axis " << c;
            else
                EXPECT_NEAR(g[c], r[c] + f * (d[c] - r[c]), 1e-12 * (1.0 + std::abs(d[c]))) << "point " << i;
        }
    }
}

// AllZero and AllOne reach only the exact branches and Half only the formula, while Mixed takes
// all three within one object. The cases with empty weights show the axis scale on its own.
INSTANTIATE_TEST_SUITE_P(
    Factors, Compose,
    ::testing::Values(ComposeCase{"AllZero", {0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}},
                      ComposeCase{"AllOne", {1.0, 1.0, 1.0}, {1.0, 1.0, 1.0}},
                      ComposeCase{"Half", {0.5, 0.5, 0.5}, {1.0, 1.0, 1.0}},
                      ComposeCase{"Mixed", {0.0, 0.25, 1.0}, {1.0, 1.0, 1.0}},
                      ComposeCase{"AxisScale", {}, {2.0, 0.0, 0.5}},
                      ComposeCase{"OnlyZ", {}, {0.0, 0.0, 1.0}},
                      ComposeCase{"WeightsTimesScale", {0.5, 1.0, 0.0}, {2.0, 1.0, 3.0}}),
    [](const ::testing::TestParamInfo<ComposeCase>& c) { return std::string(c.param.name); });

TEST(Compose, WeightOneKeepsBitsTheFormulaWouldLose) {
    // 0.3 + (1e-300 - 0.3) is 0: the factor 1 must not go through the formula.
    const MeshObject rest = Rest();
    const std::vector<Point> deformed = Deformed();
    // Only weights are given here, so the axis scale keeps its default, which has to be 1 for the
    // deformed value to come through.
    const std::vector<Point> got = Composed(DeformedObject(deformed), rest, PointComposition{{1.0, 1.0, 1.0}}).Points();
    EXPECT_EQ(got[2].z, 1e-300);
    // volatile makes the sum run on stored doubles instead of being folded while compiling, so the
    // check below tests the arithmetic that the case depends on.
    volatile double rest_z = 0.3, deformed_z = 1e-300;
    EXPECT_NE(rest_z + 1.0 * (deformed_z - rest_z), 1e-300) << "the case shows nothing if the formula kept the bits";
}

TEST(Compose, VelocitiesScaleWithTheWeights) {
    DeformedObject deformed(Deformed());
    deformed.SetVelocities({{1.0, 2.0, 3.0}, {-4.0, 5.0, 6.0}, {7.0, 8.0, -9.0}});
    // Velocities are multiplied by the factor and not blended with anything at rest: at weight
    // 0.5, (-4, 5, 6) becomes (-2, 2.5, 3), and at weight 0 the point stands still. These products
    // are exact, so equality is a fair test.
    const DeformedObject got = Composed(deformed, Rest(), PointComposition{{1.0, 0.5, 0.0}});
    ASSERT_EQ(got.Velocities().size(), 3u);
    EXPECT_EQ(got.Velocities()[0], (Point{1.0, 2.0, 3.0}));
    EXPECT_EQ(got.Velocities()[1], (Point{-2.0, 2.5, 3.0}));
    EXPECT_EQ(got.Velocities()[2], (Point{0.0, 0.0, 0.0}));
}

TEST(PointWeights, ClampedWithOneWarningAndInverted) {
    MeshObject o = Rest();
    // A fourth point makes room for the NaN, as the number of weights must match the number of
    // points.
    o.positions.push_back({0.0, 0.0, 0.0});
    std::vector<std::string> warnings;
    vorrel::HostLog log(&warnings);
    // -0.5 is clamped to 0, 3 to 1, and NaN becomes 0. Only 0.25 stays as it is, hence "3 of 4" in
    // the single warning.
    const std::vector<double> read{-0.5, 0.25, 3.0, std::numeric_limits<double>::quiet_NaN()};
    EXPECT_EQ(vorrel::PointWeights(o, read, false, std::nullopt, log), (std::vector<double>{0.0, 0.25, 1.0, 0.0}));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("3 of 4"), std::string::npos) << warnings[0];
    // The log appends to this vector, so it is emptied before the next call is checked for
    // silence.
    warnings.clear();
    // Inverting turns w into 1 - w, so 0.25 becomes 0.75 and 0.5 stays. All four are in range and
    // must not warn.
    EXPECT_EQ(vorrel::PointWeights(o, {0.0, 0.25, 1.0, 0.5}, true, std::nullopt, log),
              (std::vector<double>{1.0, 0.75, 0.0, 0.5}));
    // The text after << is evaluated only when the check fails, and then there is a first warning
    // to show.
    EXPECT_TRUE(warnings.empty()) << warnings[0];
    // Without weights and without a falloff the result stays empty, the form that the composition
    // reads as 1 at each point. A single weight for four points is refused instead of being spread
    // over them.
    EXPECT_TRUE(vorrel::PointWeights(o, {}, false, std::nullopt, log).empty());
    EXPECT_THROW(vorrel::PointWeights(o, {0.5}, false, std::nullopt, log), vorrel::ToolError);
}

TEST(PointWeights, SphereFalloffTimesTheWeights) {
    MeshObject o;
    o.name = "line";
    // The distances from the sphere's centre (1, 1, 1) are 0, 0.5, 1, 1.5 and 3, against an inner
    // radius of 0.5 and an outer one of 1.5.
    o.positions = {{1.0, 1.0, 1.0}, {1.5, 1.0, 1.0}, {2.0, 1.0, 1.0}, {2.5, 1.0, 1.0}, {4.0, 1.0, 1.0}};
    std::vector<std::string> warnings;
    vorrel::HostLog log(&warnings);
    const vorrel::Falloff sphere = vorrel::ParseFalloff("sphere:1,1,1,0.5,1.5");
    const std::vector<double> w = vorrel::PointWeights(o, {}, false, sphere, log);
    // Inside the inner radius (its edge included), beyond the outer, and the smoothstep between.
    EXPECT_EQ(w, (std::vector<double>{1.0, 1.0, 0.5, 0.0, 0.0}));
    // The falloff multiplies the weights: the middle point gets 0.5 * 0.5 = 0.25.
    const std::vector<double> weighted = vorrel::PointWeights(o, {0.5, 0.5, 0.5, 0.5, 0.5}, false, sphere, log);
    EXPECT_EQ(weighted, (std::vector<double>{0.5, 0.5, 0.25, 0.0, 0.0}));
    o.positions = {{1.0, 1.0, 1.75}};
    // At distance 0.75, t is (0.75 - 0.5) / (1.5 - 0.5) = 0.25, so the weight is 1 - 0.0625 * 2.5
    // = 0.84375.
    EXPECT_DOUBLE_EQ(vorrel::PointWeights(o, {}, false, sphere, log)[0], 1.0 - 0.0625 * (3.0 - 0.5));
}

// Each shape at the edges that matter: its core (edge included) 1, outside 0 to the bit,
// the smoothstep between; a soft edge of 0 a hard one.
struct FalloffCase {
    const char* falloff;
    Point at;
    double expected;
};

// The expected smoothstep, where t runs from 0 at the core to 1 at the outer edge. Eased(0.5) is
// 0.5 and Eased(0.8) is 1 - 0.64 * 1.4 = 0.104.
double Eased(double t) { return 1.0 - t * t * (3.0 - 2.0 * t); }

class FalloffShape : public ::testing::TestWithParam<FalloffCase> {};

TEST_P(FalloffShape, IsOneInsideZeroOutsideAndEasesBetween) {
    const FalloffCase& c = GetParam();
    const double got = vorrel::FalloffAt(vorrel::ParseFalloff(c.falloff), c.at);
    // 0 and 1 are compared exactly, because only those factors make the composition keep the rest
    // or deformed bits; a weight a rounding error away would go through the formula.
    if (c.expected == 0.0 || c.expected == 1.0)
        EXPECT_EQ(got, c.expected) << c.falloff << " at " << c.at.x << "," << c.at.y << "," << c.at.z;
    else
        EXPECT_NEAR(got, c.expected, 1e-15) << c.falloff << " at " << c.at.x << "," << c.at.y << "," << c.at.z;
}

// In the box the axis furthest into the rim decides: at (0, 0.75, 0.9) y is 0.5 of the way through
// and z is 0.4 / 0.5 = 0.8, so Eased(0.8) is expected. The plane is 1 in front and eases behind:
// for normal (-3, 4, 0), of length 5, the point (0.3, -0.4, 7) lies 2.5 / 5 = 0.5 behind. With no
// soft edge, a point exactly on the border still counts as inside.
INSTANTIATE_TEST_SUITE_P(
    Shapes, FalloffShape,
    ::testing::Values(
        FalloffCase{"sphere:1,1,1,0.5,1.5", {1.0, 1.5, 1.0}, 1.0}, FalloffCase{"sphere:1,1,1,0.5,1.5", {1.0, 1.0, 2.0}, 0.5},
        FalloffCase{"sphere:1,1,1,0.5,1.5", {1.0, 1.0, 2.5}, 0.0},
        // Half sizes 2, 1, 1 with a soft rim of 0.5 inside them.
        FalloffCase{"box:0,0,0,2,1,1,0.5", {0.0, 0.0, 0.0}, 1.0}, FalloffCase{"box:0,0,0,2,1,1,0.5", {1.5, -0.5, 0.5}, 1.0},
        FalloffCase{"box:0,0,0,2,1,1,0.5", {1.75, 0.0, 0.0}, 0.5}, FalloffCase{"box:0,0,0,2,1,1,0.5", {-1.75, 0.0, 0.0}, 0.5},
        FalloffCase{"box:0,0,0,2,1,1,0.5", {0.0, 0.75, 0.9}, Eased(0.8)},
        FalloffCase{"box:0,0,0,2,1,1,0.5", {2.0, 0.0, 0.0}, 0.0}, FalloffCase{"box:0,0,0,2,1,1,0.5", {0.0, 0.0, -3.0}, 0.0},
        FalloffCase{"box:0,0,0,2,1,1,0.5", {1.9, 0.99, 0.99}, Eased(0.98)},
        FalloffCase{"box:5,0,0,1,1,1,0", {6.0, 1.0, -1.0}, 1.0}, FalloffCase{"box:5,0,0,1,1,1,0", {6.0000001, 0.0, 0.0}, 0.0},
        // A plane through 0,0,1 facing +z (its normal's length does not matter), 0.5 wide.
        FalloffCase{"plane:0,0,1,0,0,2,0.5", {5.0, -5.0, 1.0}, 1.0}, FalloffCase{"plane:0,0,1,0,0,2,0.5", {0.0, 0.0, 30.0}, 1.0},
        FalloffCase{"plane:0,0,1,0,0,2,0.5", {0.0, 0.0, 0.75}, 0.5}, FalloffCase{"plane:0,0,1,0,0,2,0.5", {0.0, 0.0, 0.5}, 0.0},
        FalloffCase{"plane:0,0,1,0,0,2,0.5", {9.0, 9.0, -10.0}, 0.0},
        FalloffCase{"plane:0,0,0,-3,4,0,1", {0.3, -0.4, 7.0}, Eased(0.5)}, FalloffCase{"plane:0,0,0,-3,4,0,1", {-3.0, 4.0, 0.0}, 1.0},
        FalloffCase{"plane:0,0,0,1,0,0,0", {0.0, 3.0, 3.0}, 1.0}, FalloffCase{"plane:0,0,0,1,0,0,0", {-1e-300, 0.0, 0.0}, 0.0}),
    [](const ::testing::TestParamInfo<FalloffCase>& c) { return "Case" + std::to_string(c.index); });

// The refusals cover too few or too many numbers, an outer radius below the inner one, negative
// sizes, text or non-finite values among the numbers, a plane normal of zero length, and a soft
// rim wider than the smallest half size, such as 0.75 against 0.5.
TEST(ParseFalloff, RefusesWhatIsNoShapeNamingTheForms) {
    for (const char* bad : {"sphere:1,2,3,4", "sphere:1,2,3,4,5,6", "sphere:0,0,0,2,1", "sphere:0,0,0,-1,1", "sphere:0,0,x,1,2",
                            "sphere:0,0,0,1,", "sphere:0,0,nan,1,2", "box:0,0,0,1,2", "box:0,0,0,1,1,1", "box:0,0,0,1,-1,1,0",
                            "box:0,0,0,1,1,1,-0.5", "box:0,0,0,1,0.5,1,0.75", "plane:0,0,0,0,0,0,1", "plane:0,0,0,0,0,1,-1",
                            "plane:0,0,0,0,0,1", "plane:0,0,0,0,0,inf,1", "cube:0,0,0,1,1,1,0", "sphere", ""})
        EXPECT_THROW(vorrel::ParseFalloff(bad), vorrel::ToolError) << bad;
    try {
        vorrel::ParseFalloff("cube:0,0,0,1,1,1,0");
        ADD_FAILURE() << "a cube is no falloff";
    } catch (const vorrel::ToolError& e) {
        // The message must list all three forms, since an unknown shape gives no hint of which one
        // was meant.
        for (const char* form : {"sphere:CX,CY,CZ,INNER,OUTER", "box:CX,CY,CZ,HX,HY,HZ,SOFT", "plane:PX,PY,PZ,NX,NY,NZ,WIDTH"})
            EXPECT_NE(std::string(e.what()).find(form), std::string::npos) << e.what();
    }
    const vorrel::Falloff s = vorrel::ParseFalloff("sphere:-1,2.5,0,0,3");
    EXPECT_EQ(s.centre, (Point{-1.0, 2.5, 0.0}));
    EXPECT_EQ(s.inner, 0.0);
    EXPECT_EQ(s.outer, 3.0);
    // The normal is stored at unit length, so (0, -5, 0) becomes (0, -1, 0) and the width is
    // measured in the units of the points.
    EXPECT_EQ(vorrel::ParseFalloff("plane:1,2,3,0,-5,0,2").normal, (Point{0.0, -1.0, 0.0}));
}

// Directions handed over in place of the normals are unit vectors, whatever their length:
// a huge one does not overflow, a tiny one does not vanish, a zero one stays zero.
TEST(UnitVector, AnyLengthToOneAndZeroStaysZero) {
    // Most rows are 3-4-5 triangles, so the unit vectors are known. Squaring 3e300 would overflow
    // a double and squaring 3e-310 would give 0, so a plain square root of the sum of squares
    // fails both rows.
    const struct {
        Point given, unit;
    } rows[] = {
        {{0.0, 0.0, 7.0}, {0.0, 0.0, 1.0}},    {{0.0, -0.25, 0.0}, {0.0, -1.0, 0.0}},
        {{3.0, 0.0, 4.0}, {0.6, 0.0, 0.8}},    {{3e300, 0.0, -4e300}, {0.6, 0.0, -0.8}},
        {{3e-310, 4e-310, 0.0}, {0.6, 0.8, 0.0}}, {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}},
    };
    for (const auto& row : rows) {
        const Point u = vorrel::UnitVector(row.given);
        EXPECT_NEAR(u.x, row.unit.x, 1e-15) << row.given.x << "," << row.given.y << "," << row.given.z;
        EXPECT_NEAR(u.y, row.unit.y, 1e-15) << row.given.x << "," << row.given.y << "," << row.given.z;
        EXPECT_NEAR(u.z, row.unit.z, 1e-15) << row.given.x << "," << row.given.y << "," << row.given.z;
        // An axis the vector has none of gets none at all: the point keeps that coordinate's bits.
        EXPECT_TRUE(row.given.x != 0.0 || u.x == 0.0);
        // Each of these lines reads as "if the given component is 0, the result is exactly 0"; the
        // tolerance above would let a stray 1e-16 through.
        EXPECT_TRUE(row.given.y != 0.0 || u.y == 0.0);
        EXPECT_TRUE(row.given.z != 0.0 || u.z == 0.0);
    }
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // A vector with an infinite or NaN component becomes zero instead of spreading NaN to the
    // other axes.
    EXPECT_EQ(vorrel::UnitVector({inf, 0.0, 0.0}), (Point{0.0, 0.0, 0.0}));
    EXPECT_EQ(vorrel::UnitVector({1.0, nan, 0.0}), (Point{0.0, 0.0, 0.0}));
}

TEST(AttributeDirections, UnitVectorsOneAPointOrRefusedNamingThePoint) {
    const vorrel::Direction along = vorrel::ParseDirection("attribute:_DIR");
    ASSERT_EQ(along.kind, vorrel::Direction::Kind::Attribute);
    EXPECT_EQ(along.attribute, "_DIR");
    EXPECT_EQ(vorrel::DirectionAxes(along), (std::array<double, 3>{1.0, 1.0, 1.0}));
    const MeshObject o = Rest();
    // One vector is needed for each of Rest's three points. Lengths are dropped and signs kept,
    // and a zero vector is accepted and stays zero.
    EXPECT_EQ(vorrel::AttributeDirections(along, o, {{0.0, 2.0, 0.0}, {0.0, 0.0, 0.0}, {-5.0, 0.0, 0.0}}),
              (std::vector<Point>{{0.0, 1.0, 0.0}, {0.0, 0.0, 0.0}, {-1.0, 0.0, 0.0}}));
    // Returns the error's text, or "accepted" when nothing was thrown, so a missing refusal shows
    // up as a plain mismatch of strings.
    const auto refused = [&](std::vector<Point> read) {
        try {
            vorrel::AttributeDirections(along, o, std::move(read));
        } catch (const vorrel::ToolError& e) {
            return std::string(e.what());
        }
        return std::string("accepted");
    };
    EXPECT_EQ(refused({{1.0, 0.0, 0.0}}), "direction attribute:_DIR of rest: 1 vectors for 3 points");
    // UnitVector alone would turn the infinite vector into zero, so it has to be refused before
    // that, with the point counted from 0.
    EXPECT_EQ(refused({{1.0, 0.0, 0.0}, {0.0, std::numeric_limits<double>::infinity(), 0.0}, {1.0, 0.0, 0.0}}),
              "direction attribute:_DIR of rest: the vector of point 1 is not finite");
    for (const char* bad : {"attribute:", "attribute", "attributes:x"})
        EXPECT_THROW(vorrel::ParseDirection(bad), vorrel::ToolError) << bad;
}

// A face with no file (the Python module) cannot hand over a file's vectors; one with a
// file reads them for the document's own objects (NAME_x before NAMEx), and an OBJ has
// none to read.
TEST(DirectionsFor, AnAttributeNeedsTheFileItNames) {
    vorrel::AimChoices choices;
    choices.direction = "attribute:n";
    const vorrel::Aim aim = vorrel::AimOf(choices);
    // This overload receives no document, so it must refuse at once rather than when directions
    // are first asked for.
    EXPECT_THROW(vorrel::DirectionsFor(aim), vorrel::ToolError);
    // The file has both nx, ny, nz and n_x, n_y, n_z, with different values. The first vertex has
    // (0, 1, 0) in the former and (0, 0, -3) in the latter, so the expected (0, 0, -1) proves
    // which set was read, and that int properties will do.
    const std::unique_ptr<vorrel::mesh::MeshDocument> ply = vorrel::mesh::ParsePly(
        "ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\nproperty float y\nproperty float z\n"
        "property float nx\nproperty float ny\nproperty float nz\nproperty int n_x\nproperty int n_y\n"
        "property int n_z\nend_header\n0 0 0 0 1 0 0 0 -3\n1 0 0 0 1 0 2 0 0\n",
        "two.ply");
    const vorrel::DirectionsOf directions = vorrel::DirectionsFor(aim, *ply, "two.ply");
    ASSERT_TRUE(directions);
    EXPECT_EQ(directions(ply->Objects()[0]), (std::vector<Point>{{0.0, 0.0, -1.0}, {1.0, 0.0, 0.0}}));
    // The copy has the same contents but is not the document's own object, and that is what
    // counts: callers must pass the reference they got from Objects().
    const MeshObject copy = ply->Objects()[0];
    EXPECT_THROW(directions(copy), std::logic_error);
    // The document is the same as before, so only the file name can cause this refusal.
    EXPECT_THROW(vorrel::DirectionsFor(aim, *ply, "two.obj"), vorrel::ToolError);
    // A fixed axis needs nothing from the file and gives the same unit vector for each of the two
    // points.
    choices.direction = "y";
    EXPECT_EQ(vorrel::DirectionsFor(vorrel::AimOf(choices), *ply, "two.ply")(ply->Objects()[0]),
              (std::vector<Point>{{0.0, 1.0, 0.0}, {0.0, 1.0, 0.0}}));
    choices.direction = "normal";
    // For normals the result is an empty function, so callers have to test it before calling it.
    EXPECT_FALSE(vorrel::DirectionsFor(vorrel::AimOf(choices), *ply, "two.ply"));
}

}  // namespace
