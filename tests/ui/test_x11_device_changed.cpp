// XInput 2 DeviceChanged events as the toolkit's X connection receives them: which
// ones name a device whose classes changed (the reason "device change"), and which
// are anything else.

#include "osutils/x11/x11_device_changed.h"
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

struct HierarchyRow {
    std::string name;
    std::vector<unsigned char> event;
    std::size_t size; // bytes handed over
    std::vector<std::uint16_t> removed;
};

std::vector<HierarchyRow> hierarchyRows()
{
    using kilopix::test::xiHierarchyChanged;
    // remove-master: the master pointer and keyboard and their XTest devices.
    const auto removeMaster = xiHierarchyChanged(kXInput, {{8, 2}, {9, 2}, {10, 8}, {11, 8}});
    const auto addMaster = xiHierarchyChanged(kXInput, {{8, 1}, {9, 1}, {10, 4}, {11, 4}});
    return {
        {"master_pointer_and_keyboard_removed", removeMaster, removeMaster.size(), {8, 9}},
        {"masters_added", addMaster, addMaster.size(), {}},
        {"slave_removed_only", xiHierarchyChanged(kXInput, {{12, 8}}), 48, {}},
        {"record_cut_off_at_the_end", removeMaster, removeMaster.size() - 1, {8, 9}},
        {"records_beyond_what_was_handed_over", removeMaster, 36 + 12, {8}},
        {"no_records", xiHierarchyChanged(kXInput, {}), 36, {}},
        {"other_extension", xiHierarchyChanged(kXInput + 1, {{8, 2}}), 48, {}},
        {"a_device_change_is_no_hierarchy", deviceChanged(2, 8, 8), 32, {}},
    };
}

class RemovedMastersTest : public testing::TestWithParam<HierarchyRow> {};

TEST_P(RemovedMastersTest, Decodes)
{
    const HierarchyRow& row = GetParam();
    EXPECT_EQ(kilopix::ui::decodeRemovedMasters(row.event.data(), row.size, kXInput), row.removed);
}

INSTANTIATE_TEST_SUITE_P(Hierarchy, RemovedMastersTest, testing::ValuesIn(hierarchyRows()),
                         [](const testing::TestParamInfo<HierarchyRow>& row) { return row.param.name; });

TEST(DeviceChanged, NoEventIsNoDeviceChange)
{
    EXPECT_FALSE(decodeDeviceChange(nullptr, 32, kXInput).has_value());
}

} // namespace
