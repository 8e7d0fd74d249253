// The pointer sampling's pacing of the sampling timer, for each pace, against a
// fake desktop, a clock stepped by hand and a timer that only records its interval.

#include "fake_platform.h"
#include "recording_view.h"

#include "presenter/pointer_sampling.h"
#include "kilopix/sampling.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using kilopix::Point;
using kilopix::PointerSampling;
using kilopix::SamplingPace;
using kilopix::SamplingScheduler;

struct RecordingTimer final : kilopix::SamplingTimer {
    std::vector<int> intervals;
    void setInterval(int ms) override { intervals.push_back(ms); }
    int now() const { return intervals.empty() ? 0 : intervals.back(); }
};

// A desktop side whose motion source the test drives.
class TestSource final : public PointerSampling {
public:
    using PointerSampling::batchRead;
    using PointerSampling::motionArrived;
    using PointerSampling::PointerSampling;
    using PointerSampling::setRestPollMs;
    bool queued = false; // motion read with the last pointer reply
    int queueReads = 0;

private:
    bool takeQueuedMotion() override
    {
        ++queueReads;
        return std::exchange(queued, false);
    }
};

// A desktop side that queues positions it learnt of without reading the pointer
// (recorded warp targets), each handed out before the pointer itself.
class QueuingSource final : public PointerSampling {
public:
    using PointerSampling::motionArrived;
    using PointerSampling::PointerSampling;
    std::vector<Point> targets;

private:
    Point readPointer() override
    {
        if (targets.empty())
            return PointerSampling::readPointer();
        const Point next = targets.front();
        targets.erase(targets.begin());
        queuedRead_ = true;
        return next;
    }
    bool lastReadWasQueued() override { return std::exchange(queuedRead_, false); }
    bool queuedRead_ = false;
};

// A desktop side whose motion source opens after the start (X11, once the first
// frame is shown): polled every millisecond until then; opening samples at once.
class LateSource final : public PointerSampling {
public:
    using PointerSampling::motionArrived;
    LateSource(kilopix::Platform& desktop, kilopix::Clock& clock)
        : PointerSampling(desktop, clock, SamplingPace::EveryMillisecond)
    {
    }
    void open()
    {
        setPace(SamplingPace::EachMotion);
        sampleNow();
    }
};

class PointerPacing : public testing::Test {
protected:
    kilopix::test::FakePlatform desktop;
    kilopix::test::FakeClock clock;
    RecordingTimer timer;
    std::vector<Point> samples;
    const SamplingScheduler::Timing timing{};

    void drive(PointerSampling& s)
    {
        s.drive(timer, [this](Point p) { samples.push_back(p); });
    }
    // Leaves the pointer still until the timer rests at its slow poll, then moves
    // it (in a millisecond of its own) with nothing sampled yet.
    void restThenMove(TestSource& s)
    {
        runTimer(s, timing.restAfterMs + timing.restPollMs);
        EXPECT_EQ(timer.now(), timing.restPollMs);
        samples.clear();
        s.queueReads = 0;
        clock.now += 1;
        desktop.cursor = {3, 4};
    }
    // The sampling timer's ticks from now until `ms` later, at its interval.
    void runTimer(PointerSampling& s, int ms)
    {
        for (const std::int64_t end = clock.now + ms; clock.now + timer.now() <= end;) {
            clock.now += timer.now();
            s.sampleNow();
        }
    }
};

TEST_F(PointerPacing, WithoutAMotionSourceItPollsEveryMillisecondForGood)
{
    PointerSampling polling(desktop, clock);
    drive(polling);
    runTimer(polling, 2000);
    EXPECT_EQ(timer.intervals, std::vector<int>{timing.fastMs});
    EXPECT_EQ(samples.size(), 2000u);
}

TEST_F(PointerPacing, EachMotionIsSampledOnArrivalAndTheTimerOnlyCatchesUp)
{
    TestSource x11(desktop, clock, SamplingPace::EachMotion);
    drive(x11);
    EXPECT_EQ(timer.now(), timing.stillMs); // fast, but motion is sampled as it comes
    restThenMove(x11);
    EXPECT_TRUE(x11.motionArrived());
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0], (Point{3, 4}));
    EXPECT_EQ(timer.now(), timing.stillMs);
    EXPECT_EQ(x11.queueReads, 1); // the queue is emptied after each sample
    // A second batch in the same millisecond waits for the catch-up tick.
    EXPECT_FALSE(x11.motionArrived());
    EXPECT_EQ(samples.size(), 1u);
    EXPECT_EQ(timer.now(), timing.fastMs);
}

TEST_F(PointerPacing, TheSourcesOwnRestPollPacesTheRestingTimer)
{
    TestSource x11(desktop, clock, SamplingPace::EachMotion);
    x11.setRestPollMs(5000);
    drive(x11);
    runTimer(x11, timing.restAfterMs + 5000);
    EXPECT_EQ(timer.now(), 5000);
    desktop.cursor = {3, 4}; // a move nothing announced is still found
    runTimer(x11, 5000);
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples.back(), (Point{3, 4}));
    EXPECT_EQ(timer.now(), timing.stillMs);
}

