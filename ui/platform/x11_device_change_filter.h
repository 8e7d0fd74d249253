#pragma once
// Keeps from Qt's X11 plugin the XInput 2 DeviceChanged events that would make it set
// up a device without its master and crash (see x11_device_changed.h): those of the
// reason "device change" for a device it has not set up yet. Nothing is lost by
// that: Qt sets every attached device up, with its master, when the server announces
// it in a hierarchy event, and the bar's clicks, menu and keys come through the
// master devices. Kilopix's own X connection for sampling is not Qt's and not
// touched.

#include <QAbstractNativeEventFilter>

#include <functional>
#include <memory>

namespace kilopix::ui {

class X11DeviceChangeFilter : public QAbstractNativeEventFilter {
public:
    // `knownDevice(id)`: whether the toolkit has set up the device with that X id.
    X11DeviceChangeFilter(int xinputMajor, std::function<bool(int)> knownDevice);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    int droppedEvents() const { return dropped_; }

private:
    int xinputMajor_;
    std::function<bool(int)> knownDevice_;
    int dropped_ = 0;
};

// On Qt's X11 platform with XInput 2: the filter, installed on the running
// application until the returned object goes. Elsewhere nothing.
std::unique_ptr<X11DeviceChangeFilter> installX11DeviceChangeFilter();

} // namespace kilopix::ui
