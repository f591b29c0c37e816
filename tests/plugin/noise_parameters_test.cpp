// Reading the settings property's noise parameters into an evaluator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "loaded_plugin.h"
#include "tq_perlin_noise.h"

namespace vorrel_test {
namespace {

using tq_xsi::tq_cPerlin_noise;

// With this factor 90 degrees becomes 1.5707963146 radians instead of 1.5707963268. The matrix
// checks compare bits, so expected values have to use this constant and not a double-precision pi
// / 180.
const double c_degree = 0.01745329238474369;  // pi / 180 in single precision, widened

// Each Read makes a new evaluator from the property as it stands, so a test can change parameters
// between calls and compare the results.
class NoiseParameters : public PluginWithSettings {
protected:
    // The frame counts only when current is false; with the default arguments the values are those
    // of the current time.
    tq_cPerlin_noise Read(bool current = true, float frame = 0.0f) {
        tq_cPerlin_noise noise;
        noise.GetParameters(property, current, frame);
        return noise;
    }
};

// The inverse of scale, then rotation (radians, in the given order), then translation.
tq_xsi::tq_sMat4<double> InverseOf(const CVector3& scaling, const CVector3& radians, int order,
                                   const CVector3& position) {
    // Mirrors what the evaluator is expected to do: build the forward transform with the host's
    // own math classes, then invert it. Sharing the host's arithmetic is what lets the tests
    // compare the result bit for bit.
    XSI::MATH::CTransformation transform;
    transform.SetScalingFromValues(scaling.GetX(), scaling.GetY(), scaling.GetZ());
    transform.SetRotationFromXYZAnglesValues(radians.GetX(), radians.GetY(), radians.GetZ(),
                                             static_cast<XSI::MATH::CRotation::RotationOrder>(order));
    transform.SetTranslationFromValues(position.GetX(), position.GetY(), position.GetZ());
    XSI::MATH::CMatrix4 matrix = transform.GetMatrix4();
    matrix.InvertInPlace();
    tq_xsi::tq_sMat4<double> copy;
    copy = matrix;
    return copy;
}

// Bytes are compared, so 0 and -0 count as different. It suits matrices that come out of the same
// arithmetic; ExpectEqualMatrix is for matrices written out by hand.
bool SameMatrix(const tq_xsi::tq_sMat4<double>& a, const tq_xsi::tq_sMat4<double>& b) {
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

// Equal numbers: an inversion may leave -0 where a written-out matrix has 0.
void ExpectEqualMatrix(const tq_xsi::tq_sMat4<double>& actual, const tq_xsi::tq_sMat4<double>& expected) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(actual[i], expected[i]) << "element " << i;
}

// The scalar fields are compared by value, the matrix and the permutation by their bytes. A
// setting added to the evaluator needs a line here, or the tests that compare two readings will
// not notice it.
void ExpectSameFields(const tq_cPerlin_noise& a, const tq_cPerlin_noise& b) {
    EXPECT_EQ(a.active, b.active);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.complexity, b.complexity);
    EXPECT_EQ(a.frequency, b.frequency);
    EXPECT_EQ(a.frequency_mul, b.frequency_mul);
    EXPECT_EQ(a.decay, b.decay);
    EXPECT_EQ(a.time, b.time);
    EXPECT_EQ(a.clamp_min, b.clamp_min);
    EXPECT_EQ(a.clamp_max, b.clamp_max);
    EXPECT_EQ(a.noise_min, b.noise_min);
    EXPECT_EQ(a.noise_max, b.noise_max);
    EXPECT_TRUE(SameMatrix(a.matrix, b.matrix));
    EXPECT_EQ(std::memcmp(a.perm, b.perm, sizeof a.perm), 0);
}

TEST_F(NoiseParameters, DefaultsConfigureTheEvaluator) {
    const tq_cPerlin_noise noise = Read();
    EXPECT_TRUE(noise.active);
    EXPECT_EQ(noise.type, 0);
    EXPECT_EQ(noise.complexity, 3);
    // This is a frequency parameter of 1 after the scaling by 0.256 that
    // FrequencyIsScaledIntoLatticeUnits checks.
    EXPECT_EQ(noise.frequency, 0.256);
    EXPECT_EQ(noise.frequency_mul, 2.0);
    EXPECT_EQ(noise.decay, 0.5);
    EXPECT_EQ(noise.time, 0.0);
    EXPECT_EQ(noise.noise_min, 0.0);
    EXPECT_EQ(noise.noise_max, 1.0);
    EXPECT_EQ(noise.clamp_min, 0.0);
    EXPECT_EQ(noise.clamp_max, 1.0);
    // A default tq_sMat4 is the identity. The check is on bits, so the default transform may not
    // leave even a -0 in an element.
    EXPECT_TRUE(SameMatrix(noise.matrix, tq_xsi::tq_sMat4<double>()));

    tq_xsi::tq_sVec3<double> point;
    point.x = 1;
    point.y = 2;
    point.z = 3;
    // Samples one point to tie the fields together through Noise itself. The literal has twelve
    // decimals, hence the tolerance.
    EXPECT_NEAR(noise.Noise(point), 0.426597504407, 1e-12);
}

TEST_F(NoiseParameters, FrequencyIsScaledIntoLatticeUnits) {
    // 2.5 * 0.256 = 0.64, compared to within a few units in the last place because the product
    // need not round to the literal.
    property.PutParameterValue(L"Perlin_frequency", 2.5);
    EXPECT_DOUBLE_EQ(Read().frequency, 0.64);
}

// The angles are in degrees, as the parameters take them; the test converts them to radians for
// InverseOf. The order is the number stored in Perlin_rot_order.
struct TransformCase {
    const char* name;
    CVector3 scaling, degrees;
    int order;
    CVector3 position;
};

// The fixture already derives from the gtest base class, so the parameter comes in through
// WithParamInterface and not TestWithParam.
class NoiseTransform : public NoiseParameters, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(NoiseTransform, MatrixIsTheInverseWithSinglePrecisionDegrees) {
    const TransformCase& c = GetParam();
    // The names run in the same sequence as the vectors below, three axes to each, so 3 * v + axis
    // finds a name: v = 1 with axis 2 gives index 5, Perlin_rotz.
    const wchar_t* const names[9] = {L"Perlin_sclx", L"Perlin_scly", L"Perlin_sclz",
                                     L"Perlin_rotx", L"Perlin_roty", L"Perlin_rotz",
                                     L"Perlin_posx", L"Perlin_posy", L"Perlin_posz"};
    const CVector3 vectors[3] = {c.scaling, c.degrees, c.position};
    for (int v = 0; v < 3; ++v) {
        property.PutParameterValue(names[3 * v], vectors[v].GetX());
        property.PutParameterValue(names[3 * v + 1], vectors[v].GetY());
        property.PutParameterValue(names[3 * v + 2], vectors[v].GetZ());
    }
    property.PutParameterValue(L"Perlin_rot_order", c.order);

