#include "damaged_copy.h"

#include "error_text.h"
#include "posix_file.h"

#include <cerrno>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include "windows_api.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kilopix::detail {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunk = 64 * 1024;

fs::path candidate(const fs::path& base, int i)
{
    fs::path p = base;
    if (i > 0) {
        std::string suffix = "."; // appended piece by piece: GCC 12 warns of "." + text
        suffix += std::to_string(i);
        p += suffix;
    }
    return p;
}

#ifdef _WIN32

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }
    void reset()
    {
        if (h_ != INVALID_HANDLE_VALUE)
            CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE h_;
};

// An older copy: a plain file, no folder, link or read-only file.
bool replaceable(const fs::path& p)
{
    const DWORD attrs = GetFileAttributesW(p.c_str());
    return attrs != INVALID_FILE_ATTRIBUTES
           && !(attrs & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY));
}

// A new file at `p` and nothing else: CREATE_NEW opens nothing that was there.
HANDLE createAt(const fs::path& p)
{
    HANDLE h = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD e = GetLastError();
    if (h != INVALID_HANDLE_VALUE || (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS) || !replaceable(p)
        || !DeleteFileW(p.c_str())) {
        SetLastError(e);
        return h;
    }
    return CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string copyInto(HANDLE from, HANDLE to)
{
    std::vector<char> buffer(kChunk);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
            return lastErrorText("cannot read the damaged file");
        if (got == 0)
            break;
        DWORD written = 0;
        if (!WriteFile(to, buffer.data(), got, &written, nullptr) || written != got)
            return lastErrorText("cannot write the copy");
    }
    if (!FlushFileBuffers(to))
        return lastErrorText("cannot flush the copy");
    return {};
}

} // namespace

KeptCopy keepCopy(const fs::path& source, const fs::path& base)
{
    Handle from(CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (from.get() == INVALID_HANDLE_VALUE) {
        const DWORD e = GetLastError();
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND)
            return {};
        return {{}, lastErrorText("cannot open the damaged file")};
    }
    std::string lastError = "no free name for the copy";
    for (int i = 0; i < kDamagedCopyNames; ++i) {
        const fs::path p = candidate(base, i);
        Handle to(createAt(p));
        if (to.get() == INVALID_HANDLE_VALUE) {
            lastError = lastErrorText("cannot create the copy");
            continue;
        }
        lastError = copyInto(from.get(), to.get());
        if (lastError.empty())
            return {p, {}};
        to.reset();
        DeleteFileW(p.c_str()); // a part of the file is no copy of it
        break;
    }
    return {{}, lastError};
}

#else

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
    std::vector<char> buffer(kChunk);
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
        const fs::path p = candidate(base, i);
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

#endif

} // namespace kilopix::detail
