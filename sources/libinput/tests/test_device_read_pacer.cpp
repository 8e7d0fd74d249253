// The pointer devices are read as events come while they come slowly, and in
// batches every 10 ms while they come faster; an empty batch goes back to the fd.

#include "libinput_source/device_reading.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using kilopix::libinput_source::DeviceReadPacer;
using Next = DeviceReadPacer::Next;

struct Read {
    std::int64_t atMs;
    bool motion;
};

struct ReadCase {
    const char* name;
    std::vector<Read> reads;
    std::vector<Next> next;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class Reads : public testing::TestWithParam<ReadCase> {};

TEST_P(Reads, BatchWhileMotionComesFasterThanTheBatches)
{
    DeviceReadPacer pacer;
    std::vector<Next> seen;
    for (const Read& r : GetParam().reads)
        seen.push_back(pacer.read(r.atMs, r.motion));
    EXPECT_EQ(seen, GetParam().next);
}

constexpr Next Fd = Next::Fd;
constexpr Next Batch = Next::Batch;
constexpr bool kMotion = true;
constexpr bool kNone = false;

INSTANTIATE_TEST_SUITE_P(
    Motions, Reads,
    testing::Values(
        ReadCase{"FirstMotionAfterRestIsReadAsItComes", {{0, kMotion}}, {Fd}},
        ReadCase{"NothingStaysOnTheFd", {{0, kNone}, {1, kNone}}, {Fd, Fd}},
        ReadCase{"MotionWithinTheBatchPeriodBatches", {{0, kMotion}, {1, kMotion}}, {Fd, Batch}},
        ReadCase{"JustBeforeThePeriodBatches", {{0, kMotion}, {9, kMotion}}, {Fd, Batch}},
        ReadCase{"MotionAtThePeriodIsReadAsItComes", {{0, kMotion}, {10, kMotion}}, {Fd, Fd}},
        // A 1000 Hz mouse: two events read as they come, then one batch each 10 ms.
        ReadCase{"BatchesGoOnWhileTheyFindMotion",
                 {{0, kMotion}, {1, kMotion}, {11, kMotion}, {21, kMotion}, {31, kMotion}},
                 {Fd, Batch, Batch, Batch, Batch}},
        // However long ago the last motion was: a batch finds what came meanwhile.
        ReadCase{"ABatchFindingMotionLateStillBatches",
                 {{0, kMotion}, {1, kMotion}, {40, kMotion}},
                 {Fd, Batch, Batch}},
        ReadCase{"AnEmptyBatchGoesBackToTheFd", {{0, kMotion}, {1, kMotion}, {11, kNone}}, {Fd, Batch, Fd}},
        // 90 reports a second: a batch would find nothing every other time.
        ReadCase{"SlowMotionIsReadAsItComes",
                 {{0, kMotion}, {11, kMotion}, {22, kMotion}, {33, kMotion}},
                 {Fd, Fd, Fd, Fd}},
        ReadCase{"AfterAnEmptyBatchSlowMotionIsReadAsItComes",
                 {{0, kMotion}, {1, kMotion}, {11, kMotion}, {21, kNone}, {22, kMotion}},
                 {Fd, Batch, Batch, Fd, Fd}},
        ReadCase{"AfterAnEmptyBatchFastMotionBatchesAgain",
                 {{0, kMotion}, {1, kMotion}, {11, kNone}, {15, kMotion}, {16, kMotion}},
                 {Fd, Batch, Fd, Fd, Batch}},
        // A wake-up without motion (a device added, a button) keeps the last motion's time.
        ReadCase{"AReadWithoutMotionKeepsTheLastMotion",
                 {{0, kMotion}, {5, kNone}, {8, kMotion}},
                 {Fd, Fd, Batch}},
        ReadCase{"AClockGoingBackReadsAsItComes", {{100, kMotion}, {50, kMotion}}, {Fd, Fd}}),
    [](const testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.name); });

} // namespace
