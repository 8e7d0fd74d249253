// Keeping a damaged settings file's copy on POSIX systems, with its owner and bits.
#include "damaged_copy.h"

#include "error_text.h"
#include "posix_fd.h"

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kilopix::detail {

namespace fs = std::filesystem;

namespace {

// An older copy of ours: a regular file (not a link) of this user that may be written.
bool replaceable(const fs::path& p)
{
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
           && (st.st_mode & S_IWUSR) && ::access(p.c_str(), W_OK) == 0;
}

// A new file at `p` and nothing else: no link followed, no file opened that was there.
int createAt(const fs::path& p)
{
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    const int fd = ::open(p.c_str(), flags, 0600); // private until it has the original's bits
    if (fd >= 0 || errno != EEXIST || !replaceable(p) || ::unlink(p.c_str()) != 0)
        return fd;
    return ::open(p.c_str(), flags, 0600);
}

std::string copyInto(int from, Descriptor& to, const struct stat& original)
{
    // Owner and group first: a change of owner may clear the set-id bits.
    if (original.st_uid != ::geteuid() || original.st_gid != ::getegid()) {
        // Only root may give a file away; any other user's copy stays theirs.
        (void)::fchown(to.get(), original.st_uid, original.st_gid);
    }
    if (::fchmod(to.get(), original.st_mode & 0777) != 0)
        return errnoText("cannot set the copy's permissions", errno);
    std::vector<char> buffer(kCopyChunk);
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(from, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errnoText("cannot read the damaged file", errno);
        if (n == 0)
            break;
        if (!writeAllAt(to.get(), buffer.data(), static_cast<std::size_t>(n), at))
            return errnoText("cannot write the copy", errno);
        at += n;
    }
    if (::fsync(to.get()) != 0)
        return errnoText("cannot flush the copy to disk", errno);
    if (!to.close())
        return errnoText("cannot close the copy", errno);
    return {};
}

} // namespace

KeptCopy keepCopy(const fs::path& source, const fs::path& base)
{
    Descriptor from(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (from.get() < 0) {
        if (errno == ENOENT)
            return {};
        return {{}, errnoText("cannot open the damaged file", errno)};
    }
    struct stat st {};
    if (::fstat(from.get(), &st) != 0)
        return {{}, errnoText("cannot look at the damaged file", errno)};
    if (!S_ISREG(st.st_mode))
        return {{}, "not a regular file"};
    std::string lastError = "no free name for the copy";
    for (int i = 0; i < kDamagedCopyNames; ++i) {
        const fs::path p = copyName(base, i);
        Descriptor to(createAt(p));
        if (to.get() < 0) {
            lastError = errnoText("cannot create the copy", errno);
            continue;
        }
        const std::string err = copyInto(from.get(), to, st);
        if (err.empty())
            return {p, {}};
        ::unlink(p.c_str()); // a part of the file is no copy of it
        return {{}, err};
    }
    return {{}, lastError};
}

} // namespace kilopix::detail
