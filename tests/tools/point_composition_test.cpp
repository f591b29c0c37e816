// The host's composition of deformed and rest points: factors of exactly 0 and 1 give
// the rest and the deformed bits, any other the formula; weights clamped with one
// warning, inverted, and multiplied by a sphere's falloff; velocities scaled alike.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "host_log.h"
#include "point_composition.h"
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
            const double f = w * how.axis_scale[c];
            if (f == 0.0)
                EXPECT_EQ(std::memcmp(&g[c], &r[c], sizeof(double)), 0) << "point " << i << " axis " << c;
            else if (f == 1.0)
                EXPECT_EQ(std::memcmp(&g[c], &d[c], sizeof(double)), 0) << "point " << i << " axis " << c;
            else
                EXPECT_NEAR(g[c], r[c] + f * (d[c] - r[c]), 1e-12 * (1.0 + std::abs(d[c]))) << "point " << i;
        }
    }
}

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
    const std::vector<Point> got = Composed(DeformedObject(deformed), rest, PointComposition{{1.0, 1.0, 1.0}}).Points();
    EXPECT_EQ(got[2].z, 1e-300);
    volatile double rest_z = 0.3, deformed_z = 1e-300;
    EXPECT_NE(rest_z + 1.0 * (deformed_z - rest_z), 1e-300) << "the case shows nothing if the formula kept the bits";
}

TEST(Compose, VelocitiesScaleWithTheWeights) {
    DeformedObject deformed(Deformed());
    deformed.SetVelocities({{1.0, 2.0, 3.0}, {-4.0, 5.0, 6.0}, {7.0, 8.0, -9.0}});
    const DeformedObject got = Composed(deformed, Rest(), PointComposition{{1.0, 0.5, 0.0}});
    ASSERT_EQ(got.Velocities().size(), 3u);
    EXPECT_EQ(got.Velocities()[0], (Point{1.0, 2.0, 3.0}));
    EXPECT_EQ(got.Velocities()[1], (Point{-2.0, 2.5, 3.0}));
    EXPECT_EQ(got.Velocities()[2], (Point{0.0, 0.0, 0.0}));
}

TEST(PointWeights, ClampedWithOneWarningAndInverted) {
    MeshObject o = Rest();
    o.positions.push_back({0.0, 0.0, 0.0});
    std::vector<std::string> warnings;
    vorrel::HostLog log(&warnings);
    const std::vector<double> read{-0.5, 0.25, 3.0, std::numeric_limits<double>::quiet_NaN()};
    EXPECT_EQ(vorrel::PointWeights(o, read, false, std::nullopt, log), (std::vector<double>{0.0, 0.25, 1.0, 0.0}));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("3 of 4"), std::string::npos) << warnings[0];
    warnings.clear();
    EXPECT_EQ(vorrel::PointWeights(o, {0.0, 0.25, 1.0, 0.5}, true, std::nullopt, log),
              (std::vector<double>{1.0, 0.75, 0.0, 0.5}));
    EXPECT_TRUE(warnings.empty()) << warnings[0];
    EXPECT_TRUE(vorrel::PointWeights(o, {}, false, std::nullopt, log).empty());
    EXPECT_THROW(vorrel::PointWeights(o, {0.5}, false, std::nullopt, log), vorrel::ToolError);
}

TEST(PointWeights, SphereFalloffTimesTheWeights) {
    MeshObject o;
    o.name = "line";
    o.positions = {{1.0, 1.0, 1.0}, {1.5, 1.0, 1.0}, {2.0, 1.0, 1.0}, {2.5, 1.0, 1.0}, {4.0, 1.0, 1.0}};
    std::vector<std::string> warnings;
    vorrel::HostLog log(&warnings);
    const vorrel::SphereFalloff sphere = vorrel::ParseFalloff("sphere:1,1,1,0.5,1.5");
    const std::vector<double> w = vorrel::PointWeights(o, {}, false, sphere, log);
    // Inside the inner radius (its edge included), beyond the outer, and the smoothstep between.
    EXPECT_EQ(w, (std::vector<double>{1.0, 1.0, 0.5, 0.0, 0.0}));
    const std::vector<double> weighted = vorrel::PointWeights(o, {0.5, 0.5, 0.5, 0.5, 0.5}, false, sphere, log);
    EXPECT_EQ(weighted, (std::vector<double>{0.5, 0.5, 0.25, 0.0, 0.0}));
    o.positions = {{1.0, 1.0, 1.75}};
    EXPECT_DOUBLE_EQ(vorrel::PointWeights(o, {}, false, sphere, log)[0], 1.0 - 0.0625 * (3.0 - 0.5));
}

TEST(ParseFalloff, RefusesWhatIsNoSphere) {
    for (const char* bad : {"sphere:1,2,3,4", "sphere:1,2,3,4,5,6", "box:0,0,0,1,2", "sphere:0,0,0,2,1",
                            "sphere:0,0,0,-1,1", "sphere:0,0,x,1,2", "sphere:0,0,0,1,", "sphere:0,0,nan,1,2"})
        EXPECT_THROW(vorrel::ParseFalloff(bad), vorrel::ToolError) << bad;
    const vorrel::SphereFalloff s = vorrel::ParseFalloff("sphere:-1,2.5,0,0,3");
    EXPECT_EQ(s.centre, (Point{-1.0, 2.5, 0.0}));
    EXPECT_EQ(s.inner, 0.0);
    EXPECT_EQ(s.outer, 3.0);
}

}  // namespace
