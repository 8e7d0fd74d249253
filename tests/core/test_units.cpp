#include "kilopix/units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>

using namespace kilopix;

namespace {

// A code of no unit: one past the largest code of the table.
constexpr std::int32_t kUnknownUnit = [] {
    std::int32_t largest = kUnits[0].code;
    for (const UnitRow& u : kUnits)
        largest = std::max(largest, u.code);
    return largest + 1;
}();

constexpr Fraction kCentimetre{1, 1};

// The factor between two rows of `rows`, by code, as the compiler computes the
// program's own factors.
constexpr long double factorIn(std::span<const UnitRow> rows, std::int32_t from, std::int32_t to)
{
    const auto row = [rows](std::int32_t code) {
        return *std::find_if(rows.begin(), rows.end(), [code](const UnitRow& u) { return u.code == code; });
    };
    return lengthFactor(row(from), row(to));
}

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
    Conversion{"FromUnknownKeepsTotal", kUnknownUnit, Pixels, 800, 25.0f, 42.0, 42.0},
    Conversion{"ToUnknownKeepsTotal", Centimetres, kUnknownUnit, 800, 25.0f, 42.0, 42.0}),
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

// The factors between the program's lengths as they are written down: whole
// numbers up the ladder, and down it the extended-precision constants.
struct WrittenFactor {
    const char* name;
    std::int32_t from;
    std::int32_t to;
    long double written;
};
// clang-format off
constexpr WrittenFactor kWrittenFactors[] = {
    {"CmToCm", Centimetres, Centimetres, 1.0L},
    {"CmToM", Centimetres, Metres, 0.01L},
    {"CmToKm", Centimetres, Kilometres, 0.00001L},
    {"MToCm", Metres, Centimetres, 100.0L},
    {"MToM", Metres, Metres, 1.0L},
    {"MToKm", Metres, Kilometres, 0.001L},
    {"KmToCm", Kilometres, Centimetres, 100000.0L},
    {"KmToM", Kilometres, Metres, 1000.0L},
    {"KmToKm", Kilometres, Kilometres, 1.0L},
    {"PxHaveNoFactor", Pixels, Centimetres, 0.0L},
};
// clang-format on
constexpr auto kComputedFactors = [] {
    std::array<long double, std::size(kWrittenFactors)> f{};
    for (std::size_t i = 0; i < f.size(); ++i)
        f[i] = factorIn(kUnits, kWrittenFactors[i].from, kWrittenFactors[i].to);
    return f;
}();

TEST(LengthFactor, IsTheWrittenConstant)
{
    for (std::size_t i = 0; i < std::size(kWrittenFactors); ++i)
        EXPECT_EQ(kComputedFactors[i], kWrittenFactors[i].written) << kWrittenFactors[i].name;
}

// By row: from a centimetre into the unit, from it into centimetres, and into each
// row; computed by the compiler as the program's tables are.
struct RowFactors {
    long double fromCm;
    long double toCm;
    std::array<long double, kUnitCount> into;
};
constexpr auto kRowFactors = [] {
    std::array<RowFactors, kUnitCount> f{};
    for (std::size_t i = 0; i < kUnitCount; ++i) {
        f[i].fromCm = lengthFactor(kCentimetre, kUnits[i].centimetres);
        f[i].toCm = lengthFactor(kUnits[i].centimetres, kCentimetre);
        for (std::size_t j = 0; j < kUnitCount; ++j)
            f[i].into[j] = lengthFactor(kUnits[i], kUnits[j]);
    }
    return f;
}();

