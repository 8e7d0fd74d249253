#include "kilopix/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

using namespace kilopix;

namespace {

struct Conversion {
    const char* name;
    std::int32_t from;
    std::int32_t to;
    std::int32_t screenWidth;
    float pixPerCm;
    double distance;
    double expected;
};

class ChangeUnit : public testing::TestWithParam<Conversion> {};

TEST_P(ChangeUnit, ConvertsTheTotalAndSetsTheCode)
{
    const Conversion& c = GetParam();
    MeterState s;
    s.unitCode = c.from;
    s.screenWidth = c.screenWidth;
    s.pixPerCm = c.pixPerCm;
    s.distance = c.distance;
    ASSERT_TRUE(changeUnit(s, c.to));
    EXPECT_EQ(s.unitCode, c.to);
    EXPECT_DOUBLE_EQ(s.distance, c.expected);
}

// Scale s = width x 0.00125 x pixPerCm: 32 at 1024/25, 20 at 640/25, 25 at 800/25.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ChangeUnit, testing::Values(
    Conversion{"CmToPxScale32", Centimetres, Pixels, 1024, 25.0f, 64.0, 2048.0},
    Conversion{"PxToCmScale32", Pixels, Centimetres, 1024, 25.0f, 2048.0, 64.0},
    Conversion{"PxToCmScale20", Pixels, Centimetres, 640, 25.0f, 100.0, 5.0},
    Conversion{"PxToMDividesThenScales", Pixels, Metres, 800, 25.0f, 2500.0, 1.0},
    Conversion{"PxToKm", Pixels, Kilometres, 800, 25.0f, 250000.0, 0.1},
    Conversion{"MToPx", Metres, Pixels, 800, 25.0f, 2.0, 5000.0},
    Conversion{"KmToPx", Kilometres, Pixels, 800, 25.0f, 0.001, 2500.0},
    Conversion{"KmToM", Kilometres, Metres, 800, 25.0f, 1.0, 1000.0},
    Conversion{"KmToCm", Kilometres, Centimetres, 800, 25.0f, 2.0, 200000.0},
    Conversion{"MToCm", Metres, Centimetres, 800, 25.0f, 2.5, 250.0},
    Conversion{"MToKm", Metres, Kilometres, 800, 25.0f, 1.0, 0.001},
    Conversion{"CmToM", Centimetres, Metres, 800, 25.0f, 250.0, 2.5},
    Conversion{"CmToKm", Centimetres, Kilometres, 800, 25.0f, 100000.0, 1.0},
    Conversion{"SameUnitUnchanged", Metres, Metres, 800, 25.0f, 12.345, 12.345},
    Conversion{"Preset14InchCmToPx", Centimetres, Pixels, 800, 30.0f, 2.0, 60.0},
    Conversion{"FromUnknownKeepsTotal", 7, Pixels, 800, 25.0f, 42.0, 42.0},
    Conversion{"ToUnknownKeepsTotal", Centimetres, 9, 800, 25.0f, 42.0, 42.0}),
    [](const testing::TestParamInfo<Conversion>& i) { return std::string(i.param.name); });
// clang-format on

// The factors down the ladder are extended-precision constants: the result is the
// double nearest the true value, where a double 0.01 would miss it by one unit.
TEST(ChangeUnit, SmallFactorsRoundOnce)
{
    MeterState s;
    s.distance = 35.0;
    ASSERT_TRUE(changeUnit(s, Metres));
    EXPECT_EQ(s.distance, 0.35);

    s.unitCode = Centimetres;
    s.distance = 3.0;
    ASSERT_TRUE(changeUnit(s, Kilometres));
    EXPECT_EQ(s.distance, 3e-5);
}

// The conversions as they are written down, each a fixed sequence of operations on
// extended-precision values: the table-driven code must give the same bits.
long double writtenConversion(std::int32_t from, std::int32_t to, long double s, long double d)
{
    constexpr long double m = 0.01L, km = 0.00001L, mToKm = 0.001L;
    constexpr float cmInM = 100.0f, mInKm = 1000.0f, cmInKm = 100000.0f;
    const long double rows[4][4] = {
        {d, d / s, d / s * m, d / s * km},
        {s * d, d, d * m, d * km},
        {s * d * cmInM, d * cmInM, d, d * mToKm},
        {s * d * cmInKm, d * cmInKm, d * mInKm, d},
    };
    return rows[from][to];
}

TEST(ChangeUnit, MatchesTheWrittenConversionsBitForBit)
{
    std::mt19937_64 random(19);
    std::uniform_real_distribution<double> exponent(-12.0, 12.0);
    std::uniform_int_distribution<std::int32_t> width(1, 7680);
    std::uniform_real_distribution<float> calibration(0.5f, 80.0f);
    for (int round = 0; round < 2000; ++round) {
        MeterState base;
        base.distance = std::pow(10.0, exponent(random));
        base.screenWidth = width(random);
        base.pixPerCm = calibration(random);
        for (std::int32_t from = Pixels; from <= Kilometres; ++from)
            for (std::int32_t to = Pixels; to <= Kilometres; ++to) {
                MeterState s = base;
                s.unitCode = from;
                ASSERT_TRUE(changeUnit(s, to));
                const auto expected =
                    static_cast<double>(writtenConversion(from, to, cmScale(base), base.distance));
                ASSERT_EQ(s.distance, expected) << from << " to " << to << " of " << base.distance;
            }
        // The sampling step's share: pixels divided by the scale, then down the ladder.
        for (std::int32_t to = Pixels; to <= Kilometres; ++to)
            ASSERT_EQ(*pixelsInUnit(base.distance, to, cmScale(base)),
                      writtenConversion(Pixels, to, cmScale(base), base.distance));
    }
}

