// Layout positions as device pixels: what a client on the output is told, times
// the output's scale, and a continuous path where the pointer changes outputs.

#include "libinput_source/device_path.h"

#include "test_outputs.h"

#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <string>
#include <vector>

namespace {

using kilopix::Point;
using kilopix::libinput_source::DevicePath;
using kilopix::libinput_source::LogicalPosition;
using kilopix::libinput_source::Output;
using kilopix::libinput_source::OutputLayout;
using kilopix::libinput_source::PlacementRules;
using kilopix::libinput_source::toFixed;

struct PathCase {
    const char* name;
    std::vector<Output> outputs;
    std::vector<LogicalPosition> positions;
    std::vector<std::optional<Point>> device;
};

// The row's name, not its bytes, in test names and failure messages.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class Path : public testing::TestWithParam<PathCase> {};

TEST_P(Path, MapsEachPosition)
{
    const PathCase& c = GetParam();
    const OutputLayout layout(c.outputs);
    DevicePath path;
    std::vector<std::optional<Point>> got;
    for (const LogicalPosition& p : c.positions)
        got.push_back(path.toDevice(layout, p));
    EXPECT_EQ(got, c.device);
}

const std::vector<Output> kScaled{{"B", 100, 50, 1280, 720, 2.0}};
const std::vector<Output> kFractional{{"C", 0, 0, 1024, 768, 1.25}};

INSTANTIATE_TEST_SUITE_P(
    Paths, Path,
    testing::Values(
        PathCase{"ScaleOneRoundsDown", kOne, {{10.3, 20.7}, {11.99, 20.0}}, {Point{10, 20}, Point{11, 20}}},
        // A client is told wl_fixed, so 11 - 1/1024 is already 11 there.
        PathCase{"AsAClientIsToldIt", kOne, {{10.9990234375, 5}}, {Point{11, 5}}},
        PathCase{"ScaleTwoKeepsHalfPixels",
                 kScaled,
                 {{110.5, 60.25}, {111, 60.75}},
                 {Point{221, 120}, Point{222, 121}}},
        PathCase{"FractionalScale", kFractional, {{3, 3}, {4, 4}}, {Point{3, 3}, Point{5, 5}}},
        PathCase{"OffTheLayoutIsNoPosition",
                 kOne,
                 {{-1, 5}, {1280, 5}, {5, 5}},
                 {std::nullopt, std::nullopt, Point{5, 5}}},
        // The step onto the scale-2 output is 1.5 logical pixels there: 3 device pixels.
        PathCase{"CrossingTakesTheNewScale",
                 kTwoScales,
                 {{1279, 100}, {1280.5, 100}, {1281, 100.5}, {1279.5, 100}},
                 {Point{1279, 100}, Point{1282, 100}, Point{1283, 101}, Point{1281, 100}}}),
    [](const testing::TestParamInfo<PathCase>& i) { return std::string(i.param.name); });

TEST(DevicePath, AResetStartsOnTheOutputsOwnGrid)
{
    const OutputLayout layout(kTwoScales);
    DevicePath path;
    ASSERT_EQ(path.toDevice(layout, {1279, 10}), (Point{1279, 10}));
    ASSERT_EQ(path.toDevice(layout, {1281, 10}), (Point{1283, 10}));
    path.reset();
    EXPECT_EQ(path.toDevice(layout, {1281, 10}), (Point{2562, 20}));
}

TEST(DevicePath, FixedPointRoundsToTheNearest256thTiesToEven)
{
    EXPECT_EQ(toFixed(1.0 / 512), 0.0);       // a tie: to the even 0
    EXPECT_EQ(toFixed(3.0 / 512), 2.0 / 256); // a tie: to the even 2/256
    EXPECT_EQ(toFixed(0.7 / 256), 1.0 / 256);
    EXPECT_EQ(toFixed(-0.7 / 256), -1.0 / 256);
}

TEST(DevicePath, FixedPointOfLibwayland123GoesTowardZero)
{
    EXPECT_EQ(toFixed(0.7 / 256, PlacementRules::Wlroots018), 0.0);
    EXPECT_EQ(toFixed(-0.7 / 256, PlacementRules::Wlroots018), 0.0);
    EXPECT_EQ(toFixed(3.0 / 512, PlacementRules::Wlroots018), 1.0 / 256);
    EXPECT_EQ(toFixed(720 - 1 / 65536.0, PlacementRules::Wlroots018), 720 - 1.0 / 256);
}

TEST(DevicePath, FixedPointOfLibwayland124RoundsTiesAwayFromZero)
{
    EXPECT_EQ(toFixed(1.0 / 512, PlacementRules::Wlroots020), 1.0 / 256);
    EXPECT_EQ(toFixed(-1.0 / 512, PlacementRules::Wlroots020), -1.0 / 256);
    EXPECT_EQ(toFixed(0.4 / 256, PlacementRules::Wlroots020), 0.0);
    EXPECT_EQ(toFixed(0.7 / 256, PlacementRules::Wlroots020), 1.0 / 256);
    EXPECT_EQ(toFixed(720 - 1 / 256.0, PlacementRules::Wlroots020), 720 - 1.0 / 256);
}

TEST(DevicePath, Wlroots020FarEdgeIsTheLastDevicePixel)
{
    // sway 1.12 stops a run into the scaled output's far edges 1/256 inside.
    const OutputLayout layout(kTwoScales, PlacementRules::Wlroots020);
    DevicePath path;
    ASSERT_EQ(path.toDevice(layout, {1300, 700}), (Point{2600, 1400}));
    EXPECT_EQ(path.toDevice(layout, layout.move({1300, 700}, 0, 30)), (Point{2600, 1439}));
    EXPECT_EQ(path.toDevice(layout, layout.move({2550, 100}, 20, 0)), (Point{5119, 200}));
}

TEST(DevicePath, Labwc093TellsTheLastPixelWhole)
{
    // labwc 0.20: the pointer stops 1/256 inside, a client there is told the
    // last column's start, so at scale 2 the device column before the last.
    const OutputLayout layout(kTwoScales, PlacementRules::Labwc093);
    DevicePath path;
    ASSERT_EQ(path.toDevice(layout, {2550, 700}), (Point{5100, 1400}));
    EXPECT_EQ(path.toDevice(layout, layout.move({2550, 700}, 20, 30)), (Point{5118, 1438}));
    EXPECT_EQ(path.toDevice(layout, {2558.75, 718.5}), (Point{5117, 1437}));
    // The scale-1 output's last column, then across: the step as the client saw it.
    DevicePath across;
    ASSERT_EQ(across.toDevice(layout, {1279.5, 100}), (Point{1279, 100}));
    EXPECT_EQ(across.toDevice(layout, {1280.5, 100}), (Point{1282, 100}));
}

TEST(DevicePath, Wlroots018FarEdgeIsTheLastDevicePixel)
{
    // sway 1.10 stops a run into the scaled output's bottom edge at 720 - 1/65536;
    // a client there is told 720 - 1/256, so the last device row, 1439.
    const OutputLayout layout(kTwoScales, PlacementRules::Wlroots018);
    DevicePath path;
    ASSERT_EQ(path.toDevice(layout, {1300, 700}), (Point{2600, 1400}));
    EXPECT_EQ(path.toDevice(layout, layout.move({1300, 700}, 0, 30)), (Point{2600, 1439}));
    EXPECT_EQ(path.toDevice(layout, layout.move({2550, 100}, 20, 0)), (Point{5119, 200}));
}

} // namespace
