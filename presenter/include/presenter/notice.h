#pragma once
// Problems the user is told about: once per kind and run in a box that never
// blocks, and on standard error every time.

#include <cstddef>
#include <functional>
#include <string>

namespace kilopix {

enum class Notice {
    ReadFailed,              // the settings file exists but could not be read
    SaveFailed,              // a save of the settings file failed
    FileKeptAside,           // a damaged settings file was moved aside and replaced
    SecondInstance,          // another run of the program already counts
    PointerNotFollowed,      // the desktop shows the pointer only over the program's windows
    GnomeExtensionOff,       // GNOME Shell's extension that reports the pointer does not run
    SaveRefused,             // a save was not done: no copy of the damaged settings file could be made
    InPlaceWriteFailed,      // a save written in place failed: the file may be half new
    LockUnavailable,         // no lock could be taken: a second run could overwrite the file
    PointerDevicesClosed,    // no pointer device may be read: the pointer is followed only over the windows
    PointerLibrariesMissing, // libinput or libudev cannot be loaded: as PointerDevicesClosed
    Count,                   // no notice: the number of kinds; new kinds go before it
};
inline constexpr std::size_t kNoticeKinds = static_cast<std::size_t>(Notice::Count);

struct NoticeReport {
    Notice kind;
    std::string text; // Czech, for the box
    std::string log;  // for standard error, ended by a newline
    // Something the box offers to do: the caption of its button (Czech), and what
    // a press does. Nothing offered when `accept` is empty.
    std::string offer{};
    std::function<void()> accept{};
};

} // namespace kilopix
