// The noise path a stand-in host names is the one the loaded plug-in runs, each giving
// the reference's bits; a host that names none leaves the plug-in its own best path.
#include <gtest/gtest.h>

#include <cmath>

#include "loaded_plugin.h"
#include "noise_path_choice.h"
#include "tq_perlin_noise_fast.h"

namespace vorrel_test {
namespace {

using tq_xsi::NoisePath;

struct PathCase {
    const char* name;
    NoisePath path;
};

// Runs the noise through the loaded plug-in's deformation and works out the same points with the
// scalar evaluator. Both sides take their settings from Varied(), so a change there reaches both.
class NoisePathChoice : public LoadedPlugin {
protected:
    void SetUp() override {
#if !defined(__ELF__)
        // The skip returns from SetUp before the plug-in is loaded, and gtest then leaves out the
        // test body.
        GTEST_SKIP() << "only an ELF plug-in asks its host for a noise path; this one keeps its own";
#endif
        LoadedPlugin::SetUp();
    }
    // The forced path outlives a test, so it is set back to 0, which names no path.
    void TearDown() override { standin::ForceNoisePath(0); }

    // 1001 points of a cloud, deformed with the settings that make every octave count.
    Points Deformed(Points* points, Points* normals) {
        // 1001 leaves one point over at 2, 4 or 8 lanes, so the vector paths must also handle a
        // remainder.
        for (int i = 0; i < 1001; ++i) {
            const double t = i * 0.731;
            points->emplace_back(std::sin(t) * 37.5 - i * 0.01, std::cos(t * 1.3) * 12.25, i * -0.125 + 40.0);
            normals->emplace_back(std::cos(t), 0.5 - (i % 7) * 0.25, std::sin(t * 0.7));
        }
        const XSI::X3DObject cloud = host.AddPointCloud(L"cloud", *points);
        EXPECT_TRUE(host.SetNormals(cloud, *normals));
        EXPECT_EQ(Apply({cloud}).GetCount(), 1);
        XSI::Property settings = Settings(cloud);
        PutNoiseSettings(settings, Varied());
        settings.PutParameterValue(L"Displacement", 1.5);
        return Evaluated(cloud);
    }
    static NoiseSettings Varied() {
        NoiseSettings s;
        s.frequency = 3.7;
        s.decay = 0.625;
        s.complexity = 5;
        s.time = 17.25;
        s.noise_min = -1.0;
        return s;
    }
    Points Expected(const Points& points, const Points& normals) {
        const tq_xsi::tq_cPerlin_noise noise = EvaluatorFor(Varied());
        Points expected;
        for (std::size_t i = 0; i < points.size(); ++i) {
            tq_xsi::tq_sVec3<double> sample;
            sample = points[i];
            // The 1.5 is the Displacement that Deformed puts on the property; the two have to
            // change together.
            expected.push_back(Displaced(points[i], normals[i], noise.Noise(sample), 1.0, 1.5));
        }
        return expected;
    }
};

class NamedNoisePath : public NoisePathChoice, public ::testing::WithParamInterface<PathCase> {};

TEST_P(NamedNoisePath, IsThePathThePluginRunsWithTheReferencesBits) {
    // Checked before forcing, because a batch falls back to the best path when the processor lacks
    // the one asked for, and the check of the path in effect would then fail.
    if (!tq_xsi::Noise_path_available(GetParam().path))
        GTEST_SKIP() << "this processor has no " << GetParam().name << " path";
    standin::ForceNoisePath(static_cast<int>(GetParam().path));
    Points points, normals;
    const Points deformed = Deformed(&points, &normals);
    // The paths agree to the bit, so the output cannot tell which one ran; the host's record has
    // to.
    EXPECT_EQ(standin::NoisePathInEffect(), static_cast<int>(GetParam().path));
    ExpectSameBits(deformed, Expected(points, normals));
}

INSTANTIATE_TEST_SUITE_P(Paths, NamedNoisePath,
                         ::testing::Values(PathCase{"Reference", NoisePath::Reference},
                                           PathCase{"Scalar", NoisePath::Scalar}, PathCase{"Sse2", NoisePath::Sse2},
                                           PathCase{"Avx2", NoisePath::Avx2}, PathCase{"Avx512", NoisePath::Avx512}),
                         CaseName());

TEST_F(NoisePathChoice, WithoutANamedPathThePluginRunsItsBestAndSaysSo) {
    standin::ForceNoisePath(0);
    Points points, normals;
    const Points deformed = Deformed(&points, &normals);
    // The plug-in must arrive at the same choice as the copy of the dispatch linked into this
    // test.
    EXPECT_EQ(standin::NoisePathInEffect(), static_cast<int>(tq_xsi::Noise_best_path()));
    ExpectSameBits(deformed, Expected(points, normals));
}

}  // namespace
}  // namespace vorrel_test
