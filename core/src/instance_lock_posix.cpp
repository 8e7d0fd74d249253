// One run per settings file on POSIX systems: a locked file per folder (and per shared file)
// in the private runtime folder.
#include "kilopix/instance_lock.h"

#include "error_text.h"
#include "instance_lock_parts.h"
#include "link_resolve.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kilopix {

namespace fs = std::filesystem;

using namespace detail; // the parts both systems share

namespace {

// A folder of this user that no one else may enter or write: files in it are ours.
std::string privateFolderProblem(const fs::path& folder)
{
    if (folder.empty())
        return "no private runtime folder (XDG_RUNTIME_DIR is not set)";
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
        return errnoText("cannot look at the runtime folder", errno);
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return "the runtime folder " + folder.string() + " is not a private folder of this user";
    return {};
}

// An exclusive lock on `file`, made if missing. The file must still be the one
// locked afterwards: a run that ends removes its lock file, and one that opened
// the old file just before is then holding a lock nobody else sees.
Take takeLockFile(const fs::path& file, std::intptr_t& handle, std::string& error)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0) {
            error = errnoText("cannot open the lock file", errno);
            return Take::Failed;
        }
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::geteuid()) {
            ::close(fd);
            error = "the lock file " + file.string() + " is not a file of this user";
            return Take::Failed;
        }
        int rc;
        do
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const int e = errno;
            ::close(fd);
            if (e == EWOULDBLOCK)
                return Take::Busy;
            error = errnoText("cannot lock the lock file", e);
            return Take::Failed;
        }
        struct stat named {};
        if (::stat(file.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            handle = fd;
            return Take::Taken;
        }
        ::close(fd); // removed or replaced meanwhile: take the one there now
    }
    error = "the lock file keeps changing";
    return Take::Failed;
}

Identity identityOf(const struct stat& st)
{
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

} // namespace

InstanceLock InstanceLock::acquire(const fs::path& settingsFile, const fs::path& runtimeFolder)
{
    fs::path real;
    std::string error;
    if (!resolveLinks(settingsFile, real, error))
        return InstanceLock(State::Unavailable, error);
    struct stat st {};
    if (::stat(folderOf(real).c_str(), &st) != 0)
        return InstanceLock(State::Unavailable,
                            errnoText("cannot look at the settings file's folder", errno));
    Identities ids;
    ids.folder = identityOf(st);
    if (::stat(real.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1) {
        ids.fileShared = true;
        ids.file = identityOf(st);
    }
    if (const std::string problem = privateFolderProblem(runtimeFolder); !problem.empty())
        return InstanceLock(State::Unavailable, problem);

    InstanceLock lock(State::Held);
    lock.holds_[0].file = runtimeFolder / (nameFor("dir", ids.folder.device, ids.folder.inode) + ".lock");
    Take taken = takeLockFile(lock.holds_[0].file, lock.holds_[0].handle, error);
    if (taken == Take::Taken && ids.fileShared) {
        lock.holds_[1].file = runtimeFolder / (nameFor("file", ids.file.device, ids.file.inode) + ".lock");
        taken = takeLockFile(lock.holds_[1].file, lock.holds_[1].handle, error);
    }
    if (taken == Take::Busy)
        return InstanceLock(State::HeldElsewhere);
    if (taken == Take::Failed)
        return InstanceLock(State::Unavailable, error);
    return lock;
}

void InstanceLock::release()
{
    for (Hold& h : holds_) {
        if (h.handle != kNoHandle) {
            // Removed while still locked, so no run can lock it after we are gone.
            ::unlink(h.file.c_str());
            ::close(static_cast<int>(h.handle));
        }
        h = {};
    }
}

} // namespace kilopix
