// The outputs a window is on and the scale its buffers take: the largest
// of theirs; before it is on any, the largest of all; on none any more,
// the one it had. An output goes with its global.
#include <gtest/gtest.h>

#include "WaylandOutputs.h"

namespace {

// Stand-ins for the compositor's outputs: only their addresses count.
char gOutputs[3];
wl_output* const kFirst = reinterpret_cast<wl_output*>(&gOutputs[0]);
wl_output* const kSecond = reinterpret_cast<wl_output*>(&gOutputs[1]);
wl_output* const kThird = reinterpret_cast<wl_output*>(&gOutputs[2]);

void Announce(WaylandOutputs& outputs, wl_output* output, std::uint32_t name, int scale) {
    outputs.Add(output, name);
    outputs.Mode(output, 1280 * scale, 1024 * scale);
    outputs.Scale(output, scale);
    outputs.Done(output);
}

class Outputs : public ::testing::Test {
protected:
    void SetUp() override {
        Announce(outputs, kFirst, 40, 1);
        Announce(outputs, kSecond, 41, 2);
    }
    WaylandOutputs outputs;
    OutputSet on;
};

TEST_F(Outputs, BeforeTheWindowIsOnAnyItTakesTheLargestScaleOfAll) {
    EXPECT_EQ(outputs.ScaleFor(on, 1), 2);
    EXPECT_EQ(WaylandOutputs().ScaleFor(on, 1), 1) << "no output at all";
}

TEST_F(Outputs, OnSeveralTheLargestOfTheirsCounts) {
    Announce(outputs, kThird, 42, 3);
    on.Enter(kFirst);
    EXPECT_EQ(outputs.ScaleFor(on, 3), 1) << "an output it is not on counts for nothing";
    on.Enter(kSecond);
    EXPECT_EQ(outputs.ScaleFor(on, 1), 2);
    on.Leave(kSecond);
    EXPECT_EQ(outputs.ScaleFor(on, 2), 1);
}

TEST_F(Outputs, HavingLeftEveryOutputItKeepsItsScale) {
    on.Enter(kSecond);
    on.Leave(kSecond);
    EXPECT_TRUE(on.IsEmpty());
    EXPECT_EQ(outputs.ScaleFor(on, 2), 2);
}

TEST_F(Outputs, EnteringTwiceAndLeavingOnceLeavesIt) {
    on.Enter(kSecond);
    on.Enter(kSecond);
    on.Leave(kSecond);
    EXPECT_TRUE(on.IsEmpty());
}

TEST_F(Outputs, AScaleAndAModeApplyWithTheOutputsDone) {
    on.Enter(kFirst);
    outputs.Scale(kFirst, 3);
    outputs.Mode(kFirst, 3840, 3072);
    EXPECT_EQ(outputs.ScaleFor(on, 1), 1);
    EXPECT_EQ(outputs.FirstSize().Width, 1280);
    outputs.Done(kFirst);
    EXPECT_EQ(outputs.ScaleFor(on, 1), 3);
    EXPECT_EQ(outputs.FirstSize().Width, 1280) << "in logical pixels";
    EXPECT_EQ(outputs.FirstSize().Height, 1024);
}

// A monitor unplugged: its global goes, and the output with it.
TEST_F(Outputs, ARemovedGlobalTakesItsOutputAlong) {
    EXPECT_EQ(outputs.Remove(99), nullptr) << "not an output's global";
    EXPECT_EQ(outputs.Remove(41), kSecond);
    EXPECT_FALSE(outputs.Knows(kSecond));
    EXPECT_EQ(outputs.All(), std::vector<wl_output*>{kFirst});
    EXPECT_EQ(outputs.ScaleFor(on, 2), 1) << "the largest of those left";
    EXPECT_EQ(outputs.Remove(41), nullptr) << "already gone";
}

TEST_F(Outputs, TheFirstOutputLeftGivesTheScreenSize) {
    outputs.Remove(40);
    EXPECT_EQ(outputs.FirstSize().Width, 1280);
    outputs.Remove(41);
    EXPECT_EQ(outputs.FirstSize().Width, 0);
}

}  // namespace
