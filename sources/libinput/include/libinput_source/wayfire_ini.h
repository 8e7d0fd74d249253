#pragma once
// wayfire's pointer settings from its wayfire.ini, read as wayfire 0.10 reads
// them (wf-config's format):
//
//     [input]
//     mouse_accel_profile = flat       # default, none, adaptive or flat
//     mouse_cursor_speed = 0.3         # -1 to 1
//     touchpad_accel_profile = adaptive
//     touchpad_cursor_speed = 0
//
//     [input:Logitech USB Receiver Mouse]
//     mouse_cursor_speed = -0.5
//
// A "#" not after a backslash starts a comment, a line ending in a backslash
// goes on in the next, names and values are trimmed, the last valid value of a
// key counts. A device's own section [input:NAME] (wayfire 0.10 and later)
// replaces [input] for it whole: what it leaves out is wayfire's default.

#include "libinput_source/accel_settings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kilopix::libinput_source::wayfire {

struct Section {
    AccelSettings mouse;    // mouse_accel_profile, mouse_cursor_speed
    AccelSettings touchpad; // touchpad_accel_profile, touchpad_cursor_speed
    friend bool operator==(const Section&, const Section&) = default;
};

struct Settings {
    Section input;                                      // [input]
    std::vector<std::pair<std::string, Section>> named; // [input:NAME], in the file's order

    // What wayfire gives a device: a touchpad (tap-to-click fingers, as
    // libinput_device_config_tap_get_finger_count > 0) the touchpad's keys,
    // every other pointer the mouse's; from the device's own section where
    // there is one (names compared exactly, as wayfire does).
    AccelSettings forDevice(std::string_view deviceName, bool touchpad) const;
};

// The settings of a wayfire.ini. Speeds are read as wf-config reads a double
// (C locale, the whole value a number) and clamped to [-1, 1]; a value that is
// no number leaves the key as it was. Profiles are case-sensitive; "default"
// and an unknown name are libinput's default, "none" a profile Kilopix cannot
// mirror. Text that is no wayfire.ini reads as no settings, as wayfire reads it.
Settings parseIni(std::string_view text);

// Where wayfire looks for its file: $WAYFIRE_CONFIG_FILE alone where it is set
// (wayfire sets it for the programs it starts), else $XDG_CONFIG_HOME (else
// $HOME/.config) with /wayfire/wayfire.ini, then /wayfire.ini; the first that
// exists counts (wayfire 0.9 knows the second only). Empty variables count as
// unset, relative paths are skipped: they are relative to wayfire's folder.
std::vector<std::string> iniCandidates(std::string_view configFile, std::string_view xdgConfigHome,
                                       std::string_view home);

} // namespace kilopix::libinput_source::wayfire
