#pragma once
// XI2 events for the tests, as libxcb hands them to the toolkit: the fixed 32 bytes,
// in this machine's byte order.

#include <cstdint>
#include <cstring>
#include <vector>

namespace kilopix::test {

// A DeviceChanged event (reason 1: slave switch, 2: device change).
inline std::vector<unsigned char> xiDeviceChanged(int xinputMajor, unsigned char reason, std::uint16_t device,
                                                  std::uint16_t source)
{
    std::vector<unsigned char> e(32, 0);
    e[0] = 35; // GenericEvent
    e[1] = static_cast<unsigned char>(xinputMajor);
    const std::uint16_t evtype = 1; // XI_DeviceChanged
    std::memcpy(&e[8], &evtype, 2);
    std::memcpy(&e[10], &device, 2);
    std::memcpy(&e[18], &source, 2);
    e[20] = reason;
    return e;
}

// A HierarchyChanged event with one record of 12 bytes per (device, flags) pair
// (flags: 1 master added, 2 master removed, 4 slave added, 8 slave removed ...),
// the records after the 36 bytes libxcb puts before them.
struct HierarchyRecord {
    std::uint16_t device;
    std::uint32_t flags;
};
inline std::vector<unsigned char> xiHierarchyChanged(int xinputMajor,
                                                     const std::vector<HierarchyRecord>& records)
{
    std::vector<unsigned char> e(36 + 12 * records.size(), 0);
    e[0] = 35; // GenericEvent
    e[1] = static_cast<unsigned char>(xinputMajor);
    const std::uint32_t length = static_cast<std::uint32_t>(3 * records.size());
    std::memcpy(&e[4], &length, 4);
    const std::uint16_t evtype = 11; // XI_HierarchyChanged
    std::memcpy(&e[8], &evtype, 2);
    std::uint32_t all = 0;
    for (const auto& r : records)
        all |= r.flags;
    std::memcpy(&e[10], &all, 4);
    const auto count = static_cast<std::uint16_t>(records.size());
    std::memcpy(&e[14], &count, 2);
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::memcpy(&e[36 + 12 * i], &records[i].device, 2);
        std::memcpy(&e[36 + 12 * i + 8], &records[i].flags, 4);
    }
    return e;
}

} // namespace kilopix::test
