// The sampling of delivered batches against a backend the test drives: when it
// starts, what a batch becomes, where a restarted compositor begins, and that the
// backend lives exactly as long as the sampling.

#include "fake_platform.h"
#include "recording_view.h"

#include "compositor_source/compositor_sampling.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using kilopix::Point;
namespace cp = kilopix::compositor;

struct BackendLog {
    int starts = 0;
    bool destroyed = false;
    cp::BatchSink* sink = nullptr;
    cp::LogicalBatch held; // what the compositor's side delivers when asked at exit
    int catchUps = 0;
};

class TestBackend final : public cp::CompositorBackend {
public:
    TestBackend(BackendLog& log, bool reachable, bool starts)
        : log_(log), reachable_(reachable), starts_(starts)
    {
    }
    ~TestBackend() override { log_.destroyed = true; }
    bool reachable() override { return reachable_; }
    bool start(cp::BatchSink& sink, std::vector<kilopix::NoticeReport>& notices) override
    {
        ++log_.starts;
        log_.sink = &sink;
        notices.push_back({kilopix::Notice::GnomeExtensionOff, "text", "log\n"});
        return starts_;
    }
    void catchUp() override
    {
        ++log_.catchUps;
        if (!log_.held.positions.empty())
            log_.sink->batchArrived(std::exchange(log_.held, {}));
    }

private:
    BackendLog& log_;
    bool reachable_;
    bool starts_;
};

struct RecordingTimer final : kilopix::SamplingTimer {
    std::vector<int> intervals;
    void setInterval(int ms) override { intervals.push_back(ms); }
};

class CompositorSamplingTest : public testing::Test {
protected:
    kilopix::test::FakePlatform desktop;
    kilopix::test::FakeClock clock;
    RecordingTimer timer;
    BackendLog log;
    std::vector<kilopix::NoticeReport> notices;
    std::vector<Point> samples;
    std::vector<Point> restarts;

    std::unique_ptr<kilopix::PointerSampling> start(bool reachable, bool starts)
    {
        auto sampling = cp::CompositorSampling::start(
            desktop, clock, std::make_unique<TestBackend>(log, reachable, starts), notices);
        if (sampling)
            sampling->drive(
                timer, [this](Point p) { samples.push_back(p); }, [this](Point p) { restarts.push_back(p); });
        return sampling;
    }
};

TEST_F(CompositorSamplingTest, UnreachableCompositorIsNotAskedToStart)
{
    EXPECT_EQ(start(false, true), nullptr);
    EXPECT_EQ(log.starts, 0);
    EXPECT_TRUE(log.destroyed);
    EXPECT_TRUE(notices.empty());
}

TEST_F(CompositorSamplingTest, RefusedStartGivesNothingButKeepsItsNotices)
{
    EXPECT_EQ(start(true, false), nullptr);
    EXPECT_EQ(log.starts, 1);
    EXPECT_TRUE(log.destroyed);
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(CompositorSamplingTest, BatchesAreSampledInDevicePixelsFromWhereThePointerIs)
{
    auto sampling = start(true, true);
    ASSERT_NE(sampling, nullptr);
    ASSERT_NE(log.sink, nullptr);
    // The first batch begins where the pointer is: no step to its first position.
    log.sink->batchArrived({2.0, {{10, 10}, {11, 10}}});
    EXPECT_EQ(restarts, (std::vector<Point>{{20, 20}}));
    EXPECT_EQ(samples, (std::vector<Point>{{22, 20}}));
    EXPECT_EQ(sampling->cursorPos(), (Point{22, 20}));
    clock.now += 1;
    log.sink->batchArrived({2.0, {{12, 10}}});
    EXPECT_EQ(samples, (std::vector<Point>{{22, 20}, {24, 20}}));
    // A restarted compositor's next batch begins afresh.
    log.sink->restarted();
    clock.now += 1;
    log.sink->batchArrived({2.0, {{50, 50}, {51, 50}}});
    EXPECT_EQ(restarts, (std::vector<Point>{{20, 20}, {100, 100}}));
    EXPECT_EQ(samples, (std::vector<Point>{{22, 20}, {24, 20}, {102, 100}}));
}

TEST_F(CompositorSamplingTest, CatchUpSamplesWhatTheCompositorStillHeld)
{
    auto sampling = start(true, true);
    ASSERT_NE(sampling, nullptr);
    log.sink->batchArrived({1.0, {{10, 10}, {13, 14}}});
    // Queued on the compositor's side when the exit came: sampled before the save.
    log.held = {1.0, {{16, 18}, {19, 22}}};
    clock.now += 1;
    sampling->catchUp();
    EXPECT_EQ(log.catchUps, 1);
    EXPECT_EQ(samples, (std::vector<Point>{{13, 14}, {16, 18}, {19, 22}}));
    sampling->catchUp(); // nothing more held: nothing more sampled
    EXPECT_EQ(log.catchUps, 2);
    EXPECT_EQ(samples.size(), 3u);
}

// The batches hold every position: the timer wakes the program once an hour at
// most, while the pointer moves and while it rests.
TEST_F(CompositorSamplingTest, TheTimerDoesNotPoll)
{
    auto sampling = start(true, true);
    ASSERT_NE(sampling, nullptr);
    for (int i = 0; i < 5; ++i) {
        clock.now += 40;
        log.sink->batchArrived({1.0, {{i, 0}, {i, 1}}});
    }
    for (int tick = 0; tick < 3; ++tick) {
        clock.now += 2000;
        sampling->sampleNow();
    }
    ASSERT_FALSE(timer.intervals.empty());
    for (int ms : timer.intervals)
        EXPECT_GE(ms, 3600 * 1000);
}

TEST_F(CompositorSamplingTest, BackendEndsWithTheSampling)
{
    auto sampling = start(true, true);
    ASSERT_NE(sampling, nullptr);
    EXPECT_FALSE(log.destroyed);
    sampling.reset();
    EXPECT_TRUE(log.destroyed);
}

} // namespace
