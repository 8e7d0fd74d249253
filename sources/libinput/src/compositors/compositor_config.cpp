#include "libinput_source/compositor_config.h"

#include "kilopix/char_class.h"

#include <cstddef>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kilopix::libinput_source {

namespace {

bool names(std::string_view desktops, std::string_view wanted)
{
    while (!desktops.empty()) {
        const std::size_t colon = desktops.find(':');
        if (chars::equalsIgnoringCase(desktops.substr(0, colon), wanted))
            return true;
        if (colon == std::string_view::npos)
            break;
        desktops.remove_prefix(colon + 1);
    }
    return false;
}

// A profile Kilopix can hand to libinput; the rest is the device's default.
AccelSettings mirrorable(AccelSettings s)
{
    if (s.profile && *s.profile != AccelProfile::Flat && *s.profile != AccelProfile::Adaptive)
        s.profile.reset();
    return s;
}

} // namespace

Compositor compositorOf(const SessionHints& hints)
{
    // The compositors that report the pointer keep it, whatever else is set.
    if (!hints.kdeSession.empty() || names(hints.currentDesktop, "KDE"))
        return Compositor::KWin;
    if (names(hints.currentDesktop, "GNOME"))
        return Compositor::GnomeShell;
    // The socket is what Kilopix talks to, so it decides next.
    if (!hints.swaySock.empty())
        return Compositor::Sway;
    if (!hints.labwcPid.empty() || names(hints.currentDesktop, "labwc"))
        return Compositor::Labwc;
    if (!hints.hyprlandSignature.empty() || names(hints.currentDesktop, "Hyprland"))
        return Compositor::Hyprland;
    if (!hints.wayfireConfigFile.empty() || names(hints.currentDesktop, "wayfire"))
        return Compositor::Wayfire;
    return Compositor::Other;
}

AccelConfig AccelConfig::fromSway(std::vector<sway::Input> inputs)
{
    AccelConfig c;
    c.said_ = std::move(inputs);
    return c;
}

AccelConfig AccelConfig::fromLabwc(labwc::Settings settings)
{
    AccelConfig c;
    c.said_ = std::move(settings);
    return c;
}

AccelConfig AccelConfig::fromHyprland(AccelSettings settings)
{
    AccelConfig c;
    c.said_ = settings;
    return c;
}

AccelConfig AccelConfig::fromWayfire(wayfire::Settings settings)
{
    AccelConfig c;
    c.said_ = std::move(settings);
    return c;
}

AccelSettings AccelConfig::forDevice(const PointerDevice& device) const
{
    if (const auto* inputs = std::get_if<std::vector<sway::Input>>(&said_)) {
        const auto s =
            sway::pointerSettings(*inputs, sway::identifier(device.vendor, device.product, device.name));
        return s ? mirrorable(*s) : AccelSettings{};
    }
    if (const auto* rc = std::get_if<labwc::Settings>(&said_)) {
        const labwc::DeviceKind kind = device.tablet           ? labwc::DeviceKind::Touch
                                       : device.tapFingers > 0 ? labwc::DeviceKind::Touchpad
                                                               : labwc::DeviceKind::NonTouch;
        return mirrorable(rc->forDevice(device.name, kind));
    }
    // wayfire sets up pointers only: tablets keep libinput's defaults.
    if (const auto* ini = std::get_if<wayfire::Settings>(&said_))
        return device.tablet ? AccelSettings{}
                             : mirrorable(ini->forDevice(device.name, device.tapFingers > 0));
    // Hyprland's input settings are its mice's and touchpads'; tablets have their own.
    if (const auto* all = std::get_if<AccelSettings>(&said_))
        return device.tablet ? AccelSettings{} : mirrorable(*all);
    return {};
}

} // namespace kilopix::libinput_source
