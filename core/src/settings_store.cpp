#include "kilopix/settings_store.h"

#include "kilopix/atomic_file.h"

#include "damaged_copy.h"
#include "instance_lock_parts.h"

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <utility>

namespace kilopix {

namespace {
// Longer files are read up to this size; the nine lines need a few dozen bytes.
constexpr std::size_t kMaxRead = 1 << 20;
} // namespace

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path SettingsStore::damagedCopyPath() const
{
    std::filesystem::path copy = file_;
    copy += kDamagedSuffix;
    return copy;
}

LoadResult SettingsStore::load(MeterState& s, SettingsOps& ops, std::string_view decimalSeparator)
{
    LoadResult result;
    FileRead read = readSmallFile(file_, kMaxRead, faults_);
    // The file the one-run lock had to make to have something to lock is as missing.
    const bool missing =
        read.status == ReadStatus::Missing
        || (read.status == ReadStatus::Read && read.bytes.empty() && detail::lockMadeFile(file_));
    if (missing) {
        result.firstRunWrite = save(SettingsKind::FirstRun, s);
        result.createdDefaults = result.firstRunWrite.ok;
        if (result.createdDefaults)
            read = readSmallFile(file_, kMaxRead, faults_);
    }

    switch (read.status) {
    case ReadStatus::Read: result.fileRead = true; break;
    case ReadStatus::Unreadable:
        result.error = read.error;
        health_ = FileHealth::Unreadable;
        break;
    case ReadStatus::Missing: result.error = result.firstRunWrite.error; break;
    }

    // With nothing read every step still runs with the values the run has.
    int firstMissing = 0;
    int firstUnread = applySettingsText(s, ops, decimalSeparator, read.bytes, &firstMissing);
    // Values past what was read of a longer file are not missing but unread.
    if (firstUnread == 0 && read.bytes.size() >= kMaxRead)
        firstUnread = firstMissing;
    if (read.status == ReadStatus::Read) {
        health_ = firstUnread == 0 ? FileHealth::Complete : FileHealth::Damaged;
        result.firstUnreadValue = firstUnread;
    }
    result.health = missing ? FileHealth::Missing : health_;
    return result;
}

SaveResult SettingsStore::save(SettingsKind kind, const MeterState& s, WindowPos current)
{
    SaveResult r;
    if (health_ == FileHealth::Unreadable) {
        r.ok = false;
        r.refused = true;
        r.error = "the file could not be read at start and is kept as it was";
        return r;
    }
    if (health_ == FileHealth::Damaged && !keptAside_) {
        // The whole file as it is now, not what the start read of it (at most kMaxRead).
        const detail::KeptCopy copy = detail::keepCopy(file_, damagedCopyPath());
        if (!copy.ok()) {
            r.ok = false;
            r.refused = true;
            r.keepAsideFailed = true;
            r.error = "the damaged file cannot be kept as " + damagedCopyPath().filename().string() + " ("
                      + copy.error + "), so it stays";
            return r;
        }
        keptAside_ = true;
        r.keptAside = copy.path;
    }
    const FileWrite w = replaceFile(file_, settingsText(kind, s, current));
    r.error = w.error;
    r.inPlace = w.inPlace;
    r.ok = r.error.empty();
    if (r.ok)
        health_ = FileHealth::Complete;
    return r;
}

LoadResult loadSettings(MeterState& s, SettingsOps& ops, std::string_view decimalSeparator,
                        const std::filesystem::path& file)
{
    SettingsStore store(file);
    return store.load(s, ops, decimalSeparator);
}

} // namespace kilopix
