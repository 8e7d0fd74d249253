#include "kilopix/sampling.h"
#include "kilopix/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace kilopix;

namespace {

struct Length {
    const char* name;
    std::int64_t dx, dy, expected;
};
class WholePixelLength : public testing::TestWithParam<Length> {};

TEST_P(WholePixelLength, TruncatesTheStraightLine)
{
    const auto& c = GetParam();
    EXPECT_EQ(wholePixelLength(c.dx, c.dy), c.expected);
}

constexpr std::int64_t kI32Span =
    std::int64_t{std::numeric_limits<std::int32_t>::max()} - std::numeric_limits<std::int32_t>::min();

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, WholePixelLength, testing::Values(
    Length{"NoMove", 0, 0, 0},
    Length{"Unit", 1, 0, 1},
    Length{"DiagonalOneDropsFraction", 1, 1, 1},
    Length{"DiagonalTwo", 2, 2, 2},
    Length{"ThreeFour", 3, -4, 5},
    Length{"JustBelowSquare", 99999, 0, 99999},
    Length{"SquareSumBeyond32Bits", 40000, 40000, 56568},
    // 2^31 - 1 on both axes: the 32-bit square sum would overflow.
    Length{"LargestExactPair", 2147483647, 2147483647, 3037000498},
    Length{"FullSpanOfThe32BitRange", kI32Span, 0, kI32Span},
    Length{"FullSpanDiagonal", kI32Span, kI32Span, 6074000998}),
    [](const testing::TestParamInfo<Length>& i) { return std::string(i.param.name); });
// clang-format on

MeterState at(Point p, std::int32_t unit = Pixels)
{
    MeterState s;
    s.unitCode = unit;
    s.lastPos = p;
    return s;
}

TEST(SampleStep, NoMovementAddsNothing)
{
    MeterState s = at({100, 100});
    s.distance = 7.0;
    sampleStep(s, {100, 100});
    EXPECT_EQ(s.distance, 7.0);
    EXPECT_EQ(s.stepPix, 0);
}

TEST(SampleStep, EachStepIsTruncatedOnItsOwn)
{
    MeterState s = at({0, 0});
    for (int i = 1; i <= 10; ++i)
        sampleStep(s, {i, i});
    EXPECT_EQ(s.distance, 10.0); // not 14.14
    EXPECT_EQ(s.lastPos, (Point{10, 10}));
    EXPECT_EQ(s.stepPix, 1);
}

struct StepCase {
    const char* name;
    std::int32_t unit;
    std::int32_t screenWidth;
    Point to;
    double added;
};
class SampleStepUnits : public testing::TestWithParam<StepCase> {};

TEST_P(SampleStepUnits, AddsTheStepInTheUnitInForce)
{
    const auto& c = GetParam();
    MeterState s = at({0, 0}, c.unit);
    s.screenWidth = c.screenWidth;
    sampleStep(s, c.to);
    EXPECT_DOUBLE_EQ(s.distance, c.added);
    EXPECT_EQ(s.lastPos, c.to);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, SampleStepUnits, testing::Values(
    StepCase{"PixelsThreeFour", Pixels, 800, {3, 4}, 5.0},
    StepCase{"CentimetresScale32", Centimetres, 1024, {3, 4}, 0.15625},
    StepCase{"MetresScale25", Metres, 800, {25, 0}, 0.01},
    StepCase{"KilometresScale25", Kilometres, 800, {0, 25}, 0.00001},
    StepCase{"UnknownUnitAddsNothing", 7, 800, {30, 40}, 0.0}),
    [](const testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });
// clang-format on

TEST(SampleStep, NewScreenWidthCountsFromTheNextStep)
{
    MeterState s = at({0, 0}, Centimetres);
    sampleStep(s, {25, 0});
    setScreenWidth(s, 1024);
    sampleStep(s, {25, 32});
    EXPECT_DOUBLE_EQ(s.distance, 2.0);
}

TEST(SampleStep, ALeapAcrossTheWholeRangeCountsInFull)
{
    MeterState s = at({std::numeric_limits<std::int32_t>::min(), 0});
    sampleStep(s, {std::numeric_limits<std::int32_t>::max(), 0});
    EXPECT_EQ(s.stepPix, kI32Span);
    EXPECT_EQ(s.distance, static_cast<double>(kI32Span));
}

TEST(SampleStep, AnUnusableScaleAddsNothingButFollowsTheCursor)
{
    MeterState s = at({0, 0}, Centimetres);
    s.pixPerCm = 0.0f; // only reachable by writing the field directly
    sampleStep(s, {3, 4});
    EXPECT_EQ(s.distance, 0.0);
    EXPECT_EQ(s.lastPos, (Point{3, 4}));
    s.pixPerCm = -1.0f;
    sampleStep(s, {0, 0});
    EXPECT_EQ(s.distance, 0.0);
}

} // namespace
