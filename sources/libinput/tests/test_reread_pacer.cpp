// labwc's rc.xml is looked at again while the pointer moves, at most every period;
// a compositor that did not answer is asked again sooner, then less often.

#include "libinput_source/compositor_reading.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using kilopix::libinput_source::RereadPacer;
using kilopix::libinput_source::RetryDelay;

struct PaceCase {
    const char* name;
    std::vector<std::int64_t> motions;
    std::vector<bool> due;
};
void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }

class Pace : public testing::TestWithParam<PaceCase> {};

TEST_P(Pace, LooksAgainAtMostEveryPeriod)
{
    RereadPacer pacer(3000);
    std::vector<bool> seen;
    for (const std::int64_t t : GetParam().motions)
        seen.push_back(pacer.due(t));
    EXPECT_EQ(seen, GetParam().due);
}

INSTANTIATE_TEST_SUITE_P(
    Motions, Pace,
    testing::Values(PaceCase{"FirstMotionLooks", {5}, {true}},
                    PaceCase{"JustBeforeThePeriodWaits", {0, 2999}, {true, false}},
                    PaceCase{"AtThePeriodLooks", {0, 1000, 3000}, {true, false, true}},
                    PaceCase{"PeriodCountsFromTheLastLook", {0, 3000, 5999, 6000}, {true, true, false, true}},
                    PaceCase{"AClockGoingBackLooks", {5000, 100}, {true, true}}),
    [](const testing::TestParamInfo<PaceCase>& i) { return std::string(i.param.name); });

TEST(RetryDelay, DoublesUpToItsBoundAndStartsOverOnceAnswered)
{
    RetryDelay delay(100, 3000);
    std::vector<std::int64_t> seen;
    for (int i = 0; i < 8; ++i)
        seen.push_back(delay.next());
    EXPECT_EQ(seen, (std::vector<std::int64_t>{100, 200, 400, 800, 1600, 3000, 3000, 3000}));
    delay.reset();
    EXPECT_EQ(delay.next(), 100);
}

} // namespace
