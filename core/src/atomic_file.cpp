#include "kilopix/atomic_file.h"

#include "error_text.h"
#include "link_resolve.h"
#include "posix_file.h"
#include "stale_temps.h"

#include "kilopix/settings_file.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>

#ifdef _WIN32
#include "windows_api.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kilopix {

namespace fs = std::filesystem;

namespace {

using detail::folderOf;
using detail::removeStaleTemps;
using detail::resolveLinks;
using detail::tempPath;

// A name taken by a leftover file is passed over; this many are tried.
constexpr std::uint32_t kTempNameAttempts = 100;

} // namespace

std::string replaceFileAtomically(const fs::path& target, std::string_view bytes)
{
    return replaceFile(target, bytes).error;
}

#ifdef _WIN32

namespace {

using detail::lastErrorText;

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

// `disposition` OPEN_EXISTING writes over the file, CREATE_NEW makes a missing one.
FileWrite writeInPlace(const fs::path& real, std::string_view bytes, DWORD disposition = OPEN_EXISTING)
{
    HANDLE h = CreateFileW(real.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {lastErrorText("cannot open the file for writing"), false};
    const std::string err = writeAndFlush(h, bytes);
    CloseHandle(h);
    return {err, true};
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

FileWrite replaceFile(const fs::path& target, std::string_view bytes)
{
    fs::path real;
    std::string err;
    if (!resolveLinks(target, real, err))
        return {err};
    const DWORD attrs = GetFileAttributesW(real.c_str());
    const bool exists = attrs != INVALID_FILE_ATTRIBUTES;
    if (exists && (attrs & FILE_ATTRIBUTE_DIRECTORY))
        return {"a directory of that name is in the way"};
    // A read-only settings file is the user's way of saying "keep it".
    if (exists && (attrs & FILE_ATTRIBUTE_READONLY))
        return {"the file is read-only"};
    if (exists && linkCount(real) > 1)
        return writeInPlace(real, bytes);

    removeStaleTemps(real, kLongestSettingsText);
    fs::path tmp;
    HANDLE h = INVALID_HANDLE_VALUE;
    DWORD createError = 0;
    for (std::uint32_t i = 0; i < kTempNameAttempts && h == INVALID_HANDLE_VALUE; ++i) {
        tmp = tempPath(real, i);
        h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        createError = GetLastError();
        if (h == INVALID_HANDLE_VALUE && createError != ERROR_FILE_EXISTS
            && createError != ERROR_ALREADY_EXISTS)
            break;
    }
    if (h == INVALID_HANDLE_VALUE) {
        const bool namesTaken = createError == ERROR_FILE_EXISTS || createError == ERROR_ALREADY_EXISTS;
        // Every temporary name in use: the file itself is still there to write.
        if (namesTaken)
            return writeInPlace(real, bytes, exists ? OPEN_EXISTING : CREATE_NEW);
        // A folder the user may not create files in, with a settings file they may write.
        if (exists && createError == ERROR_ACCESS_DENIED)
            return writeInPlace(real, bytes);
        SetLastError(createError);
        return {lastErrorText("cannot create a temporary file")};
    }
    err = writeAndFlush(h, bytes);
    CloseHandle(h);
    if (err.empty() && !moveOver(tmp, real))
        err = lastErrorText("cannot replace the file");
    if (!err.empty())
        DeleteFileW(tmp.c_str());
    return {err};
}

#else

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
    if (!resolveLinks(target, real, err))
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

    removeStaleTemps(real, kLongestSettingsText);
    fs::path tmp;
    int fdValue = -1;
    int openError = 0;
    for (std::uint32_t i = 0; i < kTempNameAttempts && fdValue < 0; ++i) {
        tmp = tempPath(real, i);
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
    if (!fd.close() && err.empty())
        err = errnoText("cannot close", errno);
    if (err.empty() && ::rename(tmp.c_str(), real.c_str()) != 0)
        err = errnoText("cannot replace the file", errno);
    if (!err.empty()) {
        ::unlink(tmp.c_str());
        return {err};
    }
    syncFolder(folderOf(real)); // makes the rename itself durable
    return {};
}

#endif

} // namespace kilopix
