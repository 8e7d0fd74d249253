#pragma once
// One run per settings file: two runs that write the same file would overwrite
// each other's total.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace kilopix {

// Held while the object lives, and released by the system when the process ends
// in any way. It is taken on the identity of the file the saves really write
// (after symbolic links are followed, as the writer follows them), never on a
// spelling of its path: two runs conflict exactly when they would write the same
// file, through a bind mount, a link, a hard link made at any time, from another
// mount namespace or as another user who may write it.
//
// On Linux and other POSIX systems: a write lock (an open file description's
// lock, flock where there is none) on the settings file itself, made empty when
// there is none yet; a save that renames a new file over it locks the new file
// first. Taking a write lock needs the file open for writing, so no one who may
// not write the file can hold it against us; a read lock of another program only
// keeps the lock from being taken, and the run says so. A file this run may not
// write, or that is no regular file, needs no lock: none of its saves goes through.
// Nothing else is made, and no runtime folder is needed.
//
// On Windows: named mutexes "Local\kilopix-dir-<volume serial>-<file index>" (and
// "-file-" for a file with more than one hard link), of the same identities.
class InstanceLock {
public:
    enum class State {
        Held,          // this process holds the lock
        HeldElsewhere, // another run of this user writes the same file
        Unavailable,   // the lock could not be taken; the run goes on and says so
    };

    // `settingsFile` as the run names it (relative to the working folder or not).
    static InstanceLock acquire(const std::filesystem::path& settingsFile);

    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    bool heldElsewhere() const { return state_ == State::HeldElsewhere; }
    // Why the lock is unavailable; empty otherwise.
    const std::string& error() const { return error_; }

    // "kilopix-<kind>-<device>-<inode>" in hexadecimal, the name of one identity.
    static std::string nameFor(const char* kind, std::uint64_t device, std::uint64_t inode);

private:
    struct Hold {
        std::intptr_t handle = -1; // locked descriptor or mutex handle; -1 for none
    };

    explicit InstanceLock(State state, std::string error = {});
    void release();

    State state_;
    // POSIX: the settings file's; Windows: the folder's and, for a hard-linked file, the file's.
    std::array<Hold, 2> holds_{};
    std::string error_;
};

} // namespace kilopix
