// Recorded X requests that warp the pointer: which ones are warps, where the
// pointer lands when the request tells, in either byte order of the client, and the
// order in which waiting targets are sampled; recorded pointer motion, and which
// of it is sampled.

#include "x11_source/x11_warp_requests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace kilopix {
void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
} // namespace kilopix

namespace {

using kilopix::Point;
using kilopix::ui::decodeWarpRequest;
using kilopix::ui::RecordedMotion;
using kilopix::ui::RecordedPositions;
using kilopix::ui::RecordedWarp;
using kilopix::ui::WarpProtocol;

constexpr std::uint32_t kRoot = 0x50d;
constexpr std::uint32_t kOtherWindow = 0x800003;
constexpr int kXInput = 131;

WarpProtocol screen1024x768()
{
    WarpProtocol p;
    p.root = kRoot;
    p.width = 1024;
    p.height = 768;
    p.xinputMajor = kXInput;
    return p;
}

// A request as a client sends it, in little- or big-endian order.
class Request {
public:
    Request(std::size_t size, bool bigEndian) : bytes_(size, 0xee), big_(bigEndian) {} // 0xee: unset padding
    Request& u8(std::size_t at, std::uint8_t v)
    {
        bytes_[at] = v;
        return *this;
    }
    Request& u16(std::size_t at, std::uint32_t v) { return put(at, v, 2); }
    Request& u32(std::size_t at, std::uint32_t v) { return put(at, v, 4); }
    const std::vector<unsigned char>& bytes() const { return bytes_; }

private:
    Request& put(std::size_t at, std::uint32_t v, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            bytes_[at + (big_ ? n - 1 - i : i)] = static_cast<unsigned char>(v >> (8 * i));
        return *this;
    }
    std::vector<unsigned char> bytes_;
    bool big_;
};

std::uint32_t s16(int v) { return static_cast<std::uint16_t>(static_cast<std::int16_t>(v)); }
std::uint32_t fp1616(double v) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(v * 65536.0)); }

Request coreWarp(bool big, std::uint32_t src, std::uint32_t dst, int x, int y)
{
    Request r(24, big);
    return r.u8(0, 41)
        .u16(2, 6)
        .u32(4, src)
        .u32(8, dst)
        .u16(12, 0)
        .u16(14, 0)
        .u16(16, 0)
        .u16(18, 0)
        .u16(20, s16(x))
        .u16(22, s16(y));
}

Request xiWarp(bool big, std::uint32_t dst, double x, double y, int minor = 41)
{
    Request r(36, big);
    return r.u8(0, kXInput)
        .u8(1, static_cast<std::uint8_t>(minor))
        .u16(2, 9)
        .u32(4, 0)
        .u32(8, dst)
        .u32(12, 0)
        .u32(16, 0)
        .u16(20, 0)
        .u16(22, 0)
        .u32(24, fp1616(x))
        .u32(28, fp1616(y))
        .u16(32, 2)
        .u16(34, 0);
}

struct Case {
    std::string name; // the boundary the request sits at
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
    Request (*build)(bool bigEndian);
    bool moves;
    std::optional<Point> target;
};

