// The pointer as Kilopix's own context follows it: from the middle of the first
// output, by relative and absolute motion, in device pixels, and through a
// change of the layout without a step.

#include "libinput_source/pointer_follower.h"

#include "test_outputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using kilopix::Point;
using kilopix::libinput_source::LogicalPosition;
using kilopix::libinput_source::Output;
using kilopix::libinput_source::OutputLayout;
using kilopix::libinput_source::PointerFollower;

const std::vector<Output> kScaledFirst{{"B", 0, 0, 1280, 720, 2.0}};

struct Step {
    bool absolute;
    double x, y;
};

struct FollowCase {
    const char* name;
    std::vector<Output> outputs;
    std::vector<Step> steps;
    std::optional<Point> start;              // the device position before the first step
    std::vector<std::optional<Point>> after; // after each step
};

void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

class Follow : public testing::TestWithParam<FollowCase> {};

TEST_P(Follow, GivesTheDevicePositionsTheCompositorsClientsSee)
{
    const FollowCase& c = GetParam();
    PointerFollower f{OutputLayout(c.outputs)};
    EXPECT_EQ(f.device(), c.start);
    std::vector<std::optional<Point>> seen;
    for (const Step& s : c.steps)
        seen.push_back(s.absolute ? f.absolute(s.x, s.y) : f.relative(s.x, s.y));
    EXPECT_EQ(seen, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Follow,
    testing::Values(
        FollowCase{"StartsInTheMiddleOfTheFirstOutput", kOne, {}, Point{640, 360}, {}},
        FollowCase{"StartsInTheMiddleOfAScaledOutputInDevicePixels", kScaledFirst, {}, Point{1280, 720}, {}},
        FollowCase{"RelativeStepsAddUp",
                   kOne,
                   {{false, 3, 1}, {false, 3, 1}},
                   Point{640, 360},
                   {Point{643, 361}, Point{646, 362}}},
        FollowCase{"FractionsCarryOver",
                   kOne,
                   {{false, 0.5, 0}, {false, 0.5, 0}},
                   Point{640, 360},
                   {Point{640, 360}, Point{641, 360}}},
        FollowCase{"IntoTheRightEdgeStopsAtTheLastColumn",
                   kOne,
                   {{false, 700, 0}, {false, 9, 0}},
                   Point{640, 360},
                   {Point{1279, 360}, Point{1279, 360}}},
        FollowCase{"AcrossOntoTheScaledOutputContinues",
                   kTwoScales,
                   {{false, 639, 0}, {false, 2, 0}},
                   Point{640, 360},
                   {Point{1279, 360}, Point{1283, 360}}},
        FollowCase{"AbsoluteGoesWhereTheTabletPoints",
                   kOne,
                   {{true, 0.0, 0.0}, {true, 1.0, 1.0}},
                   Point{640, 360},
                   {Point{0, 0}, Point{1279, 719}}},
        FollowCase{"AbsoluteNaNIsIgnored", kOne, {{true, kNaN, 0.5}}, Point{640, 360}, {std::nullopt}},
        FollowCase{"NoOutputGivesNothing",
                   {},
                   {{false, 3, 1}, {true, 0.5, 0.5}},
                   std::nullopt,
                   {std::nullopt, std::nullopt}}),
    [](const testing::TestParamInfo<FollowCase>& i) { return std::string(i.param.name); });

TEST(PointerFollower, KeepsThePositionThroughANewLayoutWhereItStillLies)
{
    PointerFollower f{OutputLayout(kOne)};
    (void)f.relative(100, 0);
    f.setLayout(OutputLayout(kTwoScales));
    EXPECT_EQ(f.logical(), (LogicalPosition{740, 360}));
    EXPECT_EQ(f.device(), (Point{740, 360}));
}

TEST(PointerFollower, PutsThePositionOnTheClosestPointWhenItsOutputWent)
{
    PointerFollower f{OutputLayout(kTwoScales)};
    (void)f.relative(1000, 0); // onto B, at 1640
    f.setLayout(OutputLayout(kOne));
    EXPECT_EQ(f.logical(), (LogicalPosition{1279, 360}));
    EXPECT_EQ(f.device(), (Point{1279, 360}));
}

TEST(PointerFollower, StartsInTheMiddleWhenTheFirstOutputsArrive)
{
    PointerFollower f;
    EXPECT_EQ(f.device(), std::nullopt);
    f.setLayout(OutputLayout(kOne));
    EXPECT_EQ(f.device(), (Point{640, 360}));
}

} // namespace
