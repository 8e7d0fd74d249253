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
// file, through a bind mount, a link or a hard link too.
//
// On Linux and other POSIX systems: an advisory lock (flock) on a file in the
// user's private runtime folder ($XDG_RUNTIME_DIR: a folder of this user that no
// one else may enter), "kilopix-dir-<device>-<inode>.lock" after the folder the
// file is in, and, when the file has more than one hard link, also
// "kilopix-file-<device>-<inode>.lock" after the file itself. Only this user can
// make or lock files there, so another user can never keep Kilopix from starting;
// a killed run's lock goes with its process, and a lock file left behind blocks
// nothing. Nothing is put into the settings file's folder.
//
// On Windows: named mutexes "Local\kilopix-dir-<volume serial>-<file index>" (and
// "-file-" for a file with more than one hard link), of the same identities.
class InstanceLock {
public:
    enum class State {
        Held,          // this process holds the lock
        HeldElsewhere, // another run of this user writes the same file
        Unavailable,   // the lock could not be taken; the run goes on without one
    };

    // `settingsFile` as the run names it (relative to the working folder or not);
    // `runtimeFolder` the user's private runtime folder, empty when there is none
    // (no lock then). Windows needs no folder.
    static InstanceLock acquire(const std::filesystem::path& settingsFile,
                                const std::filesystem::path& runtimeFolder);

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
        std::intptr_t handle = -1;  // locked descriptor or mutex handle; -1 for none
        std::filesystem::path file; // the lock file, removed on release (POSIX)
    };

    explicit InstanceLock(State state, std::string error = {});
    void release();

    State state_;
    std::array<Hold, 2> holds_{}; // the folder's and, for a hard-linked file, the file's
    std::string error_;
};

} // namespace kilopix
