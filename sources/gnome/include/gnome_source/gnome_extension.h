#pragma once
// GNOME Shell: the pointer is reported by Kilopix's shell extension, which the
// package installs system-wide and the user enables. What the shell says of it
// (org.gnome.Shell.Extensions.GetExtensionInfo), and what the user is told when
// it does not run. Qt-free, so the rules are tested on their own.

#include "presenter/notice.h"

#include <optional>
#include <string>
#include <string_view>

namespace kilopix::gnome {

// Kilopix's name on the session bus while it counts: the extension sends the
// pointer to its owner only.
inline constexpr const char* kKilopixBusName = "io.github.kilopix.Kilopix";

// Whether the session says it is GNOME: XDG_CURRENT_DESKTOP, a list separated by
// colons ("ubuntu:GNOME"), has the entry GNOME. Only there is org.gnome.Shell
// asked for the pointer.
bool sessionSaysGnome(std::string_view currentDesktop);

enum class ExtensionState {
    Enabled,   // running: the positions come
    Disabled,  // installed and loaded, switched off: enabling it works at once
    Failed,    // installed, but the shell could not run it (ERROR)
    OutOfDate, // installed, but not made for this shell's version (OUT OF DATE): the shell is newer
    Missing,   // not installed, or installed after this login began
};

// From the "state" entry of GetExtensionInfo; nothing when the reply had none
// (the shell answers an unknown UUID with an empty dictionary).
ExtensionState stateFromShell(std::optional<double> state);

// What the user is told for a state other than Enabled. A disabled extension comes
// with the offer to enable it (the caller fills in NoticeReport::accept). Both
// texts name the state as the shell has it. `error` is the shell's reason for a
// failed one, for standard error only (often empty).
NoticeReport extensionNotice(ExtensionState state, std::string_view uuid, std::string_view error = {});

} // namespace kilopix::gnome
