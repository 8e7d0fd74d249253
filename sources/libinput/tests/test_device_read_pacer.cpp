// The pointer devices are read as events come while they come slowly, and in
// batches every kBatchMs (12 ms) while they come faster; an empty batch goes
// back to the fd.

#include "libinput_source/device_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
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
constexpr std::int64_t P = DeviceReadPacer::kBatchMs;

INSTANTIATE_TEST_SUITE_P(
    Motions, Reads,
    testing::Values(
        ReadCase{"FirstMotionAfterRestIsReadAsItComes", {{0, kMotion}}, {Fd}},
        ReadCase{"NothingStaysOnTheFd", {{0, kNone}, {1, kNone}}, {Fd, Fd}},
        ReadCase{"MotionWithinTheBatchPeriodBatches", {{0, kMotion}, {1, kMotion}}, {Fd, Batch}},
        ReadCase{"JustBeforeThePeriodBatches", {{0, kMotion}, {P - 1, kMotion}}, {Fd, Batch}},
        ReadCase{"MotionAtThePeriodIsReadAsItComes", {{0, kMotion}, {P, kMotion}}, {Fd, Fd}},
        // A 125 Hz mouse reports within the period too.
        ReadCase{"EightMsApartBatches", {{0, kMotion}, {8, kMotion}, {8 + P, kMotion}}, {Fd, Batch, Batch}},
        // A 1000 Hz mouse: two events read as they come, then one batch each period.
        ReadCase{"BatchesGoOnWhileTheyFindMotion",
                 {{0, kMotion}, {1, kMotion}, {1 + P, kMotion}, {1 + 2 * P, kMotion}, {1 + 3 * P, kMotion}},
                 {Fd, Batch, Batch, Batch, Batch}},
        // However long ago the last motion was: a batch finds what came meanwhile.
        ReadCase{"ABatchFindingMotionLateStillBatches",
                 {{0, kMotion}, {1, kMotion}, {40, kMotion}},
                 {Fd, Batch, Batch}},
        ReadCase{
            "AnEmptyBatchGoesBackToTheFd", {{0, kMotion}, {1, kMotion}, {1 + P, kNone}}, {Fd, Batch, Fd}},
        // Slower than the period: a batch would find nothing every other time.
        ReadCase{"SlowMotionIsReadAsItComes",
                 {{0, kMotion}, {P + 1, kMotion}, {2 * P + 2, kMotion}, {3 * P + 3, kMotion}},
                 {Fd, Fd, Fd, Fd}},
        ReadCase{"AfterAnEmptyBatchSlowMotionIsReadAsItComes",
                 {{0, kMotion}, {1, kMotion}, {1 + P, kMotion}, {1 + 2 * P, kNone}, {2 + 2 * P, kMotion}},
                 {Fd, Batch, Batch, Fd, Fd}},
        ReadCase{"AfterAnEmptyBatchFastMotionBatchesAgain",
                 {{0, kMotion}, {1, kMotion}, {1 + P, kNone}, {5 + P, kMotion}, {6 + P, kMotion}},
                 {Fd, Batch, Fd, Fd, Batch}},
        // A wake-up without motion (a device added, a button) keeps the last motion's time.
        ReadCase{"AReadWithoutMotionKeepsTheLastMotion",
                 {{0, kMotion}, {5, kNone}, {8, kMotion}},
                 {Fd, Fd, Batch}},
        ReadCase{"AClockGoingBackReadsAsItComes", {{100, kMotion}, {50, kMotion}}, {Fd, Fd}}),
    [](const testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.name); });

// What evdev keeps for each reader of a device (drivers/input/evdev.c,
// evdev_compute_buffer_size, and input_estimate_events_per_packet): eight
// reports of SYN_REPORT, one event per axis and 7 for keys and MSC, at least 64,
// rounded up to a power of two.
std::int64_t evdevBufferEvents(int axes)
{
    std::int64_t n = std::max<std::int64_t>(8 * (1 + axes + 7), 64);
    std::int64_t size = 1;
    while (size < n)
        size *= 2;
    return size;
}

struct BufferCase {
    const char* name;
    int axes;            // the device's relative axes
    int eventsPerReport; // what one report of the motion holds, SYN_REPORT too
    int reportsPerSecond;
    int periods; // the batch periods the buffer must hold: two leave a whole period for a late tick
};
void PrintTo(const BufferCase& c, std::ostream* os) { *os << c.name; }

class Buffer : public testing::TestWithParam<BufferCase> {};

TEST_P(Buffer, HoldsTheBatchPeriods)
{
    const BufferCase& c = GetParam();
    const std::int64_t events = c.periods * P * c.reportsPerSecond / 1000 * c.eventsPerReport;
    EXPECT_LE(events, evdevBufferEvents(c.axes));
}

INSTANTIATE_TEST_SUITE_P(Mice, Buffer,
                         testing::Values(BufferCase{"TwoAxesAt1000Hz", 2, 3, 1000, 2},
                                         // REL_X, REL_Y, REL_WHEEL, REL_HWHEEL and their REL_*_HI_RES.
                                         BufferCase{"WheelsAt1000Hz", 6, 3, 1000, 2},
                                         BufferCase{"ScrollingWhileMovingAt1000Hz", 6, 5, 1000, 2},
                                         // At 2000 Hz a late tick has less than a period to spare.
                                         BufferCase{"TwoAxesAt2000Hz", 2, 3, 2000, 1}),
                         [](const testing::TestParamInfo<BufferCase>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
