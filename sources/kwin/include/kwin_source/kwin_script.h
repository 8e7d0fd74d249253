#pragma once
// The KWin script that reports the pointer to Kilopix on KDE Plasma, and the names
// one run's script goes by. Kilopix writes the script at start with its own bus
// name in it, loads it under a plugin name of its own and unloads it at exit; a run
// that crashed leaves its script file behind, which tells the next run which
// plugin to unload. Qt-free.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kilopix::compositor {

// "kilopix-<pid>": unique per running process.
std::string kwinPluginName(std::int64_t pid);
// The script file of that run, "kilopix-kwin-<pid>.js", in the user's runtime folder.
std::string kwinScriptFileName(std::int64_t pid);
// The pid in such a file name, or nothing for any other name.
std::optional<std::int64_t> kwinScriptFilePid(std::string_view fileName);

// How often the script flushes its queue at most, as the pause after the first
// queued position (10 times a second): each batch wakes KWin's bus thread and
// Kilopix, so a moving 1000 Hz mouse costs Kilopix some 30 wake-ups a second
// rather than 100; the bar still follows 10 times a second.
inline constexpr int kKwinFlushMs = 100;

// The script's text, reporting to the connection `uniqueName` (":1.42"); nothing
// when that is no unique bus name, so nothing but a bus name is ever written into
// the script. The script sends where the pointer is at once when it starts, then
// every position the pointer takes, in batches; while the pointer rests it does
// nothing. At each event it only queues the position. While the pointer moves it
// keeps one Hold call open on Kilopix, whose answer at exit makes it send what it
// queued at once and then call Flushed.
std::optional<std::string> kwinScriptText(std::string_view uniqueName);

} // namespace kilopix::compositor
