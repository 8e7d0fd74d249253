#pragma once
// What the program needs from the desktop beyond its own windows. Kept free of Qt
// so that each desktop's side (X11, Win32) compiles on its own and tests can
// substitute a fake cursor and screen.

#include "kilopix/meter_state.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kilopix {

class Platform {
public:
    virtual ~Platform() = default;

    // Global cursor position in device pixels (same space as the screen width).
    virtual Point cursorPos() = 0;

    // The same, or nothing when the desktop cannot tell where the pointer is now
    // (Windows' secure desktop: the lock screen, a UAC prompt). Such a read is no
    // sample, and the next good one starts afresh, adding nothing.
    virtual std::optional<Point> tryCursorPos() { return cursorPos(); }

    // Width of the primary screen in device pixels.
    virtual std::int32_t primaryScreenWidth() = 0;

    // Modal information box owned by no window, with one OK button (UTF-8 texts).
    // True when the user dismissed it; false when it ended because the program is
    // quitting (a termination signal, the end of the session).
    virtual bool informationBox(std::string_view caption, std::string_view text) = 0;
};

} // namespace kilopix
