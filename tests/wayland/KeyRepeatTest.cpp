// A held key's repeated presses, which the Wayland backend makes itself:
// which key repeats, when each press falls due, what stops it, and what a
// loop that wakes late gets.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "KeyRepeat.h"

namespace {

constexpr std::uint32_t kTab = 15, kEnter = 28, kSpace = 57, kShift = 42;

// One thing that happens to the keyboard, or the loop waking, at a time in
// milliseconds of the loop's clock. A press's compositor time is its loop
// time plus 5000, so the repeated presses' times show where they come from.
struct Step {
    enum Kind { Press, PressNotRepeating, Release, Leave, Rate, Wake } kind;
    int at = 0;
    std::uint32_t key = 0;
    int rate = 0, delay = 0;
};

Step PressAt(int at, std::uint32_t key) { return {Step::Press, at, key}; }
Step ModifierAt(int at, std::uint32_t key) { return {Step::PressNotRepeating, at, key}; }
Step ReleaseAt(int at, std::uint32_t key) { return {Step::Release, at, key}; }
Step LeaveAt(int at) { return {Step::Leave, at}; }
Step RateAt(int at, int rate, int delay) { return {Step::Rate, at, 0, rate, delay}; }
// The loop waking at every `step` ms from `from` to `to`, as a timer would.
std::vector<Step> WakesEvery(int from, int to, int step) {
    std::vector<Step> wakes;
    for (int at = from; at <= to; at += step) wakes.push_back({Step::Wake, at});
    return wakes;
}

struct Heard {
    std::uint32_t key;
    std::uint32_t time;
    int at;  // when the loop took it
    bool operator==(const Heard& other) const {
        return key == other.key && time == other.time && at == other.at;
    }
};

std::ostream& operator<<(std::ostream& out, const Heard& heard) {
    return out << "{key " << heard.key << ", time " << heard.time << ", at " << heard.at << "}";
}

constexpr std::uint32_t kCompositorClock = 5000;

// Runs the steps in order, taking every press due at each step.
std::vector<Heard> PressesTaken(KeyRepeat& repeat, const std::vector<Step>& steps) {
    std::vector<Heard> heard;
    for (const Step& step : steps) {
        const std::int64_t now = std::int64_t(step.at) * 1000;
        switch (step.kind) {
        case Step::Press: repeat.Press(step.key, true, kCompositorClock + step.at, now); break;
        case Step::PressNotRepeating: repeat.Press(step.key, false, kCompositorClock + step.at, now); break;
        case Step::Release: repeat.Release(step.key); break;
        case Step::Leave: repeat.Stop(); break;
        case Step::Rate: repeat.SetRate(step.rate, step.delay); break;
        case Step::Wake: break;
        }
        KeyRepeat::Repeated press;
        while (repeat.TakeDue(now, press)) heard.push_back({press.Key, press.Time, step.at});
    }
    return heard;
}

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct RepeatCase {
    std::string name;
    std::vector<Step> steps;
    std::vector<Heard> heard;
};

void PrintTo(const RepeatCase& c, std::ostream* out) { *out << c.name; }

class KeyRepeatCases : public ::testing::TestWithParam<RepeatCase> {};

// At 25 a second after 600 ms (sway's pace) unless a case sets another.
TEST_P(KeyRepeatCases, RepeatsAsTheKeysAreHeld) {
    KeyRepeat repeat;
    repeat.SetRate(25, 600);
    EXPECT_EQ(PressesTaken(repeat, GetParam().steps), GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyRepeatCases,
    ::testing::Values(
        // Nothing before the delay, then one press every 40 ms, each with the
        // compositor's time of the press moved on by as much.
        RepeatCase{"HeldKeyAfterTheDelayThenAtTheRate",
                   Join({{PressAt(0, kTab)}, WakesEvery(10, 700, 10), {ReleaseAt(705, kTab)}, WakesEvery(710, 800, 10)}),
                   {{kTab, 5600, 600}, {kTab, 5640, 640}, {kTab, 5680, 680}}},
        RepeatCase{"ReleasedBeforeTheDelay",
                   Join({{PressAt(0, kEnter)}, WakesEvery(100, 500, 100), {ReleaseAt(599, kEnter)},
                         WakesEvery(600, 1000, 20)}),
                   {}},
        // The last key pressed takes over; its release stops the repeat
        // though the first is still held.
        RepeatCase{"ASecondKeyTakesOverAndItsReleaseStops",
                   Join({{PressAt(0, kTab)}, WakesEvery(600, 640, 40), {PressAt(650, kSpace)},
                         WakesEvery(660, 1250, 10), {ReleaseAt(1260, kSpace)}, WakesEvery(1270, 2000, 10)}),
                   {{kTab, 5600, 600}, {kTab, 5640, 640}, {kSpace, 6250, 1250}}},
        // Releasing the first key while the second is held keeps the second going.
        RepeatCase{"TheFirstReleasedKeepsTheSecondGoing",
                   Join({{PressAt(0, kTab), PressAt(100, kSpace), ReleaseAt(200, kTab)}, WakesEvery(300, 740, 20)}),
                   {{kSpace, 5700, 700}, {kSpace, 5740, 740}}},
        // A modifier pressed meanwhile repeats nothing and stops nothing.
        RepeatCase{"AKeyThatDoesNotRepeatLeavesTheHeldOneGoing",
                   Join({{PressAt(0, kTab), ModifierAt(300, kShift)}, WakesEvery(600, 640, 40), {ReleaseAt(650, kShift)},
                         WakesEvery(680, 680, 1)}),
                   {{kTab, 5600, 600}, {kTab, 5640, 640}, {kTab, 5680, 680}}},
        RepeatCase{"AKeyThatDoesNotRepeatAlone", Join({{ModifierAt(0, kShift)}, WakesEvery(0, 2000, 10)}), {}},
        // The focus leaving stops it; the key is still held, and the
        // window's coming back starts nothing (no press comes again).
        RepeatCase{"TheFocusLeaving",
                   Join({{PressAt(0, kTab)}, WakesEvery(600, 600, 1), {LeaveAt(620)}, WakesEvery(640, 2000, 10)}),
                   {{kTab, 5600, 600}}},
        // A loop that wakes late (the program was busy) gets one press, with
        // the time it fell due, and the next an interval later: the ones
        // missed are dropped.
        RepeatCase{"ALateLoopGetsOnePressNotABurst",
                   Join({{PressAt(0, kTab)}, WakesEvery(600, 600, 1), WakesEvery(2000, 2000, 1),
                         WakesEvery(2039, 2040, 1)}),
                   {{kTab, 5600, 600}, {kTab, 5640, 2000}, {kTab, 7040, 2040}}},
        // Later by less than an interval, the pace stays the same.
        RepeatCase{"ALittleLateKeepsThePace",
                   Join({{PressAt(0, kTab)}, WakesEvery(610, 610, 1), WakesEvery(645, 645, 1),
                         WakesEvery(680, 680, 1)}),
                   {{kTab, 5600, 610}, {kTab, 5640, 645}, {kTab, 5680, 680}}},
        // The compositor's rate and delay; 0 a second repeats nothing.
        RepeatCase{"TheCompositorsRateAndDelay",
                   Join({{RateAt(0, 10, 200), PressAt(0, kTab)}, WakesEvery(0, 400, 50)}),
                   {{kTab, 5200, 200}, {kTab, 5300, 300}, {kTab, 5400, 400}}},
        RepeatCase{"RateZero", Join({{RateAt(0, 0, 200), PressAt(0, kTab)}, WakesEvery(0, 3000, 10)}), {}},
        RepeatCase{"RateZeroWhileHeldStops",
                   Join({{PressAt(0, kTab)}, WakesEvery(600, 600, 1), {RateAt(610, 0, 600)}, WakesEvery(620, 2000, 10)}),
                   {{kTab, 5600, 600}}},
        RepeatCase{"NegativeValuesRepeatNothing",
                   Join({{RateAt(0, -5, -5), PressAt(0, kTab)}, WakesEvery(0, 1000, 10)}), {}},
        RepeatCase{"NoDelay", Join({{RateAt(0, 50, 0), PressAt(0, kTab)}, WakesEvery(0, 40, 20)}),
                   {{kTab, 5000, 0}, {kTab, 5020, 20}, {kTab, 5040, 40}}}),
    [](const auto& info) { return info.param.name; });

// The compositor's clock is 32 bits of milliseconds: repeated presses'
// times wrap with it.
TEST(KeyRepeat, TimesWrapWithTheCompositorsClock) {
    KeyRepeat repeat;
    repeat.SetRate(25, 600);
    repeat.Press(kTab, true, 0xFFFFFF00u, 0);
    KeyRepeat::Repeated press;
    ASSERT_TRUE(repeat.TakeDue(600000, press));
    EXPECT_EQ(press.Time, 0xFFFFFF00u + 600u);
    ASSERT_TRUE(repeat.TakeDue(640000, press));
    EXPECT_EQ(press.Time, std::uint32_t(0xFFFFFF00u + 640u));
}

// What the loop's timer is set to: the next press's time, nothing once stopped.
TEST(KeyRepeat, DueIsTheNextPresssTime) {
    KeyRepeat repeat;
    repeat.SetRate(25, 600);
    EXPECT_FALSE(repeat.Active());
    repeat.Press(kTab, true, 0, 1000000);
    ASSERT_TRUE(repeat.Active());
    EXPECT_EQ(repeat.Due(), 1600000);
    KeyRepeat::Repeated press;
    EXPECT_FALSE(repeat.TakeDue(1599999, press));
    EXPECT_TRUE(repeat.TakeDue(1600000, press));
    EXPECT_EQ(repeat.Due(), 1640000);
    repeat.Release(kTab);
    EXPECT_FALSE(repeat.Active());
}

}  // namespace