    const CVector3 radians(c.degrees.GetX() * c_degree, c.degrees.GetY() * c_degree,
                           c.degrees.GetZ() * c_degree);
    // Equality is on bits, so an evaluator that converted degrees with the double-precision factor
    // would fail the rotz90 case.
    EXPECT_TRUE(SameMatrix(Read().matrix, InverseOf(c.scaling, radians, c.order, c.position)));
}

// The first three cases isolate position, scale and rotation; yzx combines them with a rotation
// order other than 0. Order 7 lies past the six orders three axes can have when counted from 0,
// and there the test asks only that the evaluator and InverseOf agree.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoiseTransform,
    ::testing::Values(
        TransformCase{"position", CVector3(1, 1, 1), CVector3(0, 0, 0), 0, CVector3(10, 0, 0)},
        TransformCase{"scale", CVector3(2, 1, 1), CVector3(0, 0, 0), 0, CVector3(0, 0, 0)},
        TransformCase{"rotz90", CVector3(1, 1, 1), CVector3(0, 0, 90), 0, CVector3(0, 0, 0)},
        TransformCase{"yzx", CVector3(1, 2, 0.5), CVector3(30, 45, 60), 3, CVector3(1, -2, 3)},
        TransformCase{"scripted7", CVector3(1, 1, 1), CVector3(30, 45, 60), 7, CVector3(0, 0, 0)}),
    CaseName());