std::vector<Case> cases()
{
    return {
        {"core_onto_root", [](bool b) { return coreWarp(b, 0, kRoot, 300, 207); }, true, Point{300, 207}},
        {"core_origin", [](bool b) { return coreWarp(b, 0, kRoot, 0, 0); }, true, Point{0, 0}},
        {"core_last_pixel", [](bool b) { return coreWarp(b, 0, kRoot, 1023, 767); }, true, Point{1023, 767}},
        {"core_one_past_last_pixel", [](bool b) { return coreWarp(b, 0, kRoot, 1024, 768); }, true,
         Point{1023, 767}},
        {"core_left_of_screen", [](bool b) { return coreWarp(b, 0, kRoot, -5, -32768); }, true, Point{0, 0}},
        {"core_relative_no_window", [](bool b) { return coreWarp(b, 0, 0, 10, 10); }, true, std::nullopt},
        {"core_onto_other_window", [](bool b) { return coreWarp(b, 0, kOtherWindow, 10, 10); }, true,
         std::nullopt},
        {"core_source_window_condition", [](bool b) { return coreWarp(b, kOtherWindow, kRoot, 10, 10); },
         true, std::nullopt},
        {"core_truncated",
         [](bool b) {
             Request r(20, b);
             return r.u8(0, 41).u16(2, 5).u32(8, kRoot);
         },
         false, std::nullopt},
        {"xi_fraction_dropped", [](bool b) { return xiWarp(b, kRoot, 300.75, 207.5); }, true,
         Point{300, 207}},
        {"xi_negative_fraction", [](bool b) { return xiWarp(b, kRoot, -0.5, 10); }, true, Point{0, 10}},
        {"xi_largest_fixed_point", [](bool b) { return xiWarp(b, kRoot, 32767.99, 10); }, true,
         Point{1023, 10}},
        {"xi_onto_other_window", [](bool b) { return xiWarp(b, kOtherWindow, 5, 5); }, true, std::nullopt},
        {"xi_other_request", [](bool b) { return xiWarp(b, kRoot, 5, 5, 42); }, false, std::nullopt},
    };
}

class DecodeWarpRequest : public testing::TestWithParam<std::tuple<Case, bool>> {};

TEST_P(DecodeWarpRequest, MovesAndTarget)
{
    const auto& [c, bigEndian] = GetParam();
    const std::uint16_t probe = 1;
    const bool hostBig = *reinterpret_cast<const unsigned char*>(&probe) == 0;
    const Request request = c.build(bigEndian);
    const RecordedWarp warp = decodeWarpRequest(request.bytes().data(), request.bytes().size(),
                                                bigEndian != hostBig, screen1024x768());
    EXPECT_EQ(warp.moves, c.moves);
    EXPECT_EQ(warp.target, c.target);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Requests, DecodeWarpRequest,
                         testing::Combine(testing::ValuesIn(cases()), testing::Bool()),
                         [](const testing::TestParamInfo<DecodeWarpRequest::ParamType>& param) {
                             return std::get<0>(param.param).name
                                    + (std::get<1>(param.param) ? "_big_endian" : "_little_endian");
                         });
// clang-format on

TEST(DecodeWarpRequest, NoScreenSizeYetGivesNoTarget)
{
    WarpProtocol unknownSize = screen1024x768();
    unknownSize.width = 0;
    const Request request = coreWarp(false, 0, kRoot, 10, 10);
    const RecordedWarp warp =
        decodeWarpRequest(request.bytes().data(), request.bytes().size(), false, unknownSize);
    EXPECT_TRUE(warp.moves);
    EXPECT_EQ(warp.target, std::nullopt);
}

// A recorded reply's data: requests of the given lengths (in units of four bytes;
// 0 writes the BIG-REQUESTS form with `big` as its long length), each starting
// with its index as its first byte.
struct SplitCase {
    const char* name;
    std::vector<std::uint32_t> lengths;
    std::size_t cut = 0;    // bytes left off the end
    std::size_t wholeCount; // requests handed over
    bool whole;             // the data split without a rest
};

std::vector<unsigned char> recordedData(const SplitCase& c, bool bigEndian)
{
    std::vector<unsigned char> data;
    for (std::size_t i = 0; i < c.lengths.size(); ++i) {
        const std::uint32_t units = c.lengths[i];
        const bool longForm = units >= 0x10000;
        Request r(longForm ? units * 4 : std::max<std::uint32_t>(units, 1) * 4, bigEndian);
        r.u8(0, static_cast<std::uint8_t>(i));
        if (longForm)
            r.u16(2, 0).u32(4, units);
        else
            r.u16(2, units);
        data.insert(data.end(), r.bytes().begin(), r.bytes().end());
    }
    data.resize(data.size() - c.cut);
    return data;
}

