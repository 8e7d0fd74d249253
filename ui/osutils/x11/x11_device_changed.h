#pragma once
// XInput 2 DeviceChanged events as the toolkit's own X connection receives them
// (libxcb: the event in this machine's byte order, the 32 bytes of its fixed part).
// Qt-free and free of X headers: the bytes are decoded by hand.
//
// Why they matter: Qt's X11 plugin answers a DeviceChanged event of the reason
// "device change" by setting the device up again (Qt 6.4: any device; Qt 6.8: one it
// has not set up yet) without looking for its master, and when it takes the device
// for a touchpad or touch screen (Xwayland's gesture device, or one with relative
// axes and a wheel) it asks the master of the device's attachment for its seat. For
// a device that is floating or attached to a master Qt does not know, that is a null
// pointer, and the program dies. Such an event comes when a device appears or
// changes: Xwayland enabling its devices as the compositor's seat gains a pointer, a
// mouse plugged in, a Bluetooth device waking.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kilopix::ui {

struct DeviceChange {
    std::uint16_t deviceId = 0; // the device the event is for
    std::uint16_t sourceId = 0; // the device whose classes changed
};

// The devices a DeviceChanged event of the reason "device change" names, when
// `event` (`size` bytes) is one from the XInput extension of major opcode
// `xinputMajor`; nothing for any other event, and for the reason "slave switch".
std::optional<DeviceChange> decodeDeviceChange(const unsigned char* event, std::size_t size, int xinputMajor);

// The master devices an XI2 HierarchyChanged event (`size` bytes, its device
// records after the 36 bytes libxcb puts before them) reports removed; nothing for
// any other event. Qt's X11 plugin, on such an event, deletes each device that went,
// a master before or after the devices attached to it; but it made those devices
// the master's children, so deleting the master deletes them too, and deleting them
// again crashes (Qt 6.8; `xinput remove-master`, a multi-pointer setup ending).
std::vector<std::uint16_t> decodeRemovedMasters(const unsigned char* event, std::size_t size,
                                                int xinputMajor);

} // namespace kilopix::ui
