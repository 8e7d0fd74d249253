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

} // namespace kilopix::test