class SplitRecordedData : public testing::TestWithParam<std::tuple<SplitCase, bool>> {};

TEST_P(SplitRecordedData, HandsOverEachWholeRequest)
{
    const auto& [c, bigEndian] = GetParam();
    const std::uint16_t probe = 1;
    const bool hostBig = *reinterpret_cast<const unsigned char*>(&probe) == 0;
    const std::vector<unsigned char> data = recordedData(c, bigEndian);
    std::vector<std::pair<int, std::size_t>> seen;
    const bool whole = kilopix::ui::forEachRecordedRequest(
        data.data(), data.size(), bigEndian != hostBig,
        [&seen](const unsigned char* request, std::size_t size) { seen.emplace_back(request[0], size); });
    EXPECT_EQ(whole, c.whole);
    ASSERT_EQ(seen.size(), c.wholeCount);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, static_cast<int>(i));
        EXPECT_EQ(seen[i].second, std::size_t{c.lengths[i]} * 4);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Data, SplitRecordedData, testing::Combine(testing::Values(
    SplitCase{"Nothing", {}, 0, 0, true},
    SplitCase{"OneWarp", {6}, 0, 1, true},
    SplitCase{"ACoreAndAnXInputWarp", {6, 9}, 0, 2, true},
    SplitCase{"ALongFormLength", {6, 0x10001, 6}, 0, 3, true},
    SplitCase{"EndsInsideTheLastRequest", {6, 9}, 4, 1, false},
    SplitCase{"EndsInsideAHeader", {6, 6}, 22, 1, false},
    SplitCase{"ALengthOfNothing", {6, 1}, 0, 2, true}),
    testing::Bool()),
    [](const testing::TestParamInfo<SplitRecordedData::ParamType>& param) {
        return std::string(std::get<0>(param.param).name)
               + (std::get<1>(param.param) ? "_big_endian" : "_little_endian");
    });
// clang-format on

// A long-form length below its own eight bytes would never move on.
TEST(SplitRecordedData, AnImpossibleLongFormLengthStops)
{
    for (std::uint32_t units : {0u, 1u}) {
        Request r(8, false);
        r.u16(2, 0).u32(4, units);
        int seen = 0;
        EXPECT_FALSE(
            kilopix::ui::forEachRecordedRequest(r.bytes().data(), r.bytes().size(), false,
                                                [&seen](const unsigned char*, std::size_t) { ++seen; }))
            << units;
        EXPECT_EQ(seen, 0);
    }
}

std::vector<Point> takeAll(RecordedPositions& targets)
{
    std::vector<Point> out;
    while (const auto t = targets.take())
        out.push_back(*t);
    return out;
}

// Targets come out in the order they went in, also when added between takes.
TEST(RecordedPositions, EveryTargetInOrder)
{
    RecordedPositions targets;
    targets.addWarp({900, 400});
    targets.addWarp({100, 400});
    EXPECT_EQ(targets.take(), (Point{900, 400}));
    targets.addWarp({5, 5});
    EXPECT_EQ(takeAll(targets), (std::vector<Point>{{100, 400}, {5, 5}}));
    EXPECT_TRUE(targets.empty());
}

TEST(RecordedPositions, BeyondTheLimitTheOldestGo)
{
    RecordedPositions targets;
    for (std::uint32_t i = 0; i <= RecordedPositions::kMaxWaiting; ++i)
        targets.addWarp({static_cast<std::int32_t>(i), 0});
    const std::vector<Point> all = takeAll(targets);
    ASSERT_EQ(all.size(), RecordedPositions::kMaxWaiting);
    EXPECT_EQ(all.front(), (Point{1, 0}));
    EXPECT_EQ(all.back(), (Point{static_cast<std::int32_t>(RecordedPositions::kMaxWaiting), 0}));
}

