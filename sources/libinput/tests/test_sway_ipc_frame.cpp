// sway's IPC framing: a message split anywhere, two in one read, and the
// faults that end a connection.

#include "libinput_source/sway_ipc_frame.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace sway = kilopix::libinput_source::sway;

std::vector<sway::Message> drain(sway::FrameReader& r)
{
    std::vector<sway::Message> out;
    while (auto m = r.next())
        out.push_back(std::move(*m));
    return out;
}

TEST(SwayIpcFrame, EncodesMagicLengthTypeAndPayload)
{
    const std::string m = sway::encode(sway::kSubscribe, sway::kSubscription);
    ASSERT_EQ(m.size(), sway::kHeaderSize + sway::kSubscription.size());
    EXPECT_EQ(m.substr(0, 6), "i3-ipc");
    EXPECT_EQ(m.substr(sway::kHeaderSize), sway::kSubscription);
}

TEST(SwayIpcFrame, ReadsAMessageSplitAtEveryByte)
{
    const std::string m = sway::encode(sway::kInputEvent, R"({"change":"libinput_config"})");
    for (std::size_t cut = 0; cut <= m.size(); ++cut) {
        sway::FrameReader r;
        ASSERT_TRUE(r.feed(m.substr(0, cut)));
        const auto first = drain(r);
        ASSERT_TRUE(r.feed(m.substr(cut)));
        const auto second = drain(r);
        ASSERT_EQ(first.size() + second.size(), 1u) << "cut at " << cut;
        const sway::Message& got = first.empty() ? second.front() : first.front();
        EXPECT_EQ(got.type, sway::kInputEvent);
        EXPECT_EQ(got.payload, R"({"change":"libinput_config"})");
    }
}

TEST(SwayIpcFrame, ReadsTwoMessagesOfOneReadInOrder)
{
    sway::FrameReader r;
    ASSERT_TRUE(r.feed(sway::encode(sway::kGetInputs, "[]") + sway::encode(sway::kOutputEvent, "{}")));
    const auto got = drain(r);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, sway::kGetInputs);
    EXPECT_EQ(got[1].type, sway::kOutputEvent);
    EXPECT_EQ(got[1].payload, "{}");
}

TEST(SwayIpcFrame, AnEmptyPayloadIsAMessage)
{
    sway::FrameReader r;
    ASSERT_TRUE(r.feed(sway::encode(sway::kGetOutputs)));
    EXPECT_EQ(drain(r).size(), 1u);
}

struct FaultCase {
    const char* name;
    std::string bytes;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

std::string header(std::string_view magic, std::uint32_t length)
{
    std::string h(magic);
    h.append(reinterpret_cast<const char*>(&length), 4);
    const std::uint32_t type = 100;
    h.append(reinterpret_cast<const char*>(&type), 4);
    return h;
}

class Fault : public testing::TestWithParam<FaultCase> {};

TEST_P(Fault, BreaksTheStreamForGood)
{
    sway::FrameReader r;
    EXPECT_FALSE(r.feed(GetParam().bytes));
    EXPECT_TRUE(r.broken());
    EXPECT_FALSE(r.next());
    EXPECT_FALSE(r.feed(sway::encode(sway::kGetInputs, "[]")));
    EXPECT_FALSE(r.next());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Fault,
    testing::Values(FaultCase{"WrongMagic", header("i4-ipc", 0)},
                    FaultCase{"PayloadJustBeyondTheBound", header("i3-ipc", sway::kMaxPayload + 1)},
                    FaultCase{"LengthOfAllOnes", header("i3-ipc", 0xffffffffu)}),
    [](const testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.name); });

TEST(SwayIpcFrame, APayloadAtTheBoundIsAwaited)
{
    sway::FrameReader r;
    EXPECT_TRUE(r.feed(header("i3-ipc", sway::kMaxPayload)));
    EXPECT_FALSE(r.broken());
    EXPECT_FALSE(r.next());
}

} // namespace
