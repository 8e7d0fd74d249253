// Which screen holds a point, and where it is in device pixels, on a desktop of
// screens with different scale factors: a primary screen at 100 % and a second one
// to its right, laid out as Qt lays them out.

#include "osutils/screen_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace kilopix {
void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
} // namespace kilopix

namespace {

using kilopix::Point;
using kilopix::ui::ScreenArea;

// A screen of `width` x `height` device pixels at device position (left, top), as
// Qt gives it: the corner kept, the size divided by the factor and rounded.
ScreenArea screen(int left, int top, int width, int height, double factor)
{
    return {left, top, static_cast<int>(std::lround(width / factor)),
            static_cast<int>(std::lround(height / factor)), factor};
}

std::vector<ScreenArea> desktop(int width, int height, double secondFactor)
{
    return {screen(0, 0, 1920, 1080, 1.0), screen(1920, 0, width, height, secondFactor)};
}

Point toDevice(const std::vector<ScreenArea>& screens, Point logical)
{
    const std::size_t i = kilopix::ui::screenForLogical(screens, logical, 0);
    return kilopix::ui::logicalToDevice(screens[i], logical);
}

struct LookupCase {
    const char* name;
    int width, height; // the second screen, device pixels
    double factor;
    Point logical;
    std::size_t screen;
    Point device;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class LogicalToDevice : public testing::TestWithParam<LookupCase> {};

TEST_P(LogicalToDevice, FindsTheScreenAndItsDevicePixel)
{
    const LookupCase& c = GetParam();
    const std::vector<ScreenArea> screens = desktop(c.width, c.height, c.factor);
    EXPECT_EQ(kilopix::ui::screenForLogical(screens, c.logical, 0), c.screen);
    EXPECT_EQ(toDevice(screens, c.logical), c.device);
}

// 1920 x 1080 at 175 % is 1097 x 617 logical pixels; its last device column, 3839,
// is logical 1920 + 1919 / 1.75 = 3016.57, which Qt rounds to 3017, one past the area.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, LogicalToDevice,
    testing::Values(
        LookupCase{"PrimaryScreen", 1920, 1080, 1.75, {100, 100}, 0, {100, 100}},
        LookupCase{"PrimaryLastColumn", 1920, 1080, 1.75, {1919, 500}, 0, {1919, 500}},
        LookupCase{"SecondFirstColumn", 1920, 1080, 1.75, {1920, 0}, 1, {1920, 0}},
        LookupCase{"SecondInside", 1920, 1080, 1.75, {2320, 200}, 1, {2620, 350}},
        LookupCase{"SecondLastColumnAt175", 1920, 1080, 1.75, {3017, 300}, 1, {3839, 525}},
        LookupCase{"SecondLastRowAt175", 1920, 1080, 1.75, {2000, 617}, 1, {2060, 1079}},
        LookupCase{"SecondLastCornerAt175", 1920, 1080, 1.75, {3017, 617}, 1, {3839, 1079}},
        LookupCase{"SecondLastColumnAt150", 1920, 1080, 1.5, {3200, 0}, 1, {3840 - 1, 0}},
        LookupCase{"SecondLastColumnAt125", 1920, 1080, 1.25, {3456, 0}, 1, {3840 - 1, 0}},
        LookupCase{"SecondLastColumnOf1366At175", 1366, 768, 1.75, {1920 + 780, 0}, 1, {1920 + 1366 - 1, 0}},
        LookupCase{"SecondFirstColumnOfItsLastRow", 1920, 1080, 1.75, {1920, 617}, 1, {1920, 1079}},
        LookupCase{"OnePastTheUnscaledPrimaryFallsToPrimary", 1920, 1080, 1.75, {1920, 700}, 0, {1920, 700}},
        LookupCase{"TwoPastTheSecondFallsToPrimary", 1920, 1080, 1.75, {3018, 300}, 0, {3018, 300}},
        LookupCase{"OutsideEveryScreenFallsToPrimary", 1920, 1080, 1.75, {5000, 5000}, 0, {5000, 5000}}),
    [](const testing::TestParamInfo<LookupCase>& i) { return std::string(i.param.name); });
// clang-format on

struct EdgeCase {
    const char* name;
    int width, height;
    double factor;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class DeviceEdges : public testing::TestWithParam<EdgeCase> {};

// Every device pixel of the second screen's last column and row, rounded to logical
// pixels as Qt reports the cursor, maps back onto that screen within one logical
// pixel: never onto the primary screen's scale, hundreds of pixels away.
TEST_P(DeviceEdges, MapBackOntoTheirScreen)
{
    const EdgeCase& c = GetParam();
    const std::vector<ScreenArea> screens = desktop(c.width, c.height, c.factor);
    std::vector<Point> edge;
    for (int y = 0; y < c.height; ++y)
        edge.push_back({1920 + c.width - 1, y});
    for (int x = 1920; x < 1920 + c.width; ++x)
        edge.push_back({x, c.height - 1});
    for (const Point d : edge) {
        ASSERT_EQ(kilopix::ui::screenForDevice(screens, d, 0), 1u) << d.x << "," << d.y;
        const Point logical = kilopix::ui::deviceToLogical(screens[1], d);
        const Point back = toDevice(screens, logical);
        ASSERT_LE(std::abs(back.x - d.x), std::ceil(c.factor)) << d.x << "," << d.y;
        ASSERT_LE(std::abs(back.y - d.y), std::ceil(c.factor)) << d.x << "," << d.y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeviceEdges,
    testing::Values(EdgeCase{"FullHdAt125", 1920, 1080, 1.25}, EdgeCase{"FullHdAt150", 1920, 1080, 1.5},
                    EdgeCase{"FullHdAt175", 1920, 1080, 1.75}, EdgeCase{"FullHdAt200", 1920, 1080, 2.0},
                    EdgeCase{"QhdAt175", 2560, 1440, 1.75}, EdgeCase{"LaptopAt175", 1366, 768, 1.75},
                    EdgeCase{"UhdAt225", 3840, 2160, 2.25}),
    [](const testing::TestParamInfo<EdgeCase>& i) { return std::string(i.param.name); });

} // namespace
