#pragma once
// One run per working folder: two runs in the same folder would overwrite each
// other's total in the settings file.

#include <cstdint>
#include <filesystem>
#include <string>

namespace kilopix {

// Held while the object lives, and released by the system when the process ends
// in any way. No file is left behind: on Linux it is a Unix socket in the abstract
// namespace, "\0kilopix-<hash>"; on Windows a named mutex "Local\kilopix-<hash>";
// the hash is of the folder's canonical path, so every name of one folder (through
// symbolic links, "..", a relative path) gives the same lock. Elsewhere no lock is
// taken (Unavailable).
class InstanceLock {
public:
    enum class State {
        Held,          // this process holds the lock
        HeldElsewhere, // another run of the folder holds it
        Unavailable,   // the lock could not be set up; the run goes on without one
    };

    static InstanceLock acquire(const std::filesystem::path& folder);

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

    // "kilopix-<16 hex digits>" for a folder's canonical path (as the system spells it).
    static std::string nameFor(const std::filesystem::path& canonicalFolder);

private:
    InstanceLock(State state, std::intptr_t handle, std::string error);
    void release();

    State state_;
    std::intptr_t handle_; // socket descriptor or mutex handle; -1 for none
    std::string error_;
};

} // namespace kilopix
