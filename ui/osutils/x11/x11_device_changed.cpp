#include "osutils/x11/x11_device_changed.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace kilopix::ui {

namespace {

// From the X Generic Event Extension and XInput 2 (XI2.h, XI2proto.h).
constexpr unsigned char kGenericEvent = 35;
constexpr std::uint16_t kXIDeviceChanged = 1;
constexpr unsigned char kXIDeviceChange = 2; // the other reason, 1, is a slave switch

// xXIDeviceChangedEvent: type, extension, sequence, length, evtype at 8, deviceid at
// 10, time, num_classes, sourceid at 18, reason at 20.
constexpr std::size_t kEvtypeAt = 8;
constexpr std::size_t kDeviceIdAt = 10;
constexpr std::size_t kSourceIdAt = 18;
constexpr std::size_t kReasonAt = 20;
constexpr std::size_t kMinSize = kReasonAt + 1;

// xXIHierarchyEvent: evtype 11, num_infos at 14; libxcb puts the full sequence
// number at 32 and the records of 12 bytes after it (deviceid at 0, flags at 8).
constexpr std::uint16_t kXIHierarchyChanged = 11;
constexpr std::size_t kNumInfosAt = 14;
constexpr std::size_t kInfosAt = 36;
constexpr std::size_t kInfoSize = 12;
constexpr std::uint32_t kXIMasterRemoved = 1u << 1;

std::uint16_t u16At(const unsigned char* event, std::size_t at)
{
    std::uint16_t value = 0;
    std::memcpy(&value, event + at, sizeof value); // the client's own byte order
    return value;
}

std::uint32_t u32At(const unsigned char* event, std::size_t at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, event + at, sizeof value);
    return value;
}

bool isXInputEvent(const unsigned char* event, std::size_t size, int xinputMajor, std::uint16_t evtype)
{
    // The top bit of the type says the event was sent by a client (SendEvent).
    return event && size >= kMinSize && xinputMajor >= 0 && (event[0] & 0x7f) == kGenericEvent
           && event[1] == xinputMajor && u16At(event, kEvtypeAt) == evtype;
}

} // namespace

std::optional<DeviceChange> decodeDeviceChange(const unsigned char* event, std::size_t size, int xinputMajor)
{
    if (!isXInputEvent(event, size, xinputMajor, kXIDeviceChanged) || event[kReasonAt] != kXIDeviceChange)
        return std::nullopt;
    return DeviceChange{u16At(event, kDeviceIdAt), u16At(event, kSourceIdAt)};
}

std::vector<std::uint16_t> decodeRemovedMasters(const unsigned char* event, std::size_t size, int xinputMajor)
{
    std::vector<std::uint16_t> removed;
    if (!isXInputEvent(event, size, xinputMajor, kXIHierarchyChanged) || size < kInfosAt)
        return removed;
    const std::size_t records =
        std::min<std::size_t>(u16At(event, kNumInfosAt), (size - kInfosAt) / kInfoSize);
    for (std::size_t i = 0; i < records; ++i) {
        const std::size_t at = kInfosAt + i * kInfoSize;
        if (u32At(event, at + 8) & kXIMasterRemoved)
            removed.push_back(u16At(event, at));
    }
    return removed;
}

} // namespace kilopix::ui
