#include "platform/x11_device_changed.h"

#include <cstring>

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

std::uint16_t u16At(const unsigned char* event, std::size_t at)
{
    std::uint16_t value = 0;
    std::memcpy(&value, event + at, sizeof value); // the client's own byte order
    return value;
}

} // namespace

std::optional<DeviceChange> decodeDeviceChange(const unsigned char* event, std::size_t size, int xinputMajor)
{
    if (!event || size < kMinSize || xinputMajor < 0)
        return std::nullopt;
    // The top bit of the type says the event was sent by a client (SendEvent).
    if ((event[0] & 0x7f) != kGenericEvent || event[1] != xinputMajor)
        return std::nullopt;
    if (u16At(event, kEvtypeAt) != kXIDeviceChanged || event[kReasonAt] != kXIDeviceChange)
        return std::nullopt;
    return DeviceChange{u16At(event, kDeviceIdAt), u16At(event, kSourceIdAt)};
}

} // namespace kilopix::ui
