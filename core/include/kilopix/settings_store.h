#pragma once
// The settings file of one run: what the start found in it decides what the saves
// of the run may do, so that no fault of the file loses the user's total.

#include "kilopix/file_read.h"
#include "kilopix/meter_state.h"
#include "kilopix/settings_file.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace kilopix {

// One per run, created before the start reads the file.
//  - A missing file is created with the defaults.
//  - A file that is there but cannot be read (no right to, an I/O error, not a
//    regular file) is never written during the run: every save is refused.
//  - A damaged file (FileHealth::Damaged) is copied whole to "<file>.damaged"
//    before the first save goes over it, replacing an older copy of this user;
//    where that name is taken by anything else (a link, a folder, a read-only or
//    another user's file) the next free "<file>.damaged.1" ... is used. When no
//    copy can be made, the save is refused too, so the damaged file stays the one copy.
class SettingsStore {
public:
    explicit SettingsStore(std::filesystem::path file = kSettingsFileName);

    // The start: reads the file (creating it first when missing) and applies its
    // values through `ops`, as loadSettings describes.
    LoadResult load(MeterState& s, SettingsOps& ops, std::string_view decimalSeparator);

    // A save of the given kind, within the policy above.
    SaveResult save(SettingsKind kind, const MeterState& s, WindowPos current = {});

    // What the start found; Complete after any save that succeeded.
    FileHealth health() const { return health_; }

    const std::filesystem::path& file() const { return file_; }
    std::filesystem::path damagedCopyPath() const;

    // For tests: faults put in the way of the start's reading.
    void setReadFaults(ReadFaults faults) { faults_ = std::move(faults); }

private:
    std::filesystem::path file_;
    FileHealth health_ = FileHealth::Missing;
    bool keptAside_ = false;
    ReadFaults faults_;
};

} // namespace kilopix
