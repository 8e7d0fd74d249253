#include "kilopix/c_number.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

using namespace kilopix;

namespace {

struct ScanCase {
    const char* name;
    const char* text;
    NumberScan result;
    double value;       // when a value is read
    std::size_t length; // characters taken
};
class ScanCNumber : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanCNumber, ReadsTheLongestNumberAtTheStart)
{
    const auto& c = GetParam();
    double value = -1.0;
    std::size_t length = 99;
    EXPECT_EQ(scanCNumber(c.text, value, length), c.result);
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(value, c.result == NumberScan::Value ? c.value : -1.0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ScanCNumber, testing::Values(
    ScanCase{"LeadingBlanksAndUnit", " 26.4cm", NumberScan::Value, 26.4, 5},
    ScanCase{"CommaEndsTheNumber", "27,5", NumberScan::Value, 27.0, 2},
    ScanCase{"ExponentWithoutDigitsIsLeft", "1e+x", NumberScan::Value, 1.0, 1},
    ScanCase{"PointOnlyAfterDigits", "5.", NumberScan::Value, 5.0, 2},
    ScanCase{"PointFirst", "-.5", NumberScan::Value, -0.5, 3},
    ScanCase{"HexadecimalWithExponent", "0x1.8p1", NumberScan::Value, 3.0, 7},
    ScanCase{"HexPrefixWithoutDigitsIsZero", "0xg", NumberScan::Value, 0.0, 1},
    ScanCase{"TwoSignsAreNoNumber", "+-5", NumberScan::NoNumber, 0.0, 0},
    ScanCase{"LettersAreNoNumber", "cm", NumberScan::NoNumber, 0.0, 0},
    ScanCase{"BlanksOnlyAreNoNumber", " \t ", NumberScan::NoNumber, 0.0, 0},
    ScanCase{"PointAloneIsNoNumber", ".", NumberScan::NoNumber, 0.0, 0},
    ScanCase{"InfinityIsTakenButNotFinite", "-Infinity1", NumberScan::OutOfRange, 0.0, 9},
    ScanCase{"NanWithPayload", "nan(abc_1)x", NumberScan::OutOfRange, 0.0, 10},
    ScanCase{"BeyondDouble", "1e999", NumberScan::OutOfRange, 0.0, 5},
    ScanCase{"BelowDoubleUnderflows", "1e-999", NumberScan::OutOfRange, 0.0, 6}),
    [](const testing::TestParamInfo<ScanCase>& i) { return std::string(i.param.name); });
// clang-format on

TEST(ScanCNumber, FloatRangeIsTheFloatsOwn)
{
    float value = 0.0f;
    std::size_t length = 0;
    EXPECT_EQ(scanCNumber("1e39", value, length), NumberScan::OutOfRange);
    EXPECT_EQ(scanCNumber("27.5", value, length), NumberScan::Value);
    EXPECT_EQ(value, 27.5f);
}

} // namespace
