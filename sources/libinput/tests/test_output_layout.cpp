// Where the pointer ends after a relative motion: clamped at each edge of the
// outputs' union as wlroots 0.15 and 0.18 clamp it, and across outputs of other
// scales.

#include "libinput_source/output_layout.h"

#include "test_outputs.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using kilopix::libinput_source::LogicalPosition;
using kilopix::libinput_source::Output;
using kilopix::libinput_source::OutputLayout;
using kilopix::libinput_source::PlacementRules;

// An L: the right output is taller, so below the left one there is nothing.
const std::vector<Output> kL{{"A", 0, 0, 1280, 720, 1.0}, {"B", 1280, 0, 1280, 1024, 1.5}};

constexpr double kInf = std::numeric_limits<double>::infinity();
// wlroots 0.18's far edge: 1/65536 inside.
constexpr double kInside = 1 / 65536.0;
// wlroots 0.19.2's and later: one wl_fixed unit inside.
constexpr double kFixedInside = 1 / 256.0;

struct MoveCase {
    const char* name;
    std::vector<Output> outputs;
    LogicalPosition from;
    double dx, dy;
    LogicalPosition to;
    PlacementRules rules = PlacementRules::Wlroots015;
};

// The row's name, not its bytes, in test names and failure messages.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class Move : public testing::TestWithParam<MoveCase> {};

TEST_P(Move, EndsWhereTheCompositorPutsThePointer)
{
    const MoveCase& c = GetParam();
    EXPECT_EQ(OutputLayout(c.outputs, c.rules).move(c.from, c.dx, c.dy), c.to);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, Move,
    testing::Values(
        MoveCase{"Inside", kOne, {100, 100}, 3.5, -4.25, {103.5, 95.75}},
        MoveCase{"RightEdgeStopsAtTheLastColumn", kOne, {1270, 100}, 20, 0, {1279, 100}},
        MoveCase{"LeftEdge", kOne, {5, 100}, -10, 0, {0, 100}},
        MoveCase{"TopEdge", kOne, {100, 3}, 0, -10, {100, 0}},
        MoveCase{"BottomEdgeStopsAtTheLastRow", kOne, {100, 715}, 0, 10, {100, 719}},
        MoveCase{"CornerClampsBothAxes", kOne, {1275, 715}, 100, 100, {1279, 719}},
        // wlroots 0.15 leaves a position within the last pixel as it is.
        MoveCase{"WithinTheLastColumnKeepsItsFraction", kOne, {1278.5, 10}, 0.75, 0, {1279.25, 10}},
        MoveCase{"AlongTheEdgeAfterHittingIt", kOne, {1279, 100}, 5, 7, {1279, 107}},
        MoveCase{"NaNDeltaMovesNothingOnItsAxis", kOne, {100, 100}, kNaN, 5, {100, 105}},
        MoveCase{"InfiniteDeltaMovesNothingOnItsAxis", kOne, {100, 100}, 5, -kInf, {105, 100}},
        MoveCase{"NoOutputSitsAtTheOrigin", {}, {100, 100}, 5, 5, {0, 0}},
        MoveCase{"CrossesToTheScaledOutput", kTwoScales, {1275, 100}, 10, 0, {1285, 100}},
        MoveCase{"FarEdgeOfTheScaledOutput", kTwoScales, {2550, 100}, 20, 0, {2559, 100}},
        MoveCase{"BackAcrossToScaleOne", kTwoScales, {1282, 100}, -4.5, 0, {1277.5, 100}},
        MoveCase{"IntoTheGapBelowTheShorterOutput", kL, {1000, 700}, 0, 100, {1000, 719}},
        MoveCase{"IntoTheGapCloserToTheTallerOutput", kL, {1270, 700}, 20, 100, {1290, 800}},
        MoveCase{"IntoTheGapToTheNearerOutputsEdge", kL, {1200, 710}, 10, 100, {1280, 810}},
        MoveCase{"TieGoesToTheFirstOutput", kL, {1279, 719}, 0, 1, {1279, 719}},
        // wlroots 0.18 (sway 1.10): the far edges 1/65536 inside.
        MoveCase{"Wlroots018RightEdgeStopsJustInside",
                 kOne,
                 {1270, 100},
                 20,
                 0,
                 {1280 - kInside, 100},
                 PlacementRules::Wlroots018},
        MoveCase{"Wlroots018BottomEdgeStopsJustInside",
                 kOne,
                 {100, 715},
                 0,
                 10,
                 {100, 720 - kInside},
                 PlacementRules::Wlroots018},
        MoveCase{
            "Wlroots018LeftAndTopEdgesAsBefore", kOne, {5, 3}, -10, -10, {0, 0}, PlacementRules::Wlroots018},
        MoveCase{"Wlroots018WithinTheLastColumnKeepsItsFraction",
                 kOne,
                 {1278.5, 10},
                 1.25,
                 0,
                 {1279.75, 10},
                 PlacementRules::Wlroots018},
        MoveCase{"Wlroots018FarEdgeOfTheScaledOutput",
                 kTwoScales,
                 {2550, 100},
                 20,
                 0,
                 {2560 - kInside, 100},
                 PlacementRules::Wlroots018},
        MoveCase{"Wlroots018IntoTheGapBelowTheShorterOutput",
                 kL,
                 {1000, 700},
                 0,
                 100,
                 {1000, 720 - kInside},
                 PlacementRules::Wlroots018},
        // wlroots 0.19.2 and later (sway 1.12, labwc 0.20): 1/256 inside.
        MoveCase{"Wlroots020RightEdgeStopsAWlFixedInside",
                 kOne,
                 {1270, 100},
                 20,
                 0,
                 {1280 - kFixedInside, 100},
                 PlacementRules::Wlroots020},
        MoveCase{"Wlroots020BottomEdgeOfTheScaledOutput",
                 kTwoScales,
                 {2000, 715},
                 0,
                 10,
                 {2000, 720 - kFixedInside},
                 PlacementRules::Wlroots020},
        // Closer to the edge than 1/256 is put back there, as 0.18 would not.
        MoveCase{"Wlroots020WithinTheLastWlFixedGoesBack",
                 kOne,
                 {1279.5, 10},
                 0.5 - 1 / 1024.0,
                 0,
                 {1280 - kFixedInside, 10},
                 PlacementRules::Wlroots020},
        MoveCase{"Wlroots020WithinTheLastColumnKeepsItsFraction",
                 kOne,
                 {1278.5, 10},
                 1.25,
                 0,
                 {1279.75, 10},
                 PlacementRules::Wlroots020},
        MoveCase{
            "Wlroots020LeftAndTopEdgesAsBefore", kOne, {5, 3}, -10, -10, {0, 0}, PlacementRules::Wlroots020}),
    [](const testing::TestParamInfo<MoveCase>& i) { return std::string(i.param.name); });

