#pragma once
// The nine lines of the settings file, one row each: what the line holds, what a
// first run writes, and how the reader and the writers handle it. The reader, the
// writers, the messages and the tests all go by this one table.

#include "kilopix/meter_state.h"
#include "kilopix/settings_file.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kilopix {

class SettingsLineReader; // the reader's position in the file (settings_line_reader.h)

// What a save writes: the state, and the position and mode its kind chose.
struct SavedSettings {
    const MeterState& state;
    WindowPos position;
    bool minimized = false;
};

struct SettingsLine {
    int number;                // 1 to 9, the line's place in the file
    std::string_view name;     // what it holds, as the user knows it (Czech, UTF-8)
    std::string_view firstRun; // the line a first run writes
    // Reads the line's value and applies it through the window's operations at
    // once, before the next line is read.
    void (*read)(SettingsLineReader& in, MeterState& s, SettingsOps& ops);
    // Appends the line's value, without its line end.
    void (*write)(std::string& out, const SavedSettings& v);
};

inline constexpr std::size_t kSettingsLineCount = 9;

// In the order of the file.
extern const std::array<SettingsLine, kSettingsLineCount> kSettingsLines;

} // namespace kilopix