// A moved pattern is the unmoved one shifted: the matrix is exactly the opposite
// translation, for positions that are not powers of two too.
TEST_F(NoiseParameters, APositionGivesExactlyTheOppositeTranslation) {
    const CVector3 positions[] = {CVector3(25.27, 0, -16.57), CVector3(1.5, 2.5, 0), CVector3(100.1, 0, 0),
                                  CVector3(255.9, -128.3, 77.7), CVector3(0, -0.01, 0)};
    for (const CVector3& p : positions) {
        SCOPED_TRACE(testing::Message() << p.GetX() << " " << p.GetY() << " " << p.GetZ());
        // All three coordinates are put on each pass, so nothing is left over from the position
        // before.
        property.PutParameterValue(L"Perlin_posx", p.GetX());
        property.PutParameterValue(L"Perlin_posy", p.GetY());
        property.PutParameterValue(L"Perlin_posz", p.GetZ());
        tq_xsi::tq_sMat4<double> moved;
        // The translation sits in elements 12 to 14. For a coordinate of 0 the negation gives -0,
        // which is why the comparison below goes by value and not by bits.
        moved[12] = -p.GetX();
        moved[13] = -p.GetY();
        moved[14] = -p.GetZ();
        ExpectEqualMatrix(Read().matrix, moved);
    }
}

// Over many two-decimal positions the moved noise at a point is the unmoved noise at
// the point minus the position, to the bit.
TEST_F(NoiseParameters, MovedNoiseIsTheUnmovedNoiseShifted) {
    // Read before a position is put, so this evaluator keeps the default transform for the whole
    // loop.
    const tq_cPerlin_noise unmoved = Read();
    // The fixed seed repeats the same points from run to run, so a failure can be reproduced.
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> hundredths(-25600, 25600);  // the positions' whole range
    for (int n = 0; n < 300; ++n) {
        const double p[3] = {hundredths(rng) / 100.0, hundredths(rng) / 100.0, hundredths(rng) / 100.0};
        property.PutParameterValue(L"Perlin_posx", p[0]);
        property.PutParameterValue(L"Perlin_posy", p[1]);
        property.PutParameterValue(L"Perlin_posz", p[2]);
        const tq_cPerlin_noise moved = Read();
        tq_xsi::tq_sVec3<double> at, shifted;
        at.x = hundredths(rng) / 100.0;
        at.y = hundredths(rng) / 100.0;
        at.z = hundredths(rng) / 100.0;
        // Adding a translation of exactly -p to the point rounds once per axis, as this
        // subtraction does. The noise can therefore agree to the bit, while an inversion that
        // rounded the translation would move the sample.
        shifted.x = at.x - p[0];
        shifted.y = at.y - p[1];
        shifted.z = at.z - p[2];
        const double a = moved.Noise(at), b = unmoved.Noise(shifted);
        ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << n << ": " << p[0] << " " << p[1] << " " << p[2];
    }
}

TEST_F(NoiseParameters, PositionAndScaleGiveTheDocumentedMatrices) {
    property.PutParameterValue(L"Perlin_posx", 10.0);
    tq_xsi::tq_sMat4<double> moved;
    moved[12] = -10.0;
    ExpectEqualMatrix(Read().matrix, moved);

    // The position has to go back to 0 first: inverted together with a scale of 2, a position of
    // 10 would leave -5 in element 12.
    property.PutParameterValue(L"Perlin_posx", 0.0);
    property.PutParameterValue(L"Perlin_sclx", 2.0);
    tq_xsi::tq_sMat4<double> scaled;
    // The inverse of a scale of 2 halves x before sampling, which stretches the pattern to twice
    // its width.
    scaled[0] = 0.5;
    ExpectEqualMatrix(Read().matrix, scaled);
}

// What the rotation cases above rest on: the single-precision factor and the order
// reach the host's transformation and change the matrix.
TEST(NoiseTransformInputs, DegreeFactorAndOrderChangeTheMatrix) {
    EXPECT_EQ(90 * c_degree, 1.5707963146269321);
    const CVector3 one(1, 1, 1), zero(0, 0, 0);
    // The two angles differ by about 1.2e-8 radians, and that must still show in the matrix bits;
    // otherwise the rotz90 case could not tell the two factors apart.
    EXPECT_FALSE(SameMatrix(InverseOf(one, CVector3(0, 0, 90 * c_degree), 0, zero),
                            InverseOf(one, CVector3(0, 0, std::acos(-1.0) / 2), 0, zero)));
    const CVector3 angles(30 * c_degree, 45 * c_degree, 60 * c_degree);
    EXPECT_FALSE(SameMatrix(InverseOf(one, angles, 3, zero), InverseOf(one, angles, 0, zero)));
}

TEST_F(NoiseParameters, CurrentTimeIgnoresTheFrame) {
    property.PutParameterValue(L"Perlin_time", 12.5);
    property.PutParameterValue(L"Perlin_rotx", 33.0);
    ExpectSameFields(Read(true, 0.0f), Read(true, 250.0f));
}

