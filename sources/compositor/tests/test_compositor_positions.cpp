// The compositor's position batches: the text rules, the conversion to device
// pixels and which sender is believed, each as a table of fake input.

#include "compositor_source/compositor_positions.h"
#include "kilopix/sampling.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using kilopix::Point;
namespace cp = kilopix::compositor;

struct DecodeCase {
    const char* name;
    std::string text;
    std::optional<double> scale; // nothing: the batch is rejected
    std::vector<Point> positions;
};

class Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, AcceptsOnlyTheWholeFormat)
{
    const DecodeCase& c = GetParam();
    const auto batch = cp::decodeBatch(c.text);
    ASSERT_EQ(batch.has_value(), c.scale.has_value());
    if (!batch)
        return;
    EXPECT_EQ(batch->scale, *c.scale);
    EXPECT_EQ(batch->positions, c.positions);
}

std::string repeated(const std::string& field, std::size_t n)
{
    std::string s = "1";
    for (std::size_t i = 0; i < n; ++i)
        s += " " + field;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Batches, Decode,
    testing::Values(DecodeCase{"OnePosition", "1 10,20", 1.0, {{10, 20}}},
                    DecodeCase{"InOrder", "1 1,2 3,4 -5,6", 1.0, {{1, 2}, {3, 4}, {-5, 6}}},
                    DecodeCase{"FractionalScale", "1.25 8,8", 1.25, {{8, 8}}},
                    DecodeCase{"ScaleAtTheUpperBound", "16 1,1", 16.0, {{1, 1}}},
                    DecodeCase{"CoordinateAtTheBound", "1 1000000,-1000000", 1.0, {{1000000, -1000000}}},
                    DecodeCase{"BothBoundsTogether", "16 1000000,-1000000", 16.0, {{1000000, -1000000}}},
                    DecodeCase{"MostPositions", repeated("1,1", cp::kMaxBatchPositions), 1.0,
                               std::vector<Point>(cp::kMaxBatchPositions, Point{1, 1})},
                    DecodeCase{
                        "OnePositionTooMany", repeated("1,1", cp::kMaxBatchPositions + 1), std::nullopt, {}},
                    DecodeCase{"TooLong", "1 " + std::string(cp::kMaxBatchBytes, '1'), std::nullopt, {}},
                    DecodeCase{"Empty", "", std::nullopt, {}}, DecodeCase{"ScaleOnly", "1", std::nullopt, {}},
                    DecodeCase{"ScaleAndSpaceOnly", "1 ", std::nullopt, {}},
                    DecodeCase{"ScaleZero", "0 1,1", std::nullopt, {}},
                    DecodeCase{"ScaleAboveTheBound", "16.5 1,1", std::nullopt, {}},
                    DecodeCase{"ScaleNegative", "-1 1,1", std::nullopt, {}},
                    DecodeCase{"ScaleWithComma", "1,5 1,1", std::nullopt, {}},
                    DecodeCase{"ScaleWithExponent", "1e0 1,1", std::nullopt, {}},
                    DecodeCase{"ScaleNaN", "nan 1,1", std::nullopt, {}},
                    DecodeCase{"ScaleInf", "inf 1,1", std::nullopt, {}},
                    DecodeCase{"ScaleTrailingDot", "1. 1,1", std::nullopt, {}},
                    DecodeCase{"ScaleLeadingDot", ".5 1,1", std::nullopt, {}},
                    DecodeCase{"DoubleSpace", "1 1,1  2,2", std::nullopt, {}},
                    DecodeCase{"TrailingSpace", "1 1,1 ", std::nullopt, {}},
                    DecodeCase{"LeadingSpace", " 1 1,1", std::nullopt, {}},
                    DecodeCase{"TabSeparator", "1\t1,1", std::nullopt, {}},
                    DecodeCase{"MissingY", "1 1,", std::nullopt, {}},
                    DecodeCase{"MissingComma", "1 11", std::nullopt, {}},
                    DecodeCase{"ThreeValues", "1 1,2,3", std::nullopt, {}},
                    DecodeCase{"FractionalCoordinate", "1 1.5,2", std::nullopt, {}},
                    DecodeCase{"PlusSign", "1 +1,2", std::nullopt, {}},
                    DecodeCase{"CoordinateBeyondTheBound", "1 1000001,0", std::nullopt, {}},
                    DecodeCase{"CoordinateOverflowing", "1 99999999999,0", std::nullopt, {}},
                    DecodeCase{"OneBadPositionRejectsAll", "1 1,1 2,x 3,3", std::nullopt, {}},
                    DecodeCase{"NulInside", std::string("1 1,1\0", 6), std::nullopt, {}}),
    [](const testing::TestParamInfo<DecodeCase>& i) { return std::string(i.param.name); });

TEST(DeviceMapper, ScalesEachPositionRoundingToTheNearestPixel)
{
    cp::DeviceMapper m;
    EXPECT_EQ(m.toDevice({1.0, {{10, 20}, {-3, 7}}}), (std::vector<Point>{{10, 20}, {-3, 7}}));
    cp::DeviceMapper scaled;
    EXPECT_EQ(scaled.toDevice({1.5, {{1, 3}, {10, -1}, {-3, 2}}}),
              (std::vector<Point>{{2, 5}, {15, -2}, {-5, 3}})); // half away from zero
    EXPECT_EQ(scaled.toDevice({1.5, {{20, 20}}}), (std::vector<Point>{{30, 30}}));
}

