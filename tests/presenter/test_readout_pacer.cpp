// The display pacing through the presenter: a fast display timer rests while the
// total stands still and shows a moving total once per frame; a command's change
// shows at once; the slower refresh choices tick on regardless.

#include "bar_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kilopix::ReadoutPacer;
using kilopix::test::BarFixture;
using kilopix::test::settingsLines;

class ReadoutPacing : public BarFixture {
protected:
    // Pixels from the origin, at the refresh `code`.
    void startInPixels(const char* code = "0")
    {
        desktop.cursor = {0, 0};
        startWith(settingsLines({{2, "0"}, {4, code}}));
    }
};

TEST_F(ReadoutPacing, FastestRestsWhileTheTotalStandsStill)
{
    startInPixels();
    bar->displayTick();
    EXPECT_EQ(view.readout, "0");
    EXPECT_TRUE(view.displayRunning);
    bar->displayTick();
    EXPECT_FALSE(view.displayRunning);
    EXPECT_EQ(view.displayMs, 1);
    bar->sampleAt({0, 0}); // no step: stays at rest
    EXPECT_FALSE(view.displayRunning);
    EXPECT_FALSE(view.frameWaitMs);
}

TEST_F(ReadoutPacing, MovingTotalIsShownOncePerFrameWithItsLatestValue)
{
    startInPixels();
    bar->displayTick();
    bar->displayTick(); // at rest
    clock.now += 10;
    bar->sampleAt({3, 4});
    bar->sampleAt({6, 8});
    EXPECT_EQ(view.readout, "0"); // nothing drawn inside the frame
    ASSERT_TRUE(view.frameWaitMs);
    EXPECT_EQ(*view.frameWaitMs, ReadoutPacer::kMinFrameMs - 10); // the rest of the frame
    EXPECT_FALSE(view.displayRunning);
    clock.now += *view.frameWaitMs;
    bar->frameWaitOver();
    EXPECT_EQ(view.readout, "10");
    // The next move within the frame waits again rather than ticking.
    view.frameWaitMs.reset();
    bar->sampleAt({9, 12});
    EXPECT_EQ(view.frameWaitMs, ReadoutPacer::kMinFrameMs);
}

TEST_F(ReadoutPacing, RestingTimerWakesAtOnceOnceAFrameHasPassed)
{
    startInPixels();
    bar->displayTick();
    bar->displayTick();
    clock.now += ReadoutPacer::kMinFrameMs;
    bar->sampleAt({3, 4});
    EXPECT_TRUE(view.displayRunning);
    EXPECT_FALSE(view.frameWaitMs);
    bar->displayTick();
    EXPECT_EQ(view.readout, "5");
}

TEST_F(ReadoutPacing, CommandChangeIsShownAtOnceWithinTheFrame)
{
    startWith(settingsLines({{1, "12.75"}}));
    bar->displayTick();
    bar->displayTick();
    ASSERT_FALSE(view.displayRunning);
    bar->toggleRounding();
    EXPECT_TRUE(view.displayRunning);
    bar->displayTick();
    EXPECT_EQ(view.readout, "12");
}

TEST_F(ReadoutPacing, SlowRefreshKeepsTickingAndLeavesTheLastReadoutStanding)
{
    startInPixels("5");
    EXPECT_EQ(view.displayMs, 5000);
    bar->displayTick();
    bar->displayTick();
    EXPECT_TRUE(view.displayRunning);
    bar->sampleAt({3, 4});
    EXPECT_FALSE(view.frameWaitMs);
    EXPECT_EQ(view.readout, "0");
    // Back to the fastest: the readout follows the pointer again at once.
    bar->chooseRefresh(0);
    EXPECT_EQ(view.displayMs, 1);
    clock.now += ReadoutPacer::kMinFrameMs;
    bar->displayTick();
    EXPECT_EQ(view.readout, "5");
}

struct FrameCase {
    const char* name;
    double hz;
    int frameMs;
};

class FrameOfScreen : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameOfScreen, IsAtLeastAThirtiethOfASecond)
{
    kilopix::test::RecordingView view;
    kilopix::test::FakeClock clock;
    ReadoutPacer pacer(view, clock);
    pacer.setScreenRefreshRate(GetParam().hz);
    EXPECT_EQ(pacer.frameMs(), GetParam().frameMs);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rates, FrameOfScreen,
                         testing::Values(FrameCase{"SixtyHertzIsCappedAtThirtyAsecond", 60.0, 33},
                                         FrameCase{"TwentyHertzIsFiftyMs", 20.0, 50},
                                         FrameCase{"OneHertzIsASecond", 1.0, 1000},
                                         FrameCase{"UnknownRateBelowOneKeepsTheMinimum", 0.0, 33}),
                         [](const testing::TestParamInfo<FrameCase>& row) { return std::string(row.param.name); });
// clang-format on

} // namespace