TEST_F(PointerPacing, QueuedPositionsAreEachSampledInOrderThenThePointer)
{
    QueuingSource x11(desktop, clock, SamplingPace::EachMotion);
    drive(x11);
    clock.now += 1;
    // Three warps between two reads: a 1 ms sampler would have seen each of them.
    x11.targets = {{500, 400}, {500, 700}, {100, 400}};
    desktop.cursor = {100, 400};
    EXPECT_TRUE(x11.motionArrived());
    EXPECT_EQ(samples, (std::vector<Point>{{500, 400}, {500, 700}, {100, 400}, {100, 400}}));
    EXPECT_TRUE(x11.targets.empty());
}

TEST_F(PointerPacing, QueuedMotionKeepsTheTimerFast)
{
    TestSource x11(desktop, clock, SamplingPace::EachMotion);
    drive(x11);
    for (int i = 0; i < 2 * timing.stillMs; ++i) {
        clock.now += 1;
        x11.queued = true; // motion that came back with the pointer: no move in the end
        x11.sampleNow();
    }
    EXPECT_EQ(timer.now(), timing.stillMs);
    x11.sampleNow();
    clock.now += timing.stillMs;
    x11.sampleNow();
    EXPECT_EQ(timer.now(), timing.idlePollMs);
}

TEST_F(PointerPacing, FastWhileMovingWakesARestingTimerWithASample)
{
    TestSource win32(desktop, clock, SamplingPace::FastWhileMoving);
    drive(win32);
    EXPECT_EQ(timer.now(), timing.fastMs);
    restThenMove(win32);
    EXPECT_TRUE(win32.motionArrived());
    EXPECT_EQ(samples.size(), 1u);
    EXPECT_EQ(timer.now(), timing.fastMs);
    // While fast, motion only takes note: the next tick samples, and keeps it fast.
    EXPECT_FALSE(win32.motionArrived());
    EXPECT_EQ(samples.size(), 1u);
    clock.now += timing.stillMs;
    win32.sampleNow();
    EXPECT_EQ(timer.now(), timing.fastMs);
}

TEST_F(PointerPacing, PushedPositionIsSampledWhereItWasPushed)
{
    PointerSampling pushed(desktop, clock, SamplingPace::EachMotion);
    drive(pushed);
    desktop.cursor = {1, 1}; // not where the source says
    pushed.positionPushed({50, 60});
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0], (Point{50, 60}));
    pushed.positionPushed({70, 80}); // same millisecond: the catch-up reads the pointer
    EXPECT_EQ(samples.size(), 1u);
    EXPECT_EQ(timer.now(), timing.fastMs);
}

TEST_F(PointerPacing, PushedBatchIsSampledPositionByPositionInOrder)
{
    PointerSampling compositor(desktop, clock, SamplingPace::EachMotion);
    std::vector<Point> restarts;
    compositor.drive(
        timer, [this](Point p) { samples.push_back(p); }, [&restarts](Point p) { restarts.push_back(p); });
    desktop.cursor = {1, 1}; // not where the compositor says
    // The first batch starts where the pointer is: no step to its first position.
    compositor.positionsPushed({{10, 10}, {13, 14}}, true);
    EXPECT_EQ(restarts, (std::vector<Point>{{10, 10}}));
    EXPECT_EQ(samples, (std::vector<Point>{{13, 14}}));
    // Every position in the same millisecond is a step of its own.
    compositor.positionsPushed({{16, 18}, {13, 14}, {13, 14}, {20, 14}});
    EXPECT_EQ(samples, (std::vector<Point>{{13, 14}, {16, 18}, {13, 14}, {13, 14}, {20, 14}}));
    EXPECT_EQ(timer.now(), timing.stillMs); // the timer only notices stillness
    compositor.positionsPushed({});
    EXPECT_EQ(samples.size(), 5u);
    compositor.release();
    compositor.positionsPushed({{0, 0}});
    EXPECT_EQ(samples.size(), 5u);
}

// libinput's source pushes every position it moves the pointer to: no stillness
// check while it moves, only the rest poll, at the source's pace from when it says it.
TEST_F(PointerPacing, PushedPaceRunsOnlyTheRestPoll)
{
    TestSource libinput(desktop, clock, SamplingPace::Pushed);
    drive(libinput);
    EXPECT_EQ(timer.intervals, (std::vector<int>{timing.restPollMs}));
    libinput.setRestPollMs(5000);
    desktop.cursor = {3, 4};
    libinput.positionsPushed({{0, 0}, {3, 4}}, true);
    clock.now += 1;
    libinput.positionsPushed({{3, 4}, {6, 8}}, true);
    EXPECT_EQ(samples, (std::vector<Point>{{3, 4}, {6, 8}}));
    runTimer(libinput, 20000);
    EXPECT_EQ(timer.intervals, (std::vector<int>{timing.restPollMs, 5000}));
}