TEST(ChangeUnit, RoundTripThroughPixels)
{
    MeterState s;
    s.screenWidth = 1024;
    s.distance = 64.0;
    changeUnit(s, Pixels);
    changeUnit(s, Centimetres);
    EXPECT_EQ(s.distance, 64.0);
}

TEST(ChangeUnit, RefusesATotalThatWouldNotBeFinite)
{
    MeterState s;
    s.unitCode = Kilometres;
    s.distance = 1e305;
    EXPECT_FALSE(changeUnit(s, Pixels));
    EXPECT_EQ(s.unitCode, Kilometres);
    EXPECT_EQ(s.distance, 1e305);
}

TEST(ChangeUnit, RefusesToDivideByAnUnusableScale)
{
    MeterState s;
    s.unitCode = Pixels;
    s.distance = 100.0;
    s.pixPerCm = 0.0f; // only reachable by writing the field directly
    EXPECT_FALSE(changeUnit(s, Centimetres));
    EXPECT_EQ(s.unitCode, Pixels);
    EXPECT_EQ(s.distance, 100.0);
    // Between physical units the scale plays no part.
    s.unitCode = Metres;
    EXPECT_TRUE(changeUnit(s, Centimetres));
    EXPECT_EQ(s.distance, 10000.0);
}

TEST(CmScale, IsComputedFromTheCurrentValues)
{
    MeterState s;
    EXPECT_EQ(cmScale(s), 25.0L);
    s.screenWidth = 1024;
    EXPECT_EQ(cmScale(s), 32.0L);
    s.pixPerCm = 30.0f;
    s.screenWidth = 800;
    EXPECT_EQ(cmScale(s), 30.0L);
}

struct CalibrationCase {
    const char* name;
    float value;
    bool accepted;
};
class SetCalibration : public testing::TestWithParam<CalibrationCase> {};

TEST_P(SetCalibration, AcceptsOnlyValuesThatSurviveTheirSave)
{
    const auto& c = GetParam();
    MeterState s;
    s.distance = 12.5;
    EXPECT_EQ(setCalibration(s, c.value), c.accepted);
    EXPECT_EQ(s.pixPerCm, c.accepted ? c.value : 25.0f);
    EXPECT_EQ(s.distance, 12.5); // never rescaled
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Boundaries, SetCalibration, testing::Values(
    CalibrationCase{"Preset15", 28.0f, true},
    // The file keeps six decimals: 0.000001 is the smallest line that reads back.
    CalibrationCase{"SmallestSavedAsOneMillionth", 0.0000006f, true},
    CalibrationCase{"SavedAsZero", 0.0000004f, false},
    CalibrationCase{"SmallestPositive", std::numeric_limits<float>::denorm_min(), false},
    CalibrationCase{"LargestFloat", std::numeric_limits<float>::max(), true},
    CalibrationCase{"Zero", 0.0f, false},
    CalibrationCase{"NegativeZero", -0.0f, false},
    CalibrationCase{"Negative", -3.0f, false},
    CalibrationCase{"Infinity", std::numeric_limits<float>::infinity(), false},
    CalibrationCase{"NaN", std::numeric_limits<float>::quiet_NaN(), false}),
    [](const testing::TestParamInfo<CalibrationCase>& i) { return std::string(i.param.name); });
// clang-format on

TEST(SetScreenWidth, RefusesZeroAndBelow)
{
    MeterState s;
    EXPECT_TRUE(setScreenWidth(s, 1024));
    EXPECT_FALSE(setScreenWidth(s, 0));
    EXPECT_FALSE(setScreenWidth(s, -1));
    EXPECT_EQ(s.screenWidth, 1024);
}

TEST(UnitLabel, NamesTheFourUnits)
{
    EXPECT_EQ(unitLabel(Pixels), "px");
    EXPECT_EQ(unitLabel(Centimetres), "cm");
    EXPECT_EQ(unitLabel(Metres), "m");
    EXPECT_EQ(unitLabel(Kilometres), "km");
    EXPECT_EQ(unitLabel(4), "");
}

TEST(UnitTable, EveryRowHasItsOwnCodeAndNames)
{
    for (std::size_t i = 0; i < kUnitCount; ++i) {
        EXPECT_EQ(findUnit(kUnits[i].code), &kUnits[i]) << kUnits[i].label;
        EXPECT_FALSE(kUnits[i].label.empty());
        EXPECT_FALSE(kUnits[i].caption.empty());
        EXPECT_GE(kUnits[i].centimetres, 0.0L);
    }
    EXPECT_EQ(findUnit(4), nullptr);
    EXPECT_EQ(findUnit(-1), nullptr);
}

} // namespace
