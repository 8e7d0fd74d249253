// labwc's rc.xml is looked at again while the pointer moves, at most every period.

#include "libinput_source/compositor_reading.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using kilopix::libinput_source::RereadPacer;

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

} // namespace
