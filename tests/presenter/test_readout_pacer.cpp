// The display pacing through the presenter: a fast display timer rests while the
// total stands still and shows a moving total once per frame; a command's change
// shows at once; the slower refresh choices tick on regardless.

#include "bar_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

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

// A source that reads in batches (libinput's every 10 ms while the mouse moves):
// the readout rides on its reads and takes no wake-up of its own while they come.
enum class Do {
    Step,          // a sampling step that moved the total
    Read,          // a read ended; the next comes within a batch period
    LastRead,      // a read ended; the next waits for an event
    TickOver,      // the sampling timer's tick ended
    FrameWaitOver, // the frame wait ran out
};
struct At {
    std::int64_t ms; // after the last readout was shown
    Do what;
};
struct BatchCase {
    const char* name;
    std::vector<At> steps;
    std::vector<std::int64_t> shownAt; // when the readout was shown
    std::vector<int> waits;            // frame waits asked for, in ms
    bool readBefore = true;            // the source had read once (at rest) before the steps
};
void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

class Batches : public testing::TestWithParam<BatchCase> {};

TEST_P(Batches, MovingTotalRidesOnTheReads)
{
    kilopix::test::RecordingView view;
    kilopix::test::FakeClock clock;
    ReadoutPacer pacer(view, clock);
    pacer.setInterval(1); // the fastest refresh
    pacer.start();
    double distance = 0;
    const std::int64_t start = clock.now;
    std::vector<std::int64_t> shown;
    const auto show = [&] {
        if (pacer.due(distance, false))
            shown.push_back(clock.now - start);
    };
    show();
    show(); // the total stands still: the display timer rests
    ASSERT_EQ(shown, (std::vector<std::int64_t>{0}));
    shown.clear();
    ASSERT_FALSE(view.displayRunning);
    if (GetParam().readBefore) {
        EXPECT_FALSE(pacer.batchRead(false));
    }
    std::vector<int> waits;
    for (const At& a : GetParam().steps) {
        clock.now = start + a.ms;
        switch (a.what) {
        case Do::Step:
            distance += 1;
            pacer.sampled(true);
            break;
        case Do::Read:
        case Do::LastRead:
            if (pacer.batchRead(a.what == Do::Read))
                show();
            break;
        case Do::TickOver:
            if (pacer.sampleTickOver())
                show();
            break;
        case Do::FrameWaitOver:
            pacer.frameWaitOver();
            show();
            break;
        }
        if (view.frameWaitMs)
            waits.push_back(*std::exchange(view.frameWaitMs, std::nullopt));
        EXPECT_FALSE(view.displayRunning) << "the display timer woke at " << a.ms;
    }
    EXPECT_EQ(shown, GetParam().shownAt);
    EXPECT_EQ(waits, GetParam().waits);
}

constexpr int kFrame = ReadoutPacer::kMinFrameMs;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Reads, Batches,
    testing::Values(
        BatchCase{"AFirstStepAfterRestIsShownAtItsRead",
                  {{100, Do::Step}, {100, Do::LastRead}}, {100}, {}},
        BatchCase{"AReadWithoutAStepShowsNothing",
                  {{100, Do::Read}, {110, Do::LastRead}}, {}, {}},
        // Batches every 10 ms: shown at the first batch a frame after the last readout.
        BatchCase{"WhileBatchesComeATotalWaitsForTheFirstBatchOfTheNextFrame",
                  {{100, Do::Step}, {100, Do::Read}, {110, Do::Step}, {110, Do::Read},
                   {120, Do::Step}, {120, Do::Read}, {130, Do::Step}, {130, Do::Read},
                   {140, Do::Step}, {140, Do::Read}},
                  {100, 140}, {}},
        BatchCase{"TheReadThatEndsTheBatchesLeavesTheRestOfTheFrameToTheWait",
                  {{100, Do::Step}, {100, Do::Read}, {110, Do::Step}, {110, Do::Read},
                   {120, Do::LastRead}, {100 + kFrame, Do::FrameWaitOver}},
                  {100, 100 + kFrame}, {kFrame - 20}},
        BatchCase{"AFrameAfterTheLastReadoutTheEndingReadShowsAtOnce",
                  {{100, Do::Step}, {100, Do::Read}, {110, Do::Step}, {110, Do::Read},
                   {100 + kFrame, Do::LastRead}},
                  {100, 100 + kFrame}, {}},
        // Slow motion, read as it comes: each read ends the batches.
        BatchCase{"ReadsAsEventsComeWaitForTheFrameAsBefore",
                  {{100, Do::Step}, {100, Do::LastRead}, {115, Do::Step}, {115, Do::LastRead},
                   {100 + kFrame, Do::FrameWaitOver}},
                  {100, 100 + kFrame}, {kFrame - 15}},
        BatchCase{"AStepOfTheSamplingTimerIsShownWhenItsTickEnds",
                  {{100, Do::Step}, {100, Do::TickOver}}, {100}, {}},
        // Until the source's first read ends, its steps wait as any other.
        BatchCase{"BeforeTheFirstReadEndsAStepWaitsForTheFrame",
                  {{10, Do::Step}, {kFrame, Do::FrameWaitOver}}, {kFrame}, {kFrame - 10}, false}),
    [](const testing::TestParamInfo<BatchCase>& i) { return std::string(i.param.name); });
// clang-format on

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