TEST(OutputLayout, LeavesOutOutputsBeyondTheBounds)
{
    const OutputLayout layout({{"ok", 0, 0, 100, 100, 1.0},
                               {"zero-width", 200, 0, 0, 100, 1.0},
                               {"scale-zero", 300, 0, 100, 100, 0.0},
                               {"scale-nan", 400, 0, 100, 100, kNaN},
                               {"scale-17", 500, 0, 100, 100, 17.0},
                               {"far", 999'950, 0, 100, 100, 1.0}});
    ASSERT_EQ(layout.outputs().size(), 1u);
    EXPECT_EQ(layout.outputs()[0].name, "ok");
}

TEST(OutputLayout, TellsWhichOutputAPositionLiesOn)
{
    const OutputLayout layout(kTwoScales);
    EXPECT_EQ(layout.outputAt({0, 0}), 0u);
    EXPECT_EQ(layout.outputAt({1279.99, 719.5}), 0u);
    EXPECT_EQ(layout.outputAt({1280, 0}), 1u);
    EXPECT_EQ(layout.outputAt({2560, 0}), std::nullopt);
    EXPECT_EQ(layout.outputAt({-0.01, 0}), std::nullopt);
}

TEST(OutputLayout, AbsoluteDevicesSpanTheWholeLayout)
{
    const OutputLayout layout(kTwoScales);
    EXPECT_EQ(layout.absolute(0.0, 0.0), (LogicalPosition{0, 0}));
    EXPECT_EQ(layout.absolute(0.5, 0.5), (LogicalPosition{1280, 360}));
    EXPECT_EQ(layout.absolute(1.0, 1.0), (LogicalPosition{2559, 719}));
    EXPECT_EQ(layout.absolute(2.0, -1.0), (LogicalPosition{2559, 0}));
    EXPECT_EQ(layout.absolute(kNaN, kInf), (LogicalPosition{0, 0}));
    // In an L the box's empty corner is put on the closest output.
    EXPECT_EQ(OutputLayout(kL).absolute(0.0, 1.0), (LogicalPosition{0, 719}));
    EXPECT_EQ(OutputLayout().absolute(0.5, 0.5), (LogicalPosition{0, 0}));
}

} // namespace
