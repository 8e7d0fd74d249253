#pragma once
// How the compositor set up a device's pointer acceleration, as far as it says.
// Kilopix applies the same to its own libinput context
// (libinput_device_config_accel_set_profile / _set_speed); what is not known
// stays at libinput's default, and the count is then an estimate.

#include <optional>
#include <string_view>

namespace kilopix::libinput_source {

enum class AccelProfile {
    None,     // the device has no acceleration to configure (sway reports "none")
    Flat,     // a constant factor, 1 + speed
    Adaptive, // libinput's velocity-dependent curve
    Other,    // a profile Kilopix cannot mirror (a custom curve, an unknown name)
};

struct AccelSettings {
    std::optional<AccelProfile> profile; // nothing: libinput's default for the device
    std::optional<double> speed;         // in [-1, 1]; nothing: libinput's default (0)
    friend bool operator==(const AccelSettings&, const AccelSettings&) = default;
};

// A speed libinput accepts: finite and within [-1, 1].
inline bool isValidAccelSpeed(double speed) { return speed >= -1.0 && speed <= 1.0; }

// How a compositor's setting spells a profile: by libinput's names, "flat" and
// "adaptive", and "none" where the compositor takes that too.
struct ProfileSpelling {
    bool none = false;         // "none" is AccelProfile::None (sway, wayfire), else no profile's name
    bool ignoringCase = false; // compared as strcasecmp compares (labwc)
};
// The profile `name` spells, or nothing for any other name: what that means
// (the device's default, a profile Kilopix cannot mirror) is the compositor's.
std::optional<AccelProfile> profileNamed(std::string_view name, ProfileSpelling spelling = {});

} // namespace kilopix::libinput_source
