#include "kilopix/atomic_file.h"

#include "error_text.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kilopix {

namespace fs = std::filesystem;

namespace {

std::atomic<unsigned> tempCounter{0};

// A name taken by a leftover file is passed over; this many are tried.
constexpr int kTempNameAttempts = 100;
// Links followed before giving up, as the system's own limit.
constexpr int kMaxLinks = 40;

fs::path tempPathFor(const fs::path& target, unsigned long pid)
{
    std::string suffix = ".";
    suffix += std::to_string(pid);
    suffix += '.';
    suffix += std::to_string(tempCounter++);
    suffix += ".tmp";
    fs::path tmp = target;
    tmp += suffix;
    return tmp;
}

// The process id in a name of our temporary pattern "<base>.<pid>.<n>.tmp".
std::optional<unsigned long> tempOwner(const fs::path::string_type& name, const fs::path::string_type& base)
{
    using Char = fs::path::value_type;
    if (name.size() <= base.size() + 1 || name.compare(0, base.size(), base) != 0
        || name[base.size()] != Char('.'))
        return std::nullopt;
    std::size_t i = base.size() + 1;
    auto digits = [&](unsigned long long* value) {
        const std::size_t start = i;
        unsigned long long v = 0;
        while (i < name.size() && name[i] >= Char('0') && name[i] <= Char('9') && i - start < 19)
            v = v * 10 + static_cast<unsigned long long>(name[i++] - Char('0'));
        if (value)
            *value = v;
        return i > start;
    };
    unsigned long long pid = 0;
    if (!digits(&pid) || i >= name.size() || name[i++] != Char('.') || !digits(nullptr))
        return std::nullopt;
    const fs::path::string_type tail = fs::path(".tmp").native();
    if (name.compare(i, fs::path::string_type::npos, tail) != 0)
        return std::nullopt;
    return static_cast<unsigned long>(pid);
}

// The file a chain of symbolic links ends at; `target` itself when it is no link.
// A relative link is taken from the folder of the link.
bool resolveLinks(const fs::path& target, fs::path& real, std::string& error)
{
    fs::path p = target;
    for (int i = 0; i < kMaxLinks; ++i) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) {
            real = p;
            return true;
        }
        const fs::path link = fs::read_symlink(p, ec);
        if (ec) {
            error = "cannot read the symbolic link: " + ec.message();
            return false;
        }
        p = link.is_absolute() ? link : p.parent_path() / link;
    }
    error = "too many levels of symbolic links";
    return false;
}

fs::path folderOf(const fs::path& file)
{
    fs::path dir = file.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

bool processRuns(unsigned long pid);
unsigned long ownProcessId();

// A temporary file of ours whose writer is gone: killed between creating it and
// the rename. One with our own id is from an earlier process (ids are reused),
// since this process writes one file at a time.
void removeStaleTemps(const fs::path& real)
{
    const fs::path::string_type base = real.filename().native();
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(real), ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<unsigned long> owner = tempOwner(it->path().filename().native(), base);
        if (!owner || (*owner != ownProcessId() && processRuns(*owner)))
            continue;
        std::error_code typeError;
        if (fs::is_regular_file(fs::symlink_status(it->path(), typeError))) {
            std::error_code removeError;
            fs::remove(it->path(), removeError);
        }
    }
}

} // namespace

#ifdef _WIN32

namespace {

using detail::lastErrorText;

unsigned long ownProcessId() { return GetCurrentProcessId(); }

bool processRuns(unsigned long pid)
{
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!h)
        return GetLastError() != ERROR_INVALID_PARAMETER; // access denied: it runs
    DWORD code = 0;
    const bool runs = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return runs;
}

// A virus scanner or the search indexer opens a file just written for a moment and
// makes the rename fail; a short wait usually sees it through. A lasting lock (an
// editor) still fails after about a tenth of a second, and the old file stays.
bool moveOver(const fs::path& from, const fs::path& to)
{
    constexpr int kAttempts = 6;
    for (int i = 0;; ++i) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD e = GetLastError();
        if (i + 1 == kAttempts || (e != ERROR_SHARING_VIOLATION && e != ERROR_ACCESS_DENIED))
            return false;
        Sleep(20);
        SetLastError(e);
    }
}

// Raw bytes: the CR LF pairs are in `bytes` already, nothing translates them.
std::string writeAndFlush(HANDLE h, std::string_view bytes)
{
    DWORD written = 0;
    if (!WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)
        || written != bytes.size())
        return lastErrorText("cannot write");
    if (!SetEndOfFile(h))
        return lastErrorText("cannot set the file's length");
    if (!FlushFileBuffers(h))
        return lastErrorText("cannot flush");
    return {};
}

