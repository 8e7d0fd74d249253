#pragma once
// The desktop through Qt: the Platform interface (presenter/platform.h) for the
// program. Qt reports positions in logical (scaled) pixels; the program counts
// device pixels, so this is also where the two are converted. On Windows the cursor
// and the screen width come from the Win32 layer (win32/) in device pixels,
// exactly, never through Qt's rounded positions.

#include "presenter/platform.h"
#ifdef _WIN32
#include "win32_platform.h"
#endif

#include <QPoint>

#include <cstdint>
#include <optional>
#include <string_view>

namespace kilopix::ui {

class QtPlatform final : public Platform {
public:
    QtPlatform();

    // Where the pointer cannot be read (the display connection is gone, Windows'
    // secure desktop), nothing; cursorPos() then reports the last position read
    // again: a failed query must not count as a leap.
    std::optional<Point> tryCursorPos() override;
    Point cursorPos() override;
    std::int32_t primaryScreenWidth() override;
    bool informationBox(std::string_view caption, std::string_view text) override;

private:
    bool connectionBroken() const;

    Point last_{};
    void* xcbConnection_ = nullptr; // X11 only
#ifdef _WIN32
    Win32Platform win32_;
#endif
};

// Screen position conversions for the screen that holds the point. With a scale
// factor of 1 both are the identity.
QPoint logicalToDevice(QPoint logical);
QPoint deviceToLogical(QPoint device);

// Converts a length in device pixels to logical pixels on the primary screen
// (at least 1), for sizes that are given in device pixels.
int deviceToLogicalLength(int device);

} // namespace kilopix::ui
