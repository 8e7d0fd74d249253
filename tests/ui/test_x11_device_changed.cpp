// XInput 2 DeviceChanged events as the toolkit's X connection receives them: which
// ones name a device whose classes changed (the reason "device change"), and which
// are anything else.

#include "platform/x11_device_changed.h"
#include "xi2_test_events.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using kilopix::ui::decodeDeviceChange;

constexpr int kXInput = 131;

std::vector<unsigned char> deviceChanged(unsigned char reason, std::uint16_t device, std::uint16_t source)
{
    return kilopix::test::xiDeviceChanged(kXInput, reason, device, source);
}

struct Row {
    std::string name;
    std::vector<unsigned char> event;
    std::size_t size; // bytes handed over
    int xinputMajor;
    std::optional<std::uint16_t> wantDevice; // nothing: not a device change
    std::uint16_t wantSource = 0;
};

std::vector<unsigned char> with(std::vector<unsigned char> e, std::size_t at, unsigned char v)
{
    e[at] = v;
    return e;
}

std::vector<Row> rows()
{
    const auto change = deviceChanged(2, 14, 14);
    return {
        {"device_change_of_a_slave", change, 32, kXInput, 14, 14},
        {"device_change_through_its_master", deviceChanged(2, 2, 17), 32, kXInput, 2, 17},
        {"device_change_sent_by_a_client", with(change, 0, 0x80 | 35), 32, kXInput, 14, 14},
        {"device_ids_above_255", deviceChanged(2, 300, 301), 32, kXInput, 300, 301},
        {"shortest_event_that_holds_the_reason", change, 21, kXInput, 14, 14},
        {"slave_switch", deviceChanged(1, 2, 14), 32, kXInput, std::nullopt},
        {"unknown_reason", deviceChanged(3, 2, 14), 32, kXInput, std::nullopt},
        {"other_xinput_event_raw_motion", with(change, 8, 17), 32, kXInput, std::nullopt},
        {"evtype_high_byte_set", with(change, 9, 1), 32, kXInput, std::nullopt},
        {"other_extension", change, 32, kXInput + 1, std::nullopt},
        {"core_motion_notify", with(change, 0, 6), 32, kXInput, std::nullopt},
        {"too_short_for_the_reason", change, 20, kXInput, std::nullopt},
        {"server_without_xinput", change, 32, -1, std::nullopt},
    };
}

class DeviceChangedTest : public testing::TestWithParam<Row> {};

TEST_P(DeviceChangedTest, Decodes)
{
    const Row& row = GetParam();
    const auto got = decodeDeviceChange(row.event.data(), row.size, row.xinputMajor);
    ASSERT_EQ(got.has_value(), row.wantDevice.has_value());
    if (got) {
        EXPECT_EQ(got->deviceId, *row.wantDevice);
        EXPECT_EQ(got->sourceId, row.wantSource);
    }
}

INSTANTIATE_TEST_SUITE_P(Events, DeviceChangedTest, testing::ValuesIn(rows()),
                         [](const testing::TestParamInfo<Row>& row) { return row.param.name; });

TEST(DeviceChanged, NoEventIsNoDeviceChange)
{
    EXPECT_FALSE(decodeDeviceChange(nullptr, 32, kXInput).has_value());
}

} // namespace