std::string writeInPlace(const fs::path& real, std::string_view bytes)
{
    HANDLE h = CreateFileW(real.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return lastErrorText("cannot open the file for writing");
    const std::string err = writeAndFlush(h, bytes);
    CloseHandle(h);
    return err;
}

DWORD linkCount(const fs::path& real)
{
    HANDLE h = CreateFileW(real.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 1;
    BY_HANDLE_FILE_INFORMATION info{};
    const DWORD links = GetFileInformationByHandle(h, &info) ? info.nNumberOfLinks : 1;
    CloseHandle(h);
    return links;
}

} // namespace

std::string replaceFileAtomically(const fs::path& target, std::string_view bytes)
{
    fs::path real;
    std::string err;
    if (!resolveLinks(target, real, err))
        return err;
    const DWORD attrs = GetFileAttributesW(real.c_str());
    const bool exists = attrs != INVALID_FILE_ATTRIBUTES;
    if (exists && (attrs & FILE_ATTRIBUTE_DIRECTORY))
        return "a directory of that name is in the way";
    // A read-only settings file is the user's way of saying "keep it".
    if (exists && (attrs & FILE_ATTRIBUTE_READONLY))
        return "the file is read-only";
    if (exists && linkCount(real) > 1)
        return writeInPlace(real, bytes);

    removeStaleTemps(real);
    fs::path tmp;
    HANDLE h = INVALID_HANDLE_VALUE;
    DWORD createError = 0;
    for (int i = 0; i < kTempNameAttempts && h == INVALID_HANDLE_VALUE; ++i) {
        tmp = tempPathFor(real, GetCurrentProcessId());
        h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        createError = GetLastError();
        if (h == INVALID_HANDLE_VALUE && createError != ERROR_FILE_EXISTS
            && createError != ERROR_ALREADY_EXISTS)
            break;
    }
    if (h == INVALID_HANDLE_VALUE) {
        // A folder the user may not create files in, with a settings file they may write.
        if (exists && createError == ERROR_ACCESS_DENIED)
            return writeInPlace(real, bytes);
        SetLastError(createError);
        return lastErrorText("cannot create a temporary file");
    }
    err = writeAndFlush(h, bytes);
    CloseHandle(h);
    if (err.empty() && !moveOver(tmp, real))
        err = lastErrorText("cannot replace the file");
    if (!err.empty())
        DeleteFileW(tmp.c_str());
    return err;
}

#else

namespace {

using detail::errnoText;

unsigned long ownProcessId() { return static_cast<unsigned long>(::getpid()); }

bool processRuns(unsigned long pid)
{
    if (pid == 0 || pid > static_cast<unsigned long>(INT32_MAX))
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool writeAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    off_t at = 0;
    while (left > 0) {
        const ssize_t n = ::pwrite(fd, p, left, at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        at += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, so that a failing close can be reported.
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Every name of the file sees the new contents. The new bytes go over the old ones
// before the file is cut to their length: an interrupted write leaves the new
// total in line 1 rather than an empty file.
std::string writeInPlace(const fs::path& real, std::string_view bytes)
{
    Descriptor fd(::open(real.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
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

void syncFolder(const fs::path& dir)
{
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

} // namespace

std::string replaceFileAtomically(const fs::path& target, std::string_view bytes)
{
    fs::path real;
    std::string err;
    if (!resolveLinks(target, real, err))
        return err;
    struct stat st {};
    const bool exists = ::stat(real.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        return errnoText("cannot look at the file", errno);
    if (exists) {
        if (S_ISDIR(st.st_mode))
            return "a directory of that name is in the way";
        if (!S_ISREG(st.st_mode))
            return "not a regular file";
        // A settings file the user made read-only is kept, as an in-place write would.
        if (::access(real.c_str(), W_OK) != 0)
            return errnoText("the file is not writable", errno);
        if (st.st_nlink > 1)
            return writeInPlace(real, bytes);
    }

    removeStaleTemps(real);
    fs::path tmp;
    int fdValue = -1;
    int openError = 0;
    for (int i = 0; i < kTempNameAttempts && fdValue < 0; ++i) {
        tmp = tempPathFor(real, ownProcessId());
        // Private until it has the old file's bits.
        fdValue = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
        openError = errno;
        if (fdValue < 0 && openError != EEXIST)
            break;
    }
    if (fdValue < 0) {
        // A folder the user may not create files in, with a settings file they may write.
        if (exists && (openError == EACCES || openError == EPERM))
            return writeInPlace(real, bytes);
        return errnoText("cannot create a temporary file", openError);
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
    if (!fd.close() && err.empty())
        err = errnoText("cannot close", errno);
    if (err.empty() && ::rename(tmp.c_str(), real.c_str()) != 0)
        err = errnoText("cannot replace the file", errno);
    if (!err.empty()) {
        ::unlink(tmp.c_str());
        return err;
    }
    syncFolder(folderOf(real)); // makes the rename itself durable
    return {};
}

#endif

} // namespace kilopix
