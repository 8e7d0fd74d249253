#pragma once
// The settings file "pixtrack.ini": nine CR LF terminated lines in the working
// directory, read once at start-up and written at first run, periodically and at exit.

#include "kilopix/meter_state.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kilopix {

inline constexpr const char* kSettingsFileName = "pixtrack.ini";

// What the settings reader does to the main window, in the order it reads the file.
class SettingsOps {
public:
    virtual ~SettingsOps() = default;
    virtual void showReadout(const std::string& text) = 0;   // into the readout label
    virtual void applyUnit(std::int32_t unitCode) = 0;        // only for 0..3: the unit command
    virtual void applyRefresh(std::int32_t refreshCode) = 0;  // only for 0, 1, 2, 5: the refresh command
    virtual void setRoundingCheck(bool on) = 0;
    virtual void setAutoSaveCheck(bool on) = 0;
    virtual void moveWindow(std::int32_t left, std::int32_t top) = 0;
    virtual void enterMinimizedRun() = 0;
    virtual std::int32_t primaryScreenWidth() = 0;
};

enum class SettingsKind { FirstRun, Exit, Periodic };

struct WindowPos {
    std::int32_t left = 0;
    std::int32_t top = 0;
};

struct SaveResult {
    bool ok = true;
    std::string error; // why the file could not be written; empty when ok
    explicit operator bool() const { return ok; }
};

struct LoadResult {
    bool createdDefaults = false; // the file did not exist and was created
    bool fileRead = false;        // the file was opened and read
    SaveResult firstRunWrite;     // outcome of creating the defaults, when tried
    std::string error;            // why an existing file could not be read; empty otherwise
};

// Reads the file and applies its nine values through `ops`, one by one. A missing
// file is first created with the defaults; an existing file that cannot be read is
// never overwritten, and the run goes on with the values it has.
LoadResult loadSettings(MeterState& s, SettingsOps& ops, std::string_view decimalSeparator,
                        const std::filesystem::path& file = kSettingsFileName);

// Applies the values of a file's contents (the reader proper, without file access).
void applySettingsText(MeterState& s, SettingsOps& ops, std::string_view decimalSeparator,
                       std::string_view contents);

// The nine lines of a kind, each ended by CR LF. `current` is the window position
// for the exit kind.
std::string settingsText(SettingsKind kind, const MeterState& s, WindowPos current = {});

// Replaces the whole file with the nine lines, atomically: the previous file stays
// as it was if anything fails.
SaveResult writeSettings(SettingsKind kind, const MeterState& s, WindowPos current = {},
                         const std::filesystem::path& file = kSettingsFileName);

} // namespace kilopix
