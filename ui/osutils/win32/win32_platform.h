#pragma once
// The Windows desktop behind the Platform interface: cursor, primary screen width
// and the information box, straight from user32. Qt-free. Positions and the width
// are in device pixels: the program declares itself per-monitor DPI aware (its
// manifest), so the system scales neither.

#include "presenter/platform.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kilopix::ui {

// One read of the cursor: true with the position, false when the system refuses.
using CursorReader = bool (*)(Point& out);

// GetCursorPos.
bool readSystemCursor(Point& out);

class Win32Platform final : public Platform {
public:
    // `read` is the system's cursor; tests put a reader of their own there.
    explicit Win32Platform(CursorReader read = &readSystemCursor) : read_(read) {}

    // The cursor, or nothing when the system refuses (the secure desktop of a
    // locked workstation or a UAC prompt): no sample is taken then.
    std::optional<Point> tryCursorPos() override;
    // The same, with the last position read where the system refuses.
    Point cursorPos() override;

    // GetSystemMetrics(SM_CXSCREEN); 0 when the system cannot tell, which the core
    // refuses as a screen width.
    std::int32_t primaryScreenWidth() override;

    // MessageBoxW with an information icon and one OK button, owned by no window;
    // true when the user pressed OK.
    bool informationBox(std::string_view caption, std::string_view text) override;

private:
    CursorReader read_;
    Point lastGood_{};
};

// What the Windows API is served by: Windows itself, or Wine on another system
// (recognised by ntdll's wine_get_version export, which only Wine has).
enum class Win32Host { Windows, Wine };
Win32Host currentWin32Host();

// UTF-8 to UTF-16 for the wide Windows API. Malformed sequences become U+FFFD, so
// a broken text still shows rather than vanishing.
std::wstring utf8ToWide(std::string_view utf8);

} // namespace kilopix::ui