// At a frame every value comes from that frame, but the rotation order stays the one of
// the current time.
TEST_F(NoiseParameters, AtAFrameAllButTheRotationOrderAreReadThere) {
    struct Animated {
        const wchar_t* name;
        double now, at_frame;
    };
    // The second column is keyed at frame 1, the third at frame 10.
    const Animated animated[] = {{L"Perlin_decay", 0.25, 0.75},     {L"Perlin_frequency", 1.0, 2.5},
                                 {L"Perlin_time", 0.0, 40.0},       {L"Perlin_noise_min", 0.0, -0.5},
                                 {L"Perlin_complexity", 3, 6},      {L"Perlin_sclx", 1.0, 2.0},
                                 {L"Perlin_rotx", 30.0, -60.0},     {L"Perlin_roty", 45.0, 10.0},
                                 {L"Perlin_posz", 0.0, 12.0},       {L"Perlin_rot_order", 0, 3},
                                 {L"Perlin_type", 1, 3}};
    for (const Animated& a : animated) {
        ASSERT_TRUE(host.SetKey(property.GetParameter(a.name), 1.0, a.now));
        ASSERT_TRUE(host.SetKey(property.GetParameter(a.name), 10.0, a.at_frame));
    }
    // Makes frame 1 the current time, so a current reading gives the second column even when it is
    // passed frame 10.
    host.SetFrame(1.0);

    const tq_cPerlin_noise now = Read(true, 10.0f);
    const tq_cPerlin_noise at_frame = Read(false, 10.0f);
    EXPECT_EQ(now.decay, 0.25);
    EXPECT_EQ(now.type, 1);
    EXPECT_EQ(at_frame.decay, 0.75);
    EXPECT_EQ(at_frame.type, 3);
    EXPECT_EQ(at_frame.frequency, 2.5 * 0.256);
    EXPECT_EQ(at_frame.time, 40.0);
    EXPECT_EQ(at_frame.noise_min, -0.5);
    EXPECT_EQ(at_frame.complexity, 6);
    // Perlin_rotz has no key and keeps its default, hence the third angle of 0.
    const CVector3 radians(-60.0 * c_degree, 10.0 * c_degree, 0.0);
    EXPECT_TRUE(SameMatrix(at_frame.matrix, InverseOf(CVector3(2, 1, 1), radians, 0, CVector3(0, 0, 12))));
    // Shows that order 3, keyed at frame 10, would give another matrix for these angles. Without
    // this the check above could pass whichever order was read.
    EXPECT_FALSE(SameMatrix(at_frame.matrix, InverseOf(CVector3(2, 1, 1), radians, 3, CVector3(0, 0, 12))));
}

// Reading configures an evaluator; its permutation stays the constant table.
TEST_F(NoiseParameters, ReadingLeavesThePermutationAlone) {
    property.PutParameterValue(L"Perlin_complexity", 6);
    property.PutParameterValue(L"Perlin_time", 3.5);
    const tq_cPerlin_noise fresh;
    tq_cPerlin_noise noise;
    float now = 0.0f, at_frame = 4.0f;
    noise.GetParameters(property, true, now);
    // Reads into the same evaluator again, this time at a frame, so both ways of reading have run
    // before the table is compared.
    noise.GetParameters(property, false, at_frame);
    EXPECT_EQ(std::memcmp(noise.perm, fresh.perm, sizeof noise.perm), 0);
}

TEST_F(NoiseParameters, ReadingTwiceGivesTheSameEvaluator) {
    // Values other than the defaults, so that equal results mean the parameters were read both
    // times.
    property.PutParameterValue(L"Perlin_decay", 0.75);
    property.PutParameterValue(L"Perlin_roty", -20.0);
    ExpectSameFields(Read(), Read());
}

TEST_F(NoiseParameters, ASingularTransformLeavesAFiniteMatrix) {
    // A scale of 0 has no inverse. The test does not fix which matrix results, only that its
    // elements are finite and that sampling through it stays within the default clamp of 0 to 1.
    property.PutParameterValue(L"Perlin_sclx", 0.0);
    const tq_cPerlin_noise noise = Read();
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(noise.matrix[i])) << i;
    tq_xsi::tq_sVec3<double> point;
    point.x = 3;
    point.y = -4;
    point.z = 5;
    const double value = noise.Noise(point);
    // A NaN fails both comparisons, so this rules it out as well.
    EXPECT_TRUE(value >= 0.0 && value <= 1.0) << value;
}

}  // namespace
}  // namespace vorrel_test
