// The sampling scheduler against a fake desktop: a pointer path given millisecond by
// millisecond, the motion events it sends, and the sampling timer driven the way the
// program drives it. Totals are compared with plain polling at every millisecond.

#include "presenter/sampling_scheduler.h"

#include "kilopix/sampling.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using kilopix::MeterState;
using kilopix::Point;
using kilopix::SamplingScheduler;

struct Move {
    int atMs;
    Point to;
    bool sendsEvent = true; // a warp moves the pointer without a motion event
};

// The moves in time order, as the pointer position at each millisecond.
class FakeDesktop {
public:
    explicit FakeDesktop(std::vector<Move> moves) : moves_(std::move(moves))
    {
        for (const Move& m : moves_)
            byTime_.emplace(m.atMs, m);
    }

    // Applies the moves of millisecond `t`; true when one of them sent a motion event.
    bool step(int t)
    {
        bool event = false;
        auto [first, last] = byTime_.equal_range(t);
        for (auto it = first; it != last; ++it) {
            pointer_ = it->second.to;
            event = event || it->second.sendsEvent;
        }
        return event;
    }
    Point pointer() const { return pointer_; }
    int endMs() const { return moves_.empty() ? 0 : moves_.back().atMs; }

private:
    std::vector<Move> moves_;
    std::multimap<int, Move> byTime_;
    Point pointer_{};
};

MeterState pixelState()
{
    MeterState s;
    s.unitCode = kilopix::Pixels;
    return s;
}

// Plain polling: one sample every millisecond.
double plainTotal(const std::vector<Move>& moves, int tailMs = 1000)
{
    FakeDesktop desk(moves);
    MeterState s = pixelState();
    for (int t = 1; t <= desk.endMs() + tailMs; ++t) {
        desk.step(t);
        kilopix::sampleStep(s, desk.pointer());
    }
    return s.distance;
}

struct Scheduled {
    double total = 0;
    int samples = 0;
    int movedSamples = 0;
};

// The program's way: a timer at the scheduler's interval, restarted when the interval
// changes, and a sample at once when motion wakes the scheduler.
Scheduled scheduledTotal(const std::vector<Move>& moves, int tailMs = 1000, int fromMs = 0)
{
    FakeDesktop desk(moves);
    MeterState s = pixelState();
    SamplingScheduler sched(fromMs);
    Scheduled out;
    int due = fromMs + sched.intervalMs();
    auto sample = [&](int t) {
        const bool moved = desk.pointer() != s.lastPos;
        kilopix::sampleStep(s, desk.pointer());
        ++out.samples;
        out.movedSamples += moved ? 1 : 0;
        sched.sampled(t, moved);
        due = t + sched.intervalMs();
    };
    for (int t = fromMs + 1; t <= desk.endMs() + tailMs; ++t) {
        if (desk.step(t) && sched.motion(t))
            sample(t);
        else if (t >= due)
            sample(t);
    }
    out.total = s.distance;
    return out;
}

// The X11 way: each motion event is sampled as it arrives (at most once per clock
// millisecond), and the timer only catches up, notices stillness and polls.
Scheduled eventDrivenTotal(const std::vector<Move>& moves, int tailMs = 1000)
{
    FakeDesktop desk(moves);
    MeterState s = pixelState();
    SamplingScheduler sched(0);
    Scheduled out;
    int due = sched.eventIntervalMs();
    auto sample = [&](int t) {
        const bool moved = desk.pointer() != s.lastPos;
        kilopix::sampleStep(s, desk.pointer());
        ++out.samples;
        out.movedSamples += moved ? 1 : 0;
        sched.sampled(t, moved);
        due = t + sched.eventIntervalMs();
    };
    for (int t = 1; t <= desk.endMs() + tailMs; ++t) {
        const bool event = desk.step(t);
        if (t >= due)
            sample(t);
        if (event) {
            if (sched.motionArrived(t))
                sample(t);
            else
                due = t + sched.eventIntervalMs();
        }
    }
    out.total = s.distance;
    return out;
}

