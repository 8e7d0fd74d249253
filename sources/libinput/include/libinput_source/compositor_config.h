#pragma once
// Whose settings Kilopix's libinput context follows: which compositor runs the
// session, and what it said of each device's acceleration. Where it says
// nothing Kilopix can read, libinput's defaults apply and the count is an
// estimate.

#include "libinput_source/accel_settings.h"
#include "libinput_source/labwc_rc.h"
#include "libinput_source/sway_ipc.h"
#include "libinput_source/wayfire_ini.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kilopix::libinput_source {

enum class Compositor {
    Sway,       // sway or a fork: its IPC socket is named in SWAYSOCK
    Labwc,      // its settings are in rc.xml
    Hyprland,   // its request socket is asked, as hyprctl asks it
    Wayfire,    // its settings are in wayfire.ini
    Other,      // niri, COSMIC, ...: libinput's defaults
    KWin,       // KDE Plasma and GNOME Shell report the pointer themselves:
    GnomeShell, // the libinput source does not run there
};

// Whether Kilopix's own libinput context follows the pointer under this compositor.
inline bool followsThroughLibinput(Compositor c)
{
    return c != Compositor::KWin && c != Compositor::GnomeShell;
}

// The session's environment as far as it names the compositor.
struct SessionHints {
    std::string_view swaySock;          // SWAYSOCK
    std::string_view labwcPid;          // LABWC_PID
    std::string_view hyprlandSignature; // HYPRLAND_INSTANCE_SIGNATURE
    std::string_view currentDesktop;    // XDG_CURRENT_DESKTOP, colon-separated
    std::string_view kdeSession;        // KDE_SESSION_VERSION
    std::string_view wayfireConfigFile; // WAYFIRE_CONFIG_FILE, which wayfire sets for its programs
};

Compositor compositorOf(const SessionHints& hints);

// A pointer device as libinput names it.
struct PointerDevice {
    unsigned vendor = 0;
    unsigned product = 0;
    std::string name;
    bool tablet = false; // a tablet tool or touch device
    int tapFingers = 0;  // libinput_device_config_tap_get_finger_count
};

// What the compositor said, as last read.
class AccelConfig {
public:
    // How the compositor sets up one device, by its own rules.
    using Rule = std::function<AccelSettings(const PointerDevice&)>;

    AccelConfig() = default; // nothing said: libinput's defaults
    explicit AccelConfig(Rule rule) : rule_(std::move(rule)) {}
    // Each defined beside its compositor's reader.
    static AccelConfig fromSway(std::vector<sway::Input> inputs);
    static AccelConfig fromLabwc(labwc::Settings settings);
    // Hyprland's input settings, which it gives every pointer alike.
    static AccelConfig fromHyprland(AccelSettings settings);
    static AccelConfig fromWayfire(wayfire::Settings settings);

    // The settings to give the device; a field left empty is libinput's default.
    // A profile Kilopix cannot mirror (None, Other) also reads as the default.
    AccelSettings forDevice(const PointerDevice& device) const;

private:
    Rule rule_; // empty: nothing said
};

} // namespace kilopix::libinput_source