// The conversions as they are written down, each a fixed sequence of operations on
// extended-precision values: pixels are divided by the scale first, a length is
// multiplied by the scale first. The table-driven code must give the same bits.
long double writtenConversion(std::size_t from, std::size_t to, long double s, long double d)
{
    const bool fromLength = isLength(kUnits[from]);
    const bool toLength = isLength(kUnits[to]);
    if (!fromLength && !toLength)
        return d;
    if (!fromLength)
        return d / s * kRowFactors[to].fromCm;
    if (!toLength)
        return s * d * kRowFactors[from].toCm;
    return from == to ? d : d * kRowFactors[from].into[to];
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
        for (std::size_t from = 0; from < kUnitCount; ++from)
            for (std::size_t to = 0; to < kUnitCount; ++to) {
                MeterState s = base;
                s.unitCode = kUnits[from].code;
                ASSERT_TRUE(changeUnit(s, kUnits[to].code));
                const auto expected =
                    static_cast<double>(writtenConversion(from, to, cmScale(base), base.distance));
                ASSERT_EQ(s.distance, expected)
                    << kUnits[from].label << " to " << kUnits[to].label << " of " << base.distance;
            }
        // The sampling step's share: pixels divided by the scale, then down the ladder.
        const std::size_t pixels = static_cast<std::size_t>(findUnit(Pixels) - kUnits);
        for (std::size_t to = 0; to < kUnitCount; ++to)
            ASSERT_EQ(*pixelsInUnit(base.distance, kUnits[to].code, cmScale(base)),
                      writtenConversion(pixels, to, cmScale(base), base.distance));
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

TEST(ChangeUnit, EveryRowRoundTrips)
{
    for (const UnitRow& from : kUnits)
        for (const UnitRow& to : kUnits) {
            MeterState s;
            s.screenWidth = 1024;
            s.unitCode = from.code;
            s.distance = 64.0;
            ASSERT_TRUE(changeUnit(s, to.code));
            ASSERT_TRUE(changeUnit(s, from.code));
            EXPECT_EQ(s.unitCode, from.code);
            EXPECT_EQ(s.distance, 64.0) << from.label << " to " << to.label << " and back";
        }
}

// Lengths that are no whole number of centimetres, in a table that holds the
// program's rows and more: the factors between them are exact all the same.
constexpr std::int32_t kInch = kUnknownUnit, kFoot = kUnknownUnit + 1, kYard = kUnknownUnit + 2,
                       kMile = kUnknownUnit + 3;
constexpr UnitRow kImperial[] = {
    {kInch, "in", "Palce", "Palce", {127, 50}},  // 2.54 cm
    {kFoot, "ft", "Stopy", "Stopy", {762, 25}},  // 30.48 cm
    {kYard, "yd", "Yardy", "Yardy", {2286, 25}}, // 91.44 cm
    {kMile, "mi", "Míle", "Mile", {804672, 5}},  // 160934.4 cm
};
constexpr auto kWider = [] {
    std::array<UnitRow, kUnitCount + std::size(kImperial)> rows{};
    std::copy(std::begin(kUnits), std::end(kUnits), rows.begin());
    std::copy(std::begin(kImperial), std::end(kImperial), rows.begin() + kUnitCount);
    return rows;
}();
static_assert(isSoundUnitTable(kWider));

// Centimetres held as binary numbers would not give a whole factor: 160934.4 and
// 2.54 are both rounded before the division (in extended precision).
static_assert(std::numeric_limits<long double>::digits != 64 || 160934.4L / 2.54L != 63360.0L);

struct WiderConversion {
    const char* name;
    std::int32_t from;
    std::int32_t to;
    long double amount;
    double expected; // the double nearest the true length
};
// clang-format off
constexpr WiderConversion kWiderConversions[] = {
    {"InchToCm", kInch, Centimetres, 1.0L, 2.54},
    {"HundredInchesToCm", kInch, Centimetres, 100.0L, 254.0},
    {"CmToInches", Centimetres, kInch, 254.0L, 100.0},
    {"InchToM", kInch, Metres, 1.0L, 0.0254},
    {"FootToInches", kFoot, kInch, 1.0L, 12.0},
    {"InchesToFoot", kInch, kFoot, 12.0L, 1.0},
    {"YardToFeet", kYard, kFoot, 1.0L, 3.0},
    {"FeetToYard", kFoot, kYard, 3.0L, 1.0},
    {"MileToInches", kMile, kInch, 1.0L, 63360.0},
    {"InchesToMile", kInch, kMile, 63360.0L, 1.0},
    {"MileToFeet", kMile, kFoot, 1.0L, 5280.0},
    {"MileToYards", kMile, kYard, 1.0L, 1760.0},
    {"MileToCm", kMile, Centimetres, 1.0L, 160934.4},
    {"MileToKm", kMile, Kilometres, 1.0L, 1.609344},
    {"KmToMiles", Kilometres, kMile, 1.609344L, 1.0},
};
// clang-format on
// Each amount times its factor, computed by the compiler and stored as a total is.
constexpr auto kWiderResults = [] {
    std::array<double, std::size(kWiderConversions)> r{};
    for (std::size_t i = 0; i < r.size(); ++i) {
        const WiderConversion& c = kWiderConversions[i];
        r[i] = static_cast<double>(c.amount * factorIn(kWider, c.from, c.to));
    }
    return r;
}();

TEST(LengthFactor, IsExactForLengthsOfNoWholeCentimetres)
{
    static_assert(factorIn(kWider, kInch, Centimetres) == 2.54L);
    static_assert(factorIn(kWider, kMile, kInch) == 63360.0L);
    static_assert(factorIn(kWider, kMile, Centimetres) == 160934.4L);
    for (std::size_t i = 0; i < std::size(kWiderConversions); ++i)
        EXPECT_EQ(kWiderResults[i], kWiderConversions[i].expected) << kWiderConversions[i].name;
}

// A table the conversions cannot take is refused by the compiler.
constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
constexpr UnitRow kTwiceTheSameCode[] = {{1, "a", "A", "A", {1, 1}}, {1, "b", "B", "B", {2, 1}}};
constexpr UnitRow kNoDenominator[] = {{1, "a", "A", "A", {1, 0}}};
constexpr UnitRow kNoItemName[] = {{1, "a", "A", "", {1, 1}}};
// From the one to the other the factor would be the square of the largest number.
constexpr UnitRow kTermsNotExact[] = {{1, "a", "A", "A", {kLargest, 1}}, {2, "b", "B", "B", {1, kLargest}}};
static_assert(!isSoundUnitTable(kTwiceTheSameCode));
static_assert(!isSoundUnitTable(kNoDenominator));
static_assert(!isSoundUnitTable(kNoItemName));
static_assert(!isSoundUnitTable(kTermsNotExact));

// The label beside the readout comes from the row of the unit in force; a code of
// no unit has none.
TEST(UnitTable, NamesTheFourUnits)
{
    const std::pair<std::int32_t, std::string_view> labels[] = {
        {Pixels, "px"}, {Centimetres, "cm"}, {Metres, "m"}, {Kilometres, "km"}};
    for (const auto& [code, label] : labels) {
        const UnitRow* u = findUnit(code);
        ASSERT_NE(u, nullptr) << label;
        EXPECT_EQ(u->label, label);
    }
    EXPECT_EQ(findUnit(kUnknownUnit), nullptr);
}

TEST(UnitTable, EveryRowHasItsOwnCodeAndNames)
{
    for (std::size_t i = 0; i < kUnitCount; ++i) {
        EXPECT_EQ(findUnit(kUnits[i].code), &kUnits[i]) << kUnits[i].label;
        EXPECT_FALSE(kUnits[i].label.empty());
        EXPECT_FALSE(kUnits[i].caption.empty());
        EXPECT_FALSE(kUnits[i].itemName.empty());
        // Unsigned terms: a fraction with a denominator is a length of zero or more.
        EXPECT_GT(kUnits[i].centimetres.denominator, 0u);
    }
    EXPECT_EQ(findUnit(kUnknownUnit), nullptr);
    EXPECT_EQ(findUnit(-1), nullptr);
}

} // namespace
