#pragma once
// The settings file "pixtrack.ini": nine CR LF terminated lines in the working
// directory, read once at start-up and written at first run, periodically and at exit.

#include "kilopix/meter_state.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kilopix {

inline constexpr const char* kSettingsFileName = "pixtrack.ini";
// Added to the file's name for the copy a damaged file is kept as.
inline constexpr const char* kDamagedSuffix = ".damaged";
// No file the writers make is longer: a total of 309 digits, a calibration of 39,
// seven 32-bit numbers, each with six decimals or a sign and CR LF.
inline constexpr std::size_t kLongestSettingsText = 512;

// What the settings reader does to the main window, in the order it reads the file.
class SettingsOps {
public:
    virtual ~SettingsOps() = default;
    virtual void showReadout(const std::string& text) = 0;   // into the readout label
    virtual void applyUnit(std::int32_t unitCode) = 0;       // only for a unit of kUnits: its command
    virtual void applyRefresh(std::int32_t refreshCode) = 0; // only for 0, 1, 2, 5: the refresh command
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

// What a start found in the file.
enum class FileHealth {
    Missing,    // no file (or a link to none): the defaults are written
    Complete,   // all nine values read and accepted
    Damaged,    // read, but a value failed: text that is no number, too few values,
                // or a number out of its range (a non-finite total, an unsavable calibration)
    Unreadable, // there, but could not be read: no right to, an I/O error, not a regular file
};

struct SaveResult {
    bool ok = true;
    std::string error;               // why the file could not be written; empty when ok
    bool refused = false;            // not tried: the file could not be read at start and is kept,
                                     // or the damaged file could not be kept aside (below)
    bool keepAsideFailed = false;    // refused: no copy of the damaged file could be made
    bool inPlace = false;            // written in place: a failure may have left the file half new
    std::filesystem::path keptAside; // where the damaged file was copied before this save, if it was
    explicit operator bool() const { return ok; }
};

struct LoadResult {
    bool createdDefaults = false;            // the file did not exist and was created
    bool fileRead = false;                   // the file was opened and read
    SaveResult firstRunWrite;                // outcome of creating the defaults, when tried
    std::string error;                       // why an existing file could not be read; empty otherwise
    FileHealth health = FileHealth::Missing; // what the start found
    int firstUnreadValue = 0;                // 1 to 9: the first value that failed in a damaged file
};

// Reads the file and applies its nine values through `ops`, one by one, as the
// rows of kSettingsLines (settings_lines.h) say. A missing file is first created
// with the defaults; an existing file that cannot be read is never overwritten,
// and the run goes on with the values it has. One start of a SettingsStore
// (settings_store.h), which also keeps the policy for later saves.
LoadResult loadSettings(MeterState& s, SettingsOps& ops, std::string_view decimalSeparator,
                        const std::filesystem::path& file = kSettingsFileName);

// Applies the values of a file's contents (the reader proper, without file access).
// A UTF-8 byte-order mark at the start is skipped. Returns the position (1 to 9) of
// the first value that could not be read or was refused, 0 when every value there
// was read: values missing after the end of the text keep theirs and are no damage;
// `firstMissing`, when given, is set to the first of them (0 for none).
int applySettingsText(MeterState& s, SettingsOps& ops, std::string_view decimalSeparator,
                      std::string_view contents, int* firstMissing = nullptr);

// The nine lines of a kind, each ended by CR LF. `current` is the window position
// for the exit kind.
std::string settingsText(SettingsKind kind, const MeterState& s, WindowPos current = {});

// Replaces the whole file with the nine lines through replaceFile (atomic_file.h):
// atomically where it can, so that the previous file stays as it was if anything
// fails, else in place (`inPlace`). No policy of its own; the program saves
// through a SettingsStore.
SaveResult writeSettings(SettingsKind kind, const MeterState& s, WindowPos current = {},
                         const std::filesystem::path& file = kSettingsFileName);

} // namespace kilopix
