#pragma once
// labwc's libinput settings from its rc.xml, read as labwc 0.20 reads them:
//
//     <labwc_config><libinput>
//       <device category="touchpad"><accelProfile>flat</accelProfile>
//         <pointerSpeed>0.3</pointerSpeed></device>
//     </libinput></labwc_config>
//
// Element/attribute agnostic (<device category="x" pointerSpeed="0.3"/> is the
// same), keys other than "category" case-insensitive, empty values ignored. A
// category is "default", "touch", "touchpad", "non-touch" or else a device name.

#include "libinput_source/accel_settings.h"
#include "libinput_source/output_layout.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kilopix::libinput_source::labwc {

// How labwc sorts a device: tablets and touch screens are "touch", pointers with
// tap-to-click fingers (libinput_device_config_tap_get_finger_count > 0)
// "touchpad", every other pointer "non-touch".
enum class DeviceKind { Touch, Touchpad, NonTouch };

struct Category {
    enum class Kind { Default, Touch, Touchpad, NonTouch, Named };
    Kind kind = Kind::Default;
    std::string name; // for Kind::Named
    AccelSettings accel;
};

struct Settings {
    std::vector<Category> categories; // in the file's order

    // The settings labwc applies to a device: a category of its name
    // (case-insensitive), else of its kind, else the default one; the last of
    // each wins, as in labwc. Nothing configured: libinput's defaults.
    AccelSettings forDevice(std::string_view deviceName, DeviceKind kind) const;
};

// The settings of an rc.xml, or nothing when the file is no well-formed XML with
// a <labwc_config> (or <openbox_config>) root. A pointerSpeed that is no number
// (a full stop or a comma as the decimal mark) is ignored; one beyond [-1, 1] is
// clamped to it; both are kept as the float labwc stores. An accelProfile other
// than flat or adaptive is ignored.
std::optional<Settings> parseRc(std::string_view xml);

// Where labwc looks for rc.xml, the first existing one counting (without its
// --merge-config): $XDG_CONFIG_HOME/labwc (else $HOME/.config/labwc), then each
// folder of $XDG_CONFIG_DIRS (else /etc/xdg) with /labwc. Empty variables count
// as unset; relative folders are skipped, as the XDG rules say.
std::vector<std::string> rcCandidates(std::string_view xdgConfigHome, std::string_view home,
                                      std::string_view xdgConfigDirs);

// The placement rules of the labwc of LABWC_VER (what labwc 0.8.2 and later tell
// their clients, "0.8.3"): Wlroots018 for labwc 0.8 (wlroots 0.18), Wlroots020
// for 0.9.0 to 0.9.2 (wlroots 0.19), Labwc093 from 0.9.3 on (0.20 needs wlroots
// 0.20), else Wlroots015 (labwc 0.6 and 0.7 need wlroots 0.16 and 0.17, and a
// labwc naming no version is one of them or 0.8.0, 0.8.1).
PlacementRules placementRules(std::string_view labwcVersion);

} // namespace kilopix::libinput_source::labwc
