#pragma once
// Which desktop the session says it is, from the variables its display manager
// and start script set: XDG_CURRENT_DESKTOP (from the session file's
// DesktopNames, "KDE", "ubuntu:GNOME"), else XDG_SESSION_DESKTOP ("KDE",
// "gnome"), else DESKTOP_SESSION (the session file's name: "plasma",
// "plasmawayland", "gnome"). A compositor's source starts only in its own
// desktop's session: elsewhere any program could own the compositor's bus name.
// Qt-free: the caller passes the variables.

#include <span>
#include <string_view>

namespace kilopix::compositor {

struct DesktopEnv {
    const char* currentDesktop = nullptr; // XDG_CURRENT_DESKTOP, a colon-separated list
    const char* sessionDesktop = nullptr; // XDG_SESSION_DESKTOP
    const char* desktopSession = nullptr; // DESKTOP_SESSION, a name or (older GDM) a path
};

// The environment of this process.
DesktopEnv currentDesktopEnv();

// One desktop's names: those its sessions list in XDG_CURRENT_DESKTOP, and those
// its session files go by in XDG_SESSION_DESKTOP and DESKTOP_SESSION.
struct DesktopNames {
    std::span<const std::string_view> current;
    std::span<const std::string_view> sessions;
};

inline constexpr std::string_view kKdeCurrent[] = {"KDE"};
inline constexpr std::string_view kKdeSessions[] = {"KDE", "plasma", "plasmawayland"};
// KDE Plasma (KWin): plasma.desktop (Plasma 6) and plasmawayland.desktop (Plasma 5)
// both say DesktopNames=KDE.
inline constexpr DesktopNames kKde{kKdeCurrent, kKdeSessions};

// Whether the session says it is `desktop`. The first variable that is set
// decides alone (names compared without regard to ASCII case): a session that
// says sway in XDG_CURRENT_DESKTOP is no KDE session, whatever else it says.
bool sessionSays(const DesktopEnv& env, const DesktopNames& desktop);

} // namespace kilopix::compositor
