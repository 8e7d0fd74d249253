#pragma once
// Keeps from Qt's X11 plugin the XInput 2 DeviceChanged events of the reason "device
// change", on which it can crash (see x11_device_changed.h). Nothing the bar uses is
// lost by that: Qt sets every attached device up, with its master, from the hierarchy
// events that announce devices coming and going, and the bar's clicks, menu and keys
// come through the master devices; what such an event would refresh in Qt (scroll,
// touch and tablet axes of one device) Kilopix does not use. Slave switches still
// reach Qt. Kilopix's own X connection for sampling is not Qt's and not touched.
//
// Before Qt handles a hierarchy event that removes a master device, the devices Qt
// made that master's children are given up by it, so that Qt deleting the master
// and then them (see decodeRemovedMasters) deletes each once.

#include <QAbstractNativeEventFilter>
#include <QInputDevice>
#include <QList>

#include <cstdint>
#include <functional>
#include <memory>

namespace kilopix::ui {

class X11DeviceChangeFilter : public QAbstractNativeEventFilter {
public:
    using DeviceList = std::function<QList<const QInputDevice*>()>;

    // `devices`: the input devices the toolkit has set up (QInputDevice::devices()).
    explicit X11DeviceChangeFilter(int xinputMajor, DeviceList devices = &QInputDevice::devices);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    int droppedEvents() const { return dropped_; }

protected:
    // XInput's major opcode, where it is learnt only after the construction; -1
    // (no XInput) drops nothing.
    void setXInputMajor(int major) { xinputMajor_ = major; }

private:
    void releaseChildrenOf(std::uint16_t master) const;

    int xinputMajor_;
    DeviceList devices_;
    int dropped_ = 0;
};

// On Qt's X11 platform: the filter, installed on the running application until
// the returned object goes; it learns XInput's opcode from the server's answer
// when it sees its first event, so the start waits for no round trip. Elsewhere
// nothing.
std::unique_ptr<X11DeviceChangeFilter> installX11DeviceChangeFilter();

} // namespace kilopix::ui