TEST(DeviceMapper, AScaleChangeTakesTheCrossingStepAtTheNewScale)
{
    // Output A (scale 1) ends at x = 1919; output B (scale 2) starts at 1920.
    cp::DeviceMapper m;
    EXPECT_EQ(m.toDevice({1.0, {{1918, 100}, {1919, 100}}}), (std::vector<Point>{{1918, 100}, {1919, 100}}));
    // One logical pixel to the right is two device pixels there, not a leap to 3840.
    EXPECT_EQ(m.toDevice({2.0, {{1920, 100}, {1921, 101}}}), (std::vector<Point>{{1921, 100}, {1923, 102}}));
    // And back: one logical pixel at scale 1 again.
    EXPECT_EQ(m.toDevice({1.0, {{1919, 101}}}), (std::vector<Point>{{1921, 102}}));
}

// Whole runs of batches through decoding and mapping, as the sampling sees them:
// the sum of the whole-pixel steps between consecutive device positions.
struct MappingCase {
    const char* name;
    std::vector<std::string> batches;
    std::int64_t steps;
};

std::vector<std::string> alternating(const std::string& a, const std::string& b, int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(i % 2 == 0 ? a : b);
    return out;
}

class Mapping : public testing::TestWithParam<MappingCase> {};

TEST_P(Mapping, StepsAreExactAndPositionsStayInRange)
{
    const MappingCase& c = GetParam();
    cp::DeviceMapper m;
    std::optional<Point> last;
    std::int64_t steps = 0;
    for (const std::string& text : c.batches) {
        const auto batch = cp::decodeBatch(text);
        ASSERT_TRUE(batch) << text;
        for (const Point p : m.toDevice(*batch)) {
            if (last)
                steps += kilopix::wholePixelLength(std::int64_t{p.x} - last->x, std::int64_t{p.y} - last->y);
            last = p;
        }
    }
    EXPECT_EQ(steps, c.steps);
}

// Each pair of crossings moves the shift 30 * 10^6 on, with steps of 2 * 10^6 and
// 32 * 10^6, until it stops at kMaxDeviceShift (2^30); from there on both outputs
// stay where the cap puts them and every step is the 17 * 10^6 between them. In
// 32 bits the shift overflowed after batch 144.
constexpr std::int64_t kAlternatingExtremes = [] {
    std::int64_t total = 0;
    std::int64_t shift = 0; // of the scale-1 positions; scale 16 follows 30 * 10^6 on
    std::int64_t device = 16'000'000;
    for (int batch = 1; batch < 400; ++batch) {
        const bool toScale1 = batch % 2 == 1;
        const std::int64_t want = device + (toScale1 ? -2'000'000 : 32'000'000);
        const std::int64_t logical = toScale1 ? -1'000'000 : 16'000'000;
        std::int64_t s = want - logical;
        s = s > cp::kMaxDeviceShift ? cp::kMaxDeviceShift : s;
        shift = s;
        const std::int64_t next = logical + shift;
        total += next > device ? next - device : device - next;
        device = next;
    }
    return total;
}();

INSTANTIATE_TEST_SUITE_P(
    Runs, Mapping,
    testing::Values(MappingCase{"OneScale", {"1 0,0 3,4", "1 6,8"}, 10},
                    MappingCase{"CrossingToScale2AndBack", {"1 1919,0", "2 1920,0 1921,0", "1 1919,0"}, 6},
                    MappingCase{"AlternatingExtremeScales", alternating("16 1000000,0", "1 -1000000,0", 400),
                                kAlternatingExtremes}),
    [](const testing::TestParamInfo<MappingCase>& p) { return std::string(p.param.name); });

struct SenderCase {
    const char* name;
    const char* sender;
    const char* owner;
    bool accepted;
};

class Sender : public testing::TestWithParam<SenderCase> {};

TEST_P(Sender, OnlyTheCompositorsOwnConnectionCounts)
{
    const SenderCase& c = GetParam();
    EXPECT_EQ(cp::senderAccepted(c.sender, c.owner), c.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Senders, Sender,
    testing::Values(SenderCase{"TheOwner", ":1.7", ":1.7", true},
                    SenderCase{"AnotherConnection", ":1.8", ":1.7", false},
                    SenderCase{"APrefixOfTheOwner", ":1.7", ":1.70", false},
                    SenderCase{"NoOwner", ":1.7", "", false}, SenderCase{"NoSenderNoOwner", "", "", false},
                    SenderCase{"WellKnownNameAsSender", "org.kde.KWin", "org.kde.KWin", false}),
    [](const testing::TestParamInfo<SenderCase>& i) { return std::string(i.param.name); });

struct BusNameCase {
    const char* name;
    const char* text;
    bool unique;
};

class UniqueBusName : public testing::TestWithParam<BusNameCase> {};

TEST_P(UniqueBusName, OnlyTheUniqueNameGrammar)
{
    EXPECT_EQ(cp::isUniqueBusName(GetParam().text), GetParam().unique);
}

INSTANTIATE_TEST_SUITE_P(
    Names, UniqueBusName,
    testing::Values(BusNameCase{"Plain", ":1.42", true}, BusNameCase{"Letters", ":a-b._c", true},
                    BusNameCase{"NoColon", "1.42", false}, BusNameCase{"NoDot", ":142", false},
                    BusNameCase{"EmptyElement", ":1..2", false}, BusNameCase{"TrailingDot", ":1.", false},
                    BusNameCase{"Quote", ":1.4\"", false}, BusNameCase{"Backslash", ":1.4\\", false},
                    BusNameCase{"Newline", ":1.4\n", false}, BusNameCase{"ColonOnly", ":", false}),
    [](const testing::TestParamInfo<BusNameCase>& i) { return std::string(i.param.name); });

} // namespace