// Within one millisecond of the server only the last position of the motion is a
// sample; a warp between two moves keeps both, and warps are never merged.
TEST(RecordedPositions, MotionWithinOneMillisecondIsItsLastPosition)
{
    RecordedPositions queue;
    queue.addMotion({{10, 10}, 500});
    queue.addMotion({{20, 10}, 500});
    queue.addMotion({{30, 10}, 501});
    queue.addWarp({0, 0});
    queue.addMotion({{40, 10}, 501});
    queue.addWarp({5, 5});
    queue.addWarp({5, 5});
    queue.addMotion({{50, 10}, 502});
    queue.addMotion({{10, 10}, 502});
    EXPECT_EQ(takeAll(queue),
              (std::vector<Point>{{20, 10}, {30, 10}, {0, 0}, {40, 10}, {5, 5}, {5, 5}, {10, 10}}));
}

// A move already taken is not merged with a later one of the same millisecond:
// it has been sampled.
TEST(RecordedPositions, ATakenMoveStaysSampled)
{
    RecordedPositions queue;
    queue.addMotion({{10, 10}, 7});
    EXPECT_EQ(queue.take(), (Point{10, 10}));
    queue.addMotion({{20, 10}, 7});
    EXPECT_EQ(takeAll(queue), (std::vector<Point>{{20, 10}}));
}

// A recorded core MotionNotify, in our own byte order.
std::vector<unsigned char> motionEvent(std::uint8_t type, std::uint32_t time, std::uint32_t root,
                                       std::int16_t x, std::int16_t y, std::uint8_t sameScreen)
{
    std::vector<unsigned char> e(32, 0);
    e[0] = type;
    std::memcpy(&e[4], &time, 4);
    std::memcpy(&e[8], &root, 4);
    std::memcpy(&e[20], &x, 2);
    std::memcpy(&e[22], &y, 2);
    e[30] = sameScreen;
    return e;
}

struct MotionCase {
    const char* name;
    std::vector<unsigned char> event;
    std::optional<RecordedMotion> want;
};

class RecordedMotionCases : public ::testing::TestWithParam<MotionCase> {};

TEST_P(RecordedMotionCases, Decodes)
{
    const MotionCase& c = GetParam();
    const auto got = kilopix::ui::decodeRecordedMotion(c.event.data(), c.event.size(), kRoot);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
        EXPECT_EQ(got->at, c.want->at);
        EXPECT_EQ(got->timeMs, c.want->timeMs);
    }
}

std::vector<unsigned char> shortened(std::vector<unsigned char> e)
{
    e.resize(31);
    return e;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecordedMotionCases,
    ::testing::Values(
        MotionCase{"Motion", motionEvent(6, 1234, kRoot, 640, 480, 1), RecordedMotion{{640, 480}, 1234}},
        MotionCase{"SentBitIgnored", motionEvent(6 | 0x80, 9, kRoot, 1, 2, 1), RecordedMotion{{1, 2}, 9}},
        MotionCase{"ScreenCorner", motionEvent(6, 0xffffffffu, kRoot, 0, 0, 1),
                   RecordedMotion{{0, 0}, 0xffffffffu}},
        MotionCase{"NegativeCoordinates", motionEvent(6, 1, kRoot, -1, -32768, 1),
                   RecordedMotion{{-1, -32768}, 1}},
        MotionCase{"OnAnotherScreen", motionEvent(6, 1, kOtherWindow, 5, 5, 1), std::nullopt},
        MotionCase{"SameScreenLeftZero", motionEvent(6, 1, kRoot, 5, 5, 0), RecordedMotion{{5, 5}, 1}},
        MotionCase{"ButtonPress", motionEvent(4, 1, kRoot, 5, 5, 1), std::nullopt},
        MotionCase{"OneByteShort", shortened(motionEvent(6, 1, kRoot, 5, 5, 1)), std::nullopt},
        MotionCase{"Empty", {}, std::nullopt}),
    [](const ::testing::TestParamInfo<MotionCase>& row) { return std::string(row.param.name); });

} // namespace