// Repeats (dx, dy) steps, one every `everyMs`, starting at `fromMs`.
std::vector<Move> steps(int fromMs, int count, int everyMs, std::vector<Point> pattern, Point start = {})
{
    std::vector<Move> out;
    Point p = start;
    for (int i = 0; i < count; ++i) {
        const Point d = pattern[static_cast<std::size_t>(i) % pattern.size()];
        p = {p.x + d.x, p.y + d.y};
        out.push_back({fromMs + i * everyMs, p});
    }
    return out;
}

std::vector<Move> join(std::vector<Move> a, const std::vector<Move>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(SamplingScheduler, StartsFastThenPollsSlowerAsStillnessLasts)
{
    const SamplingScheduler::Timing t;
    SamplingScheduler sched(0);
    EXPECT_TRUE(sched.fast());
    EXPECT_EQ(sched.intervalMs(), t.fastMs);
    EXPECT_FALSE(sched.sampled(t.stillMs - 1, false));
    EXPECT_TRUE(sched.fast());
    EXPECT_TRUE(sched.sampled(t.stillMs, false));
    EXPECT_FALSE(sched.fast());
    EXPECT_EQ(sched.intervalMs(), t.idlePollMs);
    EXPECT_FALSE(sched.sampled(t.restAfterMs - 1, false)); // same interval: nothing to restart
    EXPECT_TRUE(sched.sampled(t.restAfterMs, false));
    EXPECT_EQ(sched.intervalMs(), t.restPollMs);
    EXPECT_FALSE(sched.sampled(60000, false));
}

TEST(SamplingScheduler, ALongerRestPollTakesOverFromTheNextSample)
{
    const SamplingScheduler::Timing t;
    SamplingScheduler sched(0);
    sched.sampled(t.restAfterMs, false);
    ASSERT_EQ(sched.intervalMs(), t.restPollMs);
    sched.setRestPollMs(4000);
    EXPECT_TRUE(sched.sampled(t.restAfterMs + t.restPollMs, false));
    EXPECT_EQ(sched.intervalMs(), 4000);
    // Movement still wakes fast sampling, and stillness slows it down as before.
    EXPECT_TRUE(sched.sampled(10000, true));
    EXPECT_TRUE(sched.fast());
    EXPECT_TRUE(sched.sampled(10000 + t.stillMs, false));
    EXPECT_EQ(sched.intervalMs(), t.idlePollMs);
    EXPECT_TRUE(sched.sampled(10000 + t.restAfterMs, false));
    EXPECT_EQ(sched.intervalMs(), 4000);
}

TEST(SamplingScheduler, MotionWakesFastSamplingOnlyOnce)
{
    SamplingScheduler sched(0);
    sched.sampled(100, false);
    ASSERT_FALSE(sched.fast());
    EXPECT_TRUE(sched.motion(500));
    EXPECT_EQ(sched.intervalMs(), 1);
    EXPECT_FALSE(sched.motion(501)); // already fast: the running timer is left alone
    EXPECT_FALSE(sched.sampled(599, false));
    EXPECT_TRUE(sched.sampled(601, false));
}

TEST(SamplingScheduler, MovedSampleKeepsFastSamplingWithoutEvents)
{
    SamplingScheduler sched(0);
    for (int t = 1; t <= 1000; ++t)
        EXPECT_FALSE(sched.sampled(t, true)) << t;
    EXPECT_TRUE(sched.fast());
}

TEST(SamplingScheduler, ClockSteppingBackIsNotAPause)
{
    SamplingScheduler sched(1000);
    EXPECT_FALSE(sched.sampled(10, false));
    EXPECT_FALSE(sched.sampled(109, false));
    EXPECT_TRUE(sched.fast());
}

TEST(SamplingScheduler, SecondMotionInOneMillisecondWaitsForTheCatchUp)
{
    SamplingScheduler sched(0);
    EXPECT_TRUE(sched.motionArrived(10));
    sched.sampled(10, true);
    EXPECT_EQ(sched.eventIntervalMs(), SamplingScheduler::Timing{}.stillMs);
    EXPECT_FALSE(sched.motionArrived(10));
    EXPECT_EQ(sched.eventIntervalMs(), 1);
    sched.sampled(11, false);
    EXPECT_EQ(sched.eventIntervalMs(), SamplingScheduler::Timing{}.stillMs);
    EXPECT_TRUE(sched.motionArrived(11 + 1));
}

using Rig = Scheduled (*)(const std::vector<Move>&, int);
Scheduled timerDriven(const std::vector<Move>& moves, int tailMs) { return scheduledTotal(moves, tailMs); }

class BothWays : public testing::TestWithParam<Rig> {};

TEST_P(BothWays, WarpWhileIdleIsCountedAsOneStep)
{
    // Idle from 100 ms on; the warp sends no event and is found by the slow poll.
    const std::vector<Move> warp = {{2000, {300, 400}, false}};
    const Scheduled r = GetParam()(warp, 1000);
    EXPECT_DOUBLE_EQ(r.total, 500.0);
    EXPECT_EQ(r.movedSamples, 1);
    EXPECT_DOUBLE_EQ(r.total, plainTotal(warp));
}

TEST_P(BothWays, StillPointerCostsOnlyTheSlowPoll)
{
    // A minute of stillness: 100 ms fast, 900 ms of quick polls, then the rest poll.
    const SamplingScheduler::Timing t;
    const Scheduled r = GetParam()({{60000, {0, 0}, false}}, 0);
    EXPECT_LE(r.samples, t.stillMs + (t.restAfterMs - t.stillMs) / t.idlePollMs + 60000 / t.restPollMs + 2);
    EXPECT_DOUBLE_EQ(r.total, 0.0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rigs, BothWays, testing::Values(&timerDriven, &eventDrivenTotal),
                         [](const testing::TestParamInfo<Rig>& row) {
                             return std::string(row.param == &timerDriven ? "TimerDriven" : "EventDriven");
                         });
// clang-format on

TEST(SamplingScheduler, EventDrivenSamplesOncePerMoveNotPerMillisecond)
{
    // 500 moves, one every 2 ms: a sample per move plus the timer's few.
    const std::vector<Move> moves = steps(500, 500, 2, {{3, 4}, {-3, -4}});
    const Scheduled r = eventDrivenTotal(moves);
    EXPECT_DOUBLE_EQ(r.total, 2500.0);
    EXPECT_LE(r.samples, 500 + 1000 / SamplingScheduler::Timing{}.stillMs + 1000 / 100 + 20);
}

struct PathCase {
    const char* name;
    std::vector<Move> moves;
};

class SameTotalAsPlainPolling : public testing::TestWithParam<PathCase> {};

TEST_P(SameTotalAsPlainPolling, ForPath)
{
    const auto& moves = GetParam().moves;
    const double plain = plainTotal(moves);
    EXPECT_GT(plain, 0.0);
    EXPECT_DOUBLE_EQ(scheduledTotal(moves).total, plain);
    EXPECT_DOUBLE_EQ(eventDrivenTotal(moves).total, plain);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Paths, SameTotalAsPlainPolling,
    testing::Values(
        PathCase{"CollinearEveryMillisecond", steps(500, 2000, 1, {{3, 4}})},
        PathCase{"AlternatingEveryMillisecond", steps(500, 2000, 1, {{3, 4}, {-3, -4}})},
        // The first move after stillness is sampled as it arrives, not a tick later.
        PathCase{"AlternatingFromIdle", steps(5000, 2, 1, {{3, 4}, {-3, -4}})},
        PathCase{"SlowerThanStillnessWindow", steps(300, 40, 150, {{3, 4}, {-3, -4}})},
        PathCase{"JustInsideStillnessWindow", steps(300, 40, 99, {{1, 1}, {-1, -1}})},
        PathCase{"BurstsWithPauses", join(join(steps(200, 300, 1, {{2, 0}}), steps(1000, 300, 2, {{0, -2}}, {600, 0})),
                                          steps(4000, 300, 1, {{3, 4}, {-3, -4}}, {600, -600}))},
        PathCase{"WarpsWhileIdle", std::vector<Move>{{1000, {50, 0}, false}, {3000, {50, 70}, false}, {6000, {-20, -20}, false}}},
        PathCase{"MotionThenWarp", join(steps(500, 100, 1, {{1, 0}}), {{2000, {1000, 100}, false}})}),
    [](const testing::TestParamInfo<PathCase>& row) { return std::string(row.param.name); });
// clang-format on

} // namespace
