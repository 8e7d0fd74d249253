#include "libinput_source/compositor_config.h"

#include "kilopix/char_class.h"

#include <cstddef>
#include <string_view>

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

AccelSettings AccelConfig::forDevice(const PointerDevice& device) const
{
    return rule_ ? mirrorable(rule_(device)) : AccelSettings{};
}

} // namespace kilopix::libinput_source