TEST_F(PointerPacing, ASourcesBatchesAreHeardUntilReleased)
{
    TestSource libinput(desktop, clock, SamplingPace::Pushed);
    drive(libinput);
    std::vector<bool> heard;
    libinput.batchRead(true); // no one listens yet
    libinput.onBatch([&heard](bool more) { heard.push_back(more); });
    libinput.batchRead(true);
    libinput.batchRead(false);
    libinput.release();
    libinput.batchRead(true);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

// Every move counts, before the source opens, across the opening and after it:
// the first sample over the source steps on from the last one polled.
TEST_F(PointerPacing, ASourceOpenedLaterCountsTheMovesBeforeAndAcrossTheOpening)
{
    LateSource x11(desktop, clock);
    kilopix::MeterState state;
    state.unitCode = kilopix::Pixels;
    desktop.cursor = {0, 0};
    state.lastPos = x11.cursorPos();
    x11.drive(timer, [&state](Point p) { kilopix::sampleStep(state, p); });
    EXPECT_EQ(timer.now(), timing.fastMs);
    for (int i = 1; i <= 20; ++i) { // to and fro, a move each millisecond
        clock.now += 1;
        desktop.cursor = i % 2 ? Point{3, 4} : Point{0, 0};
        x11.sampleNow();
    }
    EXPECT_EQ(state.distance, 100.0);
    clock.now += 7;          // the connections take a while to open
    desktop.cursor = {6, 8}; // and the pointer goes on meanwhile
    x11.open();
    EXPECT_EQ(state.distance, 110.0);
    EXPECT_EQ(timer.now(), timing.stillMs); // now motion paces the sampling
    clock.now += 1;
    desktop.cursor = {9, 12};
    EXPECT_TRUE(x11.motionArrived());
    EXPECT_EQ(state.distance, 115.0);
    EXPECT_EQ(state.lastPos, (Point{9, 12}));
}

TEST_F(PointerPacing, ReleasedSamplingNoLongerDrivesTheTimer)
{
    TestSource x11(desktop, clock, SamplingPace::EachMotion);
    drive(x11);
    const std::size_t applied = timer.intervals.size();
    x11.release();
    EXPECT_FALSE(x11.motionArrived());
    x11.sampleNow();
    EXPECT_TRUE(samples.empty());
    EXPECT_EQ(timer.intervals.size(), applied);
}

} // namespace

namespace {

// A read of the pointer in a test path: a position, or a read the desktop refuses.
constexpr std::optional<Point> kRefused = std::nullopt;

struct FailedReadCase {
    const char* name;
    bool startRefused; // the read at start-up fails too
    std::vector<std::optional<Point>> reads;
    double pixels;
};

void PrintTo(const FailedReadCase& c, std::ostream* os) { *os << c.name; }

class FailedReads : public testing::TestWithParam<FailedReadCase> {};

// Each refused read is no sample; the first good one after it starts afresh, so
// wherever the pointer went in between adds nothing.
TEST_P(FailedReads, AddNoStepForTheGap)
{
    kilopix::test::FakePlatform desktop;
    kilopix::test::FakeClock clock;
    RecordingTimer timer;
    PointerSampling s(desktop, clock, SamplingPace::FastWhileMoving);
    kilopix::MeterState state;
    state.unitCode = kilopix::Pixels;
    desktop.cursor = {0, 0};
    desktop.failingReads = GetParam().startRefused ? 1 : 0;
    state.lastPos = s.cursorPos();
    s.drive(
        timer, [&](Point p) { kilopix::sampleStep(state, p); }, [&](Point p) { state.lastPos = p; });
    for (const std::optional<Point>& read : GetParam().reads) {
        clock.now += 1;
        if (read)
            desktop.cursor = *read;
        else
            desktop.failingReads = 1;
        s.sampleNow();
        EXPECT_EQ(state.lastPos, desktop.cursor);
    }
    EXPECT_EQ(state.distance, GetParam().pixels);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, FailedReads,
    testing::Values(
        FailedReadCase{"NoneFailed", false, {Point{3, 4}, Point{6, 8}}, 10.0},
        FailedReadCase{"OneThenElsewhere", false, {Point{3, 4}, kRefused, Point{300, 400}, Point{303, 404}}, 10.0},
        FailedReadCase{"ALockedSessionThenElsewhere", false,
                       {Point{3, 4}, kRefused, kRefused, kRefused, kRefused, kRefused, Point{900, 10}, Point{903, 14}},
                       10.0},
        FailedReadCase{"ThenBackWhereItWas", false, {Point{3, 4}, kRefused, Point{3, 4}, Point{6, 8}}, 10.0},
        FailedReadCase{"AtStartUp", true, {Point{300, 400}, Point{303, 404}}, 5.0},
        FailedReadCase{"AtStartUpAndAfter", true, {kRefused, Point{300, 400}, Point{303, 404}}, 5.0}),
    [](const testing::TestParamInfo<FailedReadCase>& i) { return std::string(i.param.name); });
// clang-format on

} // namespace
