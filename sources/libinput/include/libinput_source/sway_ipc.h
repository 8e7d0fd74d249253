#pragma once
// What sway (and its forks, over the same IPC) reports of its inputs and
// outputs: the replies of GET_INPUTS (100), GET_OUTPUTS (3) and GET_VERSION (7),
// as JSON.

#include "libinput_source/accel_settings.h"
#include "libinput_source/output_layout.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kilopix::libinput_source::sway {

struct Input {
    std::string identifier; // "vendor:product:name", see identifier()
    std::string type;       // "pointer", "touchpad", "keyboard", "tablet_tool", ...
    AccelSettings accel;
};

// The devices of a GET_INPUTS reply, or nothing when the reply is not an array
// of objects each with a string identifier and type. A libinput accel_profile
// sway does not list reads as AccelProfile::Other; an accel_speed that is no
// number or outside [-1, 1] is left out (libinput's default).
std::optional<std::vector<Input>> parseInputs(std::string_view json);

// The active outputs of a GET_OUTPUTS reply in their logical geometry, or
// nothing when an entry breaks the rules (no active flag; an active one without
// a rect of integers within the coordinate bound and a positive size, or with a
// scale outside (0, 16]). Disabled outputs (active false, scale -1) are left out.
std::optional<std::vector<Output>> parseOutputs(std::string_view json);

// The placement rules of the wlroots a GET_VERSION reply's sway needs: Wlroots020
// from sway 1.11 on (wlroots 0.19, 0.20), Wlroots018 for sway 1.10 (wlroots
// 0.18), else Wlroots015 (sway 1.7 to 1.9 need wlroots 0.15 to 0.17, which place
// as 0.15 does but for positions within the last pixel from 0.17.3 on). Nothing
// when the reply has no integer major and minor.
std::optional<PlacementRules> placementRules(std::string_view versionJson);

// sway's identifier of a device: vendor and product in decimal, then the name
// with leading and trailing white space cut and every space or unprintable byte
// turned into '_' (sway/input/input-manager.c).
std::string identifier(unsigned vendor, unsigned product, std::string_view name);

// The settings sway applied to the device with this identifier: the entry of a
// pointer type, since a device that is also a keyboard is listed once for each.
// Nothing when sway does not list it as a pointer.
std::optional<AccelSettings> pointerSettings(const std::vector<Input>& inputs, std::string_view identifier);

} // namespace kilopix::libinput_source::sway
