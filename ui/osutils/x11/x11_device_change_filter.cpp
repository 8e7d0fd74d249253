#include "osutils/x11/x11_device_change_filter.h"

#include "osutils/x11/x11_device_changed.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#ifdef KILOPIX_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace kilopix::ui {

X11DeviceChangeFilter::X11DeviceChangeFilter(int xinputMajor, DeviceList devices)
    : xinputMajor_(xinputMajor), devices_(std::move(devices))
{
}

void X11DeviceChangeFilter::releaseChildrenOf(std::uint16_t master) const
{
    const QList<const QInputDevice*> all = devices_();
    for (const QInputDevice* device : all) {
        if (device->systemId() != master)
            continue;
        for (const QInputDevice* other : all) {
            if (other->parent() == device)
                const_cast<QInputDevice*>(other)->setParent(nullptr);
        }
    }
}

bool X11DeviceChangeFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!message || eventType != QByteArrayLiteral("xcb_generic_event_t"))
        return false;
    const auto* event = static_cast<const unsigned char*>(message);
    // libxcb gives every event at least its fixed 32 bytes; a generic event also its
    // full sequence number and `length` words more.
    std::size_t size = 32;
    if ((event[0] & 0x7f) == 35) {
        std::uint32_t length = 0;
        std::memcpy(&length, event + 4, sizeof length);
        size = 36 + std::size_t{length} * 4;
    }
    for (const std::uint16_t master : decodeRemovedMasters(event, size, xinputMajor_))
        releaseChildrenOf(master);
    const auto change = decodeDeviceChange(event, size, xinputMajor_);
    if (!change)
        return false;
    ++dropped_;
    std::fprintf(stderr, "kilopix: a change of input device %u kept from Qt's X11 plugin\n",
                 static_cast<unsigned>(change->sourceId));
    return true;
}

namespace {

class InstalledFilter : public X11DeviceChangeFilter {
public:
    using X11DeviceChangeFilter::X11DeviceChangeFilter;
    ~InstalledFilter() override
    {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
    }
};

#ifdef KILOPIX_HAVE_XCB
// Asks Qt's own connection for XInput's major opcode and takes the answer at the
// first event, which comes after it or with it: no wait at the start.
class AskingFilter final : public InstalledFilter {
public:
    AskingFilter(xcb_connection_t* connection, xcb_query_extension_cookie_t cookie)
        : InstalledFilter(-1), connection_(connection), cookie_(cookie)
    {
    }
    ~AskingFilter() override
    {
        if (pending_)
            xcb_discard_reply(connection_, cookie_.sequence);
    }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override
    {
        if (std::exchange(pending_, false)) {
            xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection_, cookie_, nullptr);
            setXInputMajor(reply && reply->present ? reply->major_opcode : -1);
            std::free(reply);
        }
        return InstalledFilter::nativeEventFilter(eventType, message, result);
    }

private:
    xcb_connection_t* connection_;
    xcb_query_extension_cookie_t cookie_;
    bool pending_ = true;
};
#endif

} // namespace

std::unique_ptr<X11DeviceChangeFilter> installX11DeviceChangeFilter()
{
#ifdef KILOPIX_HAVE_XCB
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return nullptr;
    static const char kName[] = "XInputExtension";
    const xcb_query_extension_cookie_t cookie =
        xcb_query_extension(connection, static_cast<std::uint16_t>(std::strlen(kName)), kName);
    xcb_flush(connection);
    auto filter = std::make_unique<AskingFilter>(connection, cookie);
    QCoreApplication::instance()->installNativeEventFilter(filter.get());
    return filter;
#else
    return nullptr;
#endif
}

} // namespace kilopix::ui
