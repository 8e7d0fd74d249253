#pragma once
// What Hyprland says of its input settings and monitors over its request socket
// (the one hyprctl talks to): the JSON replies of "j/getoption <name>" and
// "j/monitors". Each request is one write on a fresh connection; Hyprland
// answers and closes it.

#include "libinput_source/accel_settings.h"
#include "libinput_source/output_layout.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kilopix::libinput_source::hyprland {

// The requests Kilopix sends.
inline constexpr std::string_view kAccelProfileRequest = "j/getoption input:accel_profile";
inline constexpr std::string_view kSensitivityRequest = "j/getoption input:sensitivity";
inline constexpr std::string_view kForceNoAccelRequest = "j/getoption input:force_no_accel";
inline constexpr std::string_view kMonitorsRequest = "j/monitors";

// Whether HYPRLAND_INSTANCE_SIGNATURE can name a folder: not empty, at most 255
// bytes of printable ASCII, no '/', and neither "." nor "..", so the path built
// from it stays under the runtime folder.
bool isValidSignature(std::string_view signature);

// Where the request socket may be, in the order Hyprland has used them:
// $XDG_RUNTIME_DIR/hypr/<signature>/.socket.sock (Hyprland 0.40 on; skipped when
// XDG_RUNTIME_DIR is unset or relative), then /tmp/hypr/<signature>/.socket.sock.
// Nothing for a signature isValidSignature refuses.
std::vector<std::string> socketCandidates(std::string_view runtimeDir, std::string_view signature);

// The settings Hyprland gives every pointer, from the replies of the three
// getoption requests above; nothing when a reply is no getoption reply of the
// expected type ("no such option", cut short, another type), so libinput's
// defaults stay.
//  - accel_profile: "" (or Hyprlang's "[[EMPTY]]") is the device's default
//    profile, "flat" and "adaptive" are libinput's, anything else ("custom
//    <step> <points>...", an unknown name) is AccelProfile::Other.
//  - sensitivity: Hyprland clamps it to [-1, 1] and hands it to libinput as the
//    acceleration speed.
//  - force_no_accel: Hyprland moves the cursor by the unaccelerated delta, which
//    is libinput's flat profile at speed 0.
std::optional<AccelSettings> accelSettings(std::string_view profileReply, std::string_view sensitivityReply,
                                           std::string_view forceNoAccelReply);

// The enabled monitors of a "j/monitors" reply in their logical geometry, or
// nothing when an entry breaks the rules: no string name; x, y, width or height
// not an integer within the coordinate bound or a size not positive; a scale
// outside (0, 16]; a transform not in 0..7. An entry with "disabled": true is
// left out unread. The logical size is the mode's size over the scale, rounded
// to the pixel, with width and height swapped by a transform of 90 or 270
// degrees (1, 3, 5, 7).
std::optional<std::vector<Output>> parseMonitors(std::string_view json);

} // namespace kilopix::libinput_source::hyprland
