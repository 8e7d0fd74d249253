// One run per settings file on POSIX systems: a write lock on the settings file itself.
#include "kilopix/instance_lock.h"

#include "error_text.h"
#include "instance_lock_handover.h"
#include "instance_lock_parts.h"
#include "link_resolve.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kilopix {

namespace fs = std::filesystem;

using namespace detail; // the parts both systems share

namespace {

// The files this process holds locks on, for the saves that replace them.
struct HeldFile {
    int fd;
    fs::path real;
    bool made; // the lock made it, empty, since there was no file
};
std::mutex heldMutex;
std::vector<HeldFile> heldFiles;

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A write lock needs the file open for writing, so only those who may write the
// file can take it or hold it against us; a lock of one open file description
// (not of the process), so that reading the file through another descriptor
// leaves it in place.
Take lockWrite(int fd, std::string& error)
{
#ifdef F_OFD_SETLK
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET; // from the start to beyond any end
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0)
        return Take::Taken;
    const int e = errno;
    if (e != EAGAIN && e != EACCES) {
        error = errnoText("cannot lock the settings file", e);
        return Take::Failed;
    }
    // Kilopix only ever write-locks: a read lock is a reader's, not a second run.
    struct flock other {};
    other.l_type = F_WRLCK;
    other.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_GETLK, &other) == 0 && other.l_type == F_RDLCK) {
        error = "another program holds a read lock on the settings file";
        return Take::Failed;
    }
    return Take::Busy;
#else
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return Take::Taken;
    if (errno == EWOULDBLOCK)
        return Take::Busy;
    error = errnoText("cannot lock the settings file", errno);
    return Take::Failed;
#endif
}

// Errors that mean this run may not write the file at all, so no save of it can
// overwrite another run's.
bool mayNotWrite(int e) { return e == EACCES || e == EPERM || e == EROFS; }

} // namespace

InstanceLock InstanceLock::acquire(const fs::path& settingsFile)
{
    std::string error;
    for (int attempt = 0; attempt < 5; ++attempt) {
        fs::path real;
        if (!resolveLinks(settingsFile, real, error))
            return InstanceLock(State::Unavailable, error);
        struct stat named {};
        bool made = false;
        bool creating = false;
        int fd = -1;
        if (::stat(real.c_str(), &named) == 0) {
            // A folder, FIFO or device is never written, and never opened for writing.
            if (!S_ISREG(named.st_mode))
                return InstanceLock(State::Held);
            fd = ::open(real.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        } else if (errno == ENOENT) {
            // Nothing to lock yet: the lock makes the file, which the start then fills.
            creating = true;
            fd = ::open(real.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
            made = fd >= 0;
        } else {
            return InstanceLock(State::Unavailable, errnoText("cannot look at the settings file", errno));
        }
        if (fd < 0) {
            const int e = errno;
            if ((e == ENOENT && !creating) || e == EEXIST || e == ELOOP)
                continue; // removed, made or made a link meanwhile: look again
            if (mayNotWrite(e))
                return InstanceLock(State::Held); // nothing of ours can reach the file
            return InstanceLock(State::Unavailable, errnoText("cannot open the settings file", e));
        }
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            return InstanceLock(State::Held);
        }
        const Take taken = lockWrite(fd, error);
        if (taken != Take::Taken) {
            ::close(fd);
            return taken == Take::Busy ? InstanceLock(State::HeldElsewhere)
                                       : InstanceLock(State::Unavailable, error);
        }
        // Still the file of that name: a save of another run may have replaced the
        // one opened just before it was locked.
        if (::stat(real.c_str(), &named) != 0 || !sameFile(named, held)) {
            ::close(fd);
            continue;
        }
        InstanceLock lock(State::Held);
        lock.holds_[0].handle = fd;
        const std::lock_guard guard(heldMutex);
        heldFiles.push_back({fd, real, made});
        return lock;
    }
    return InstanceLock(State::Unavailable, "the settings file keeps changing");
}

void InstanceLock::release()
{
    for (Hold& h : holds_) {
        if (h.handle != kNoHandle) {
            const int fd = static_cast<int>(h.handle);
            {
                const std::lock_guard guard(heldMutex);
                std::erase_if(heldFiles, [fd](const HeldFile& f) { return f.fd == fd; });
            }
            ::close(fd);
        }
        h = {};
    }
}

namespace detail {

LockHandover::LockHandover(const fs::path& real, const struct stat* old, int newFd)
{
    const std::lock_guard guard(heldMutex);
    for (const HeldFile& f : heldFiles) {
        struct stat held {};
        if (::fstat(f.fd, &held) != 0)
            continue;
        // The locked file, or, when the name has none, the file the lock was taken for.
        if (old ? sameFile(*old, held) : f.real == real) {
            heldFd_ = f.fd;
            break;
        }
    }
    if (heldFd_ < 0)
        return;
    newFd_ = ::fcntl(newFd, F_DUPFD_CLOEXEC, 0);
    std::string error;
    if (newFd_ >= 0 && lockWrite(newFd_, error) != Take::Taken) {
        // A new private file nobody else has opened: this does not happen. The save
        // goes on, since the total matters more than the lock.
        ::close(newFd_);
        newFd_ = -1;
    }
}

LockHandover::~LockHandover() { finish(false); }

void LockHandover::finish(bool renamed)
{
    if (newFd_ < 0)
        return;
    // Under the same number, so the lock's owner keeps its descriptor; the old
    // file's lock goes with its last descriptor.
    if (renamed) {
        const std::lock_guard guard(heldMutex);
        if (::dup2(newFd_, heldFd_) >= 0) {
            ::fcntl(heldFd_, F_SETFD, FD_CLOEXEC);
            for (HeldFile& f : heldFiles)
                if (f.fd == heldFd_)
                    f.made = false;
        }
    }
    ::close(newFd_);
    newFd_ = -1;
}

bool lockMadeFile(const fs::path& file)
{
    fs::path real;
    std::string error;
    if (!resolveLinks(file, real, error))
        return false;
    struct stat named {};
    if (::stat(real.c_str(), &named) != 0 || named.st_size != 0)
        return false;
    const std::lock_guard guard(heldMutex);
    return std::any_of(heldFiles.begin(), heldFiles.end(), [&](const HeldFile& f) {
        struct stat held {};
        return f.made && ::fstat(f.fd, &held) == 0 && sameFile(held, named);
    });
}

} // namespace detail

} // namespace kilopix
