// Saving a file on POSIX systems: a new file beside it renamed over it, or a write in place.
#include "kilopix/atomic_file.h"

#include "error_text.h"
#include "instance_lock_handover.h"
#include "link_resolve.h"
#include "posix_fd.h"
#include "stale_temps.h"

#include "kilopix/settings_file.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace kilopix {

namespace fs = std::filesystem;

namespace {

using detail::Descriptor;
using detail::errnoText;

bool writeAll(int fd, std::string_view bytes)
{
    return detail::writeAllAt(fd, bytes.data(), bytes.size(), 0);
}

// Every name of the file sees the new contents. The new bytes go over the old ones
// before the file is cut to their length: an interrupted write leaves the new
// total in line 1 rather than an empty file.
std::string writeOver(int fdValue, std::string_view bytes)
{
    Descriptor fd(fdValue);
    if (fd.get() < 0)
        return errnoText("cannot open the file for writing", errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return "not a regular file";
    if (!writeAll(fd.get(), bytes))
        return errnoText("cannot write", errno);
    if (::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0)
        return errnoText("cannot set the file's length", errno);
    if (::fsync(fd.get()) != 0)
        return errnoText("cannot flush to disk", errno);
    if (!fd.close())
        return errnoText("cannot close", errno);
    return {};
}

// `extraFlags` O_CREAT | O_EXCL makes a missing file at its own name.
FileWrite writeInPlace(const fs::path& real, std::string_view bytes, int extraFlags = 0)
{
    const int fd = ::open(real.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extraFlags, 0666);
    if (fd < 0)
        return {errnoText("cannot open the file for writing", errno), false};
    return {writeOver(fd, bytes), true};
}

void syncFolder(const fs::path& dir)
{
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

} // namespace

FileWrite replaceFile(const fs::path& target, std::string_view bytes)
{
    fs::path real;
    std::string err;
    if (!detail::resolveLinks(target, real, err))
        return {err};
    struct stat st {};
    const bool exists = ::stat(real.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        return {errnoText("cannot look at the file", errno)};
    if (exists) {
        if (S_ISDIR(st.st_mode))
            return {"a directory of that name is in the way"};
        if (!S_ISREG(st.st_mode))
            return {"not a regular file"};
        // A settings file the user made read-only is kept, as an in-place write would.
        if (::access(real.c_str(), W_OK) != 0)
            return {errnoText("the file is not writable", errno)};
        if (st.st_nlink > 1)
            return writeInPlace(real, bytes);
    }

    detail::removeStaleTemps(real, kLongestSettingsText);
    fs::path tmp;
    int fdValue = -1;
    int openError = 0;
    for (std::uint32_t i = 0; i < detail::kTempNameAttempts && fdValue < 0; ++i) {
        tmp = detail::tempPath(real, i);
        // Private until it has the old file's bits.
        fdValue = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
        openError = errno;
        if (fdValue < 0 && openError != EEXIST)
            break;
    }
    if (fdValue < 0) {
        // Every temporary name in use: the file itself is still there to write.
        if (openError == EEXIST)
            return writeInPlace(real, bytes, exists ? 0 : O_CREAT | O_EXCL | O_NOFOLLOW);
        // A folder the user may not create files in, with a settings file they may write.
        if (exists && (openError == EACCES || openError == EPERM))
            return writeInPlace(real, bytes);
        return {errnoText("cannot create a temporary file", openError)};
    }
    Descriptor fd(fdValue);
    if (exists) {
        // Owner and group first: a change of owner may clear the set-id bits.
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid())
            && ::fchown(fd.get(), st.st_uid, st.st_gid) != 0) {
            // Not ours to give away: the new file stays ours, as any file we create.
        }
        if (::fchmod(fd.get(), st.st_mode & 07777) != 0)
            err = errnoText("cannot set the permissions", errno);
    }
    if (err.empty() && !writeAll(fd.get(), bytes))
        err = errnoText("cannot write", errno);
    else if (err.empty() && ::fsync(fd.get()) != 0)
        err = errnoText("cannot flush to disk", errno);
    // The one-run lock is on the file: the new one is locked before it has the name.
    detail::LockHandover handover(real, exists ? &st : nullptr, fd.get());
    if (!fd.close() && err.empty())
        err = errnoText("cannot close", errno);
    if (err.empty() && ::rename(tmp.c_str(), real.c_str()) != 0)
        err = errnoText("cannot replace the file", errno);
    handover.finish(err.empty());
    if (!err.empty()) {
        ::unlink(tmp.c_str());
        return {err};
    }
    syncFolder(detail::folderOf(real)); // makes the rename itself durable
    return {};
}

} // namespace kilopix
