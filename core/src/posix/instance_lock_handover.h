#pragma once
// What the one-run lock asks of the saves on POSIX systems: the lock is on the
// settings file itself, so a save that renames a new file over it must lock the
// new file before it takes the name.

#include <filesystem>
#include <sys/stat.h>

namespace kilopix::detail {

// The new file `newFd` (open for writing) about to be renamed over `real`; `old`
// is the file there now, nullptr when there is none. When this process holds the
// lock on that file, the new one is locked too, from before the rename on.
class LockHandover {
public:
    LockHandover(const std::filesystem::path& real, const struct stat* old, int newFd);
    LockHandover(const LockHandover&) = delete;
    LockHandover& operator=(const LockHandover&) = delete;
    ~LockHandover();

    // After the rename: the held lock moves to the new file, or stays where it was.
    void finish(bool renamed);

private:
    int heldFd_ = -1; // the lock's descriptor, kept under its number
    int newFd_ = -1;  // the new file, locked
};

} // namespace kilopix::detail
