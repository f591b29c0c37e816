// The reference scene deformed by the loaded plug-in, compared to the bit with the
// positions committed beside this test. Every target runs it, so passing on all of them
// shows that their builds compute the same numbers.
//
// The run writes its positions to VORREL_SCENE_OUTPUT in the build folder. When a
// deliberate change of the deformation moves them, copy that file over the golden file,
// after reading the difference.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "loaded_plugin.h"
#include "position_records.h"
#include "reference_scene.h"

namespace vorrel_test {
namespace {

class ReferenceScene : public LoadedPlugin {
protected:
    void SetUp() override {
        LoadedPlugin::SetUp();
        objects = AddReferenceObjects(host);
        std::vector<XSI::CRef> all;
        for (const SceneObject& o : objects) all.push_back(o.object);
        ASSERT_EQ(Apply(all).GetCount(), static_cast<long>(objects.size()));
        for (const SceneObject& o : objects) {
            XSI::Property settings = Settings(o.object);
            PutReferenceSettings(host, settings, o.name);
        }
    }

    std::vector<SceneObject> objects;
};

TEST_F(ReferenceScene, DeformsToTheGoldenPositionsBitForBit) {
    const PositionRecords deformed = DeformedPositions(host, objects);
    ASSERT_TRUE(WriteRecords(VORREL_SCENE_OUTPUT, deformed)) << VORREL_SCENE_OUTPUT;
    EXPECT_TRUE(host.Errors().empty());

    PositionRecords golden;
    std::string error;
    ASSERT_TRUE(ReadRecords(VORREL_GOLDEN_FILE, &golden, &error)) << error;
    ASSERT_FALSE(golden.empty()) << VORREL_GOLDEN_FILE;
    const std::string difference = FirstDifference(deformed, golden);
    EXPECT_EQ(difference, "") << "this build's positions (" << VORREL_SCENE_OUTPUT << ") part from "
                              << VORREL_GOLDEN_FILE;
}

// A scene that the deformer left alone, or whose time did nothing, would match any
// build and prove nothing.
TEST_F(ReferenceScene, MovesEveryObjectAtEveryFrameAndChangesWithTime) {
    const PositionRecords deformed = DeformedPositions(host, objects);
    for (const SceneObject& o : objects) {
        SCOPED_TRACE(o.name);
        std::vector<const PositionRecord*> previous_frame;
        for (int frame : ReferenceFrames()) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            std::vector<const PositionRecord*> this_frame;
            for (const PositionRecord& r : deformed)
                if (r.object == o.name && r.frame == frame) this_frame.push_back(&r);
            ASSERT_EQ(this_frame.size(), o.rest.size());
            std::size_t moved = 0, changed = 0;
            for (std::size_t i = 0; i < this_frame.size(); ++i) {
                const double* xyz = this_frame[i]->xyz;
                if (xyz[0] != o.rest[i].GetX() || xyz[1] != o.rest[i].GetY() || xyz[2] != o.rest[i].GetZ()) ++moved;
                if (!previous_frame.empty() && std::memcmp(xyz, previous_frame[i]->xyz, sizeof(double) * 3) != 0)
                    ++changed;
            }
            // The surfaces' first rows stay still under the decay; most points move.
            EXPECT_GT(moved, this_frame.size() / 2);
            if (!previous_frame.empty()) {
                EXPECT_GT(changed, this_frame.size() / 2);
            }
            previous_frame = this_frame;
        }
    }
}

TEST(PositionRecords, FirstDifferenceNamesTheRecordAndCoordinateOfOneFlippedBit) {
    PositionRecord a{"mesh", 2, 7, {0.5, -1.25, 3.0}};
    PositionRecord b{"cloud", 3, 0, {1e300, 0.0, -0.0}};
    const PositionRecords expected = {a, b};
    EXPECT_EQ(FirstDifference(expected, expected), "");

    PositionRecords actual = expected;
    actual[1].xyz[2] = 0.0;  // -0.0 and 0.0 compare equal as numbers, not as bits
    EXPECT_EQ(FirstDifference(actual, expected),
              "object cloud, frame 3, point 0, z: 0000000000000000 (0), expected 8000000000000000 (-0)");

    actual = expected;
    actual[0].point = 8;
    EXPECT_EQ(FirstDifference(actual, expected),
              "record 0 is object mesh, frame 2, point 8, expected object mesh, frame 2, point 7");

    actual = expected;
    actual.pop_back();
    EXPECT_EQ(FirstDifference(actual, expected), "record 1 (object cloud, frame 3, point 0) is missing");
    actual = expected;
    actual.push_back(a);
    EXPECT_EQ(FirstDifference(actual, expected), "record 2 (object mesh, frame 2, point 7) is extra");
}

TEST(PositionRecords, WriteThenReadGivesTheSameBits) {
    const PositionRecords written = {{"mesh", 1, 0, {0.1, -0.0, 5e-324}}, {"cloud", 4, 11, {-1e308, 2.0, 1.0 / 3.0}}};
    const std::string path = std::string(VORREL_SCENE_OUTPUT) + ".roundtrip";
    ASSERT_TRUE(WriteRecords(path, written));
    PositionRecords read;
    std::string error;
    ASSERT_TRUE(ReadRecords(path, &read, &error)) << error;
    EXPECT_EQ(FirstDifference(read, written), "");
}

TEST(PositionRecords, ReadRejectsAMalformedLineByNumber) {
    const std::string path = std::string(VORREL_SCENE_OUTPUT) + ".malformed";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(out) << path;
    std::fputs("# comment\nmesh 1 0 3ff0000000000000 0000000000000000 0000000000000000\n"
               "mesh 1 1 3ff0000000000000 00000000 0000000000000000\n",
               out);
    std::fclose(out);
    PositionRecords read;
    std::string error;
    EXPECT_FALSE(ReadRecords(path, &read, &error));
    EXPECT_NE(error.find(path + ":3:"), std::string::npos) << error;
    EXPECT_FALSE(ReadRecords(path + ".absent", &read, &error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

}  // namespace
}  // namespace vorrel_test
