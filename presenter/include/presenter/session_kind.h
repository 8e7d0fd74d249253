#pragma once
// What kind of desktop session the program runs in, from its environment, and the
// Qt platform its windows use there. In a Wayland session no client may place its
// own window, so the bar (its saved position, the arrow keys) runs through
// Xwayland when there is an X display, while the compositor reports the pointer.
// Qt-free: the caller passes the variables.

namespace kilopix {

struct SessionEnv {
    const char* waylandDisplay = nullptr; // WAYLAND_DISPLAY
    const char* sessionType = nullptr;    // XDG_SESSION_TYPE
    const char* display = nullptr;        // DISPLAY
    const char* qtPlatform = nullptr;     // QT_QPA_PLATFORM, the user's own choice
};

// The environment of this process.
SessionEnv currentSessionEnv();

bool isWaylandSession(const SessionEnv& env);

// "xcb" where the windows should go through Xwayland; nothing (Qt chooses) otherwise.
const char* preferredQtPlatform(const SessionEnv& env);

} // namespace kilopix
