#include "kilopix/readout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace kilopix;

namespace {

struct General {
    const char* name;
    double value;
    const char* point; // with the full stop
    const char* comma; // with a decimal comma
};
class GeneralFormat : public testing::TestWithParam<General> {};

TEST_P(GeneralFormat, WritesFifteenSignificantDigits)
{
    const auto& c = GetParam();
    EXPECT_EQ(generalFormat(c.value, "."), c.point);
    EXPECT_EQ(generalFormat(c.value, ","), c.comma);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, GeneralFormat, testing::Values(
    General{"Zero", 0.0, "0", "0"},
    General{"NegativeZero", -0.0, "0", "0"},
    General{"WholeHasNoSeparator", 12.0, "12", "12"},
    General{"Fraction", 1234.5678, "1234.5678", "1234,5678"},
    General{"Negative", -1234.5678, "-1234.5678", "-1234,5678"},
    General{"TwoThirdsRoundsLastDigit", 2.0 / 3.0, "0.666666666666667", "0,666666666666667"},
    General{"LeadingZerosBelowOne", 0.00012345, "0.00012345", "0,00012345"},
    General{"SmallestFixed", 0.0001, "0.0001", "0,0001"},
    General{"BelowFixedIsScientific", 0.00005, "5E-5", "5E-5"},
    General{"ScientificWithFraction", 0.000015, "1.5E-5", "1,5E-5"},
    General{"ScientificWithComma", 3.125e-7, "3.125E-7", "3,125E-7"},
    General{"KilometresAfterAShortMove", 0.0000003, "3E-7", "3E-7"},
    General{"NegativeScientific", -0.00005, "-5E-5", "-5E-5"},
    General{"LargestFixed", 123456789012345.0, "123456789012345", "123456789012345"},
    General{"FixedUpTo15Digits", 999999999999999.0, "999999999999999", "999999999999999"},
    General{"TenToThe15IsScientific", 1e15, "1E15", "1E15"},
    General{"HalfUpNotHalfEven", 1000000000000005.0, "1.00000000000001E15", "1,00000000000001E15"},
    General{"RoundingCarriesIntoNextPower", 9999999999999999.0, "1E16", "1E16"},
    General{"RoundsUpIntoScientific", 999999999999999.5, "1E15", "1E15"},
    General{"RoundsUpIntoFixed", 0.000099999999999999995, "0.0001", "0,0001"},
    General{"ThreeBillion", 3e9, "3000000000", "3000000000"},
    General{"TinyDenormal", 5e-324, "4.94065645841247E-324", "4,94065645841247E-324"},
    General{"Huge", 1.7976931348623157e308, "1.79769313486232E308", "1,79769313486232E308"}),
    [](const testing::TestParamInfo<General>& i) { return std::string(i.param.name); });
// clang-format on

TEST(GeneralFormat, TakesAnySeparatorText)
{
    EXPECT_EQ(generalFormat(2.5, "\xD9\xAB"), "2\xD9\xAB"
                                              "5"); // Arabic decimal separator, UTF-8
}

struct Whole {
    const char* name;
    double value;
    const char* text;
};
class WholeNumberFormat : public testing::TestWithParam<Whole> {};

TEST_P(WholeNumberFormat, WritesTheFloorWithAllDigits)
{
    EXPECT_EQ(wholeNumberFormat(GetParam().value), GetParam().text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, WholeNumberFormat, testing::Values(
    Whole{"Zero", 0.0, "0"},
    Whole{"NegativeZero", -0.0, "0"},
    Whole{"DropsFraction", 1234.5678, "1234"},
    Whole{"BelowOne", 0.0000003, "0"},
    Whole{"NegativeRoundsDown", -0.5, "-1"},
    Whole{"NegativeWhole", -3.0, "-3"},
    Whole{"Beyond32Bits", 3000000000.75, "3000000000"},
    Whole{"Beyond64Bits", 36893488147419103232.0, "36893488147419103232"}),
    [](const testing::TestParamInfo<Whole>& i) { return std::string(i.param.name); });
// clang-format on

TEST(ReadoutText, FollowsTheRoundingSwitch)
{
    MeterState s;
    s.distance = 1234.5678;
    EXPECT_EQ(readoutText(s, ","), "1234,5678");
    s.rounding = true;
    EXPECT_EQ(readoutText(s, ","), "1234");
}

TEST(RefreshInterval, MapsTheFourCodes)
{
    EXPECT_EQ(refreshInterval(0), 1);
    EXPECT_EQ(refreshInterval(1), 1000);
    EXPECT_EQ(refreshInterval(2), 2000);
    EXPECT_EQ(refreshInterval(5), 5000);
    EXPECT_FALSE(refreshInterval(3).has_value()); // five seconds is 5, not 3
    EXPECT_FALSE(refreshInterval(-1).has_value());
}

} // namespace
