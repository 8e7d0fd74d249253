#include "kilopix/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kilopix {

namespace {

std::atomic<unsigned> tempCounter{0};

std::filesystem::path tempPathFor(const std::filesystem::path& target, unsigned long pid)
{
    std::string suffix = ".";
    suffix += std::to_string(pid);
    suffix += '.';
    suffix += std::to_string(tempCounter++);
    suffix += ".tmp";
    std::filesystem::path tmp = target;
    tmp += suffix;
    return tmp;
}

} // namespace

#ifdef _WIN32

namespace {
// The system's message for the last error, in UTF-8 like every other text of ours
// (FormatMessageA would give the ANSI code page, e.g. Windows-1250 on a Czech system).
std::string lastErrorText(const char* what)
{
    const DWORD code = GetLastError();
    std::string msg = std::string(what) + ": ";
    wchar_t wide[256] = {};
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                   wide, static_cast<DWORD>(std::size(wide)), nullptr);
    char utf8[768];
    const int len = n == 0 ? 0
                           : WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(n), utf8,
                                                 static_cast<int>(sizeof utf8), nullptr, nullptr);
    if (len > 0)
        msg.append(utf8, static_cast<std::size_t>(len));
    else
        msg += "error " + std::to_string(code);
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == '\r' || msg.back() == ' ' || msg.back() == '.'))
        msg.pop_back();
    return msg;
}

// A virus scanner or the search indexer opens a file just written for a moment and
// makes the rename fail; a short wait usually sees it through. A lasting lock (an
// editor) still fails after about a tenth of a second, and the old file stays.
bool moveOver(const std::filesystem::path& from, const std::filesystem::path& to)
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
} // namespace

std::string replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes)
{
    const DWORD attrs = GetFileAttributesW(target.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY))
        return "a directory of that name is in the way";
    // A read-only settings file is the user's way of saying "keep it".
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY))
        return "the file is read-only";

    const std::filesystem::path tmp = tempPathFor(target, GetCurrentProcessId());
    HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return lastErrorText("cannot create a temporary file");
    std::string err;
    DWORD written = 0;
    // Raw bytes: the CR LF pairs are in `bytes` already, nothing translates them.
    if (!WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) || written != bytes.size())
        err = lastErrorText("cannot write");
    else if (!FlushFileBuffers(h))
        err = lastErrorText("cannot flush");
    CloseHandle(h);
    if (err.empty() && !moveOver(tmp, target))
        err = lastErrorText("cannot replace the file");
    if (!err.empty())
        DeleteFileW(tmp.c_str());
    return err;
}

#else

namespace {
std::string errnoText(const char* what, int e)
{
    return std::string(what) + ": " + std::strerror(e);
}

bool writeAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}
} // namespace

std::string replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes)
{
    // A settings file the user made read-only is kept, as an in-place write would.
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0)
        return errnoText("the file is not writable", errno);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return "a directory of that name is in the way";

    const std::filesystem::path tmp = tempPathFor(target, static_cast<unsigned long>(::getpid()));
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errnoText("cannot create a temporary file", errno);
    std::string err;
    if (!writeAll(fd, bytes))
        err = errnoText("cannot write", errno);
    else if (::fsync(fd) != 0)
        err = errnoText("cannot flush to disk", errno);
    if (::close(fd) != 0 && err.empty())
        err = errnoText("cannot close", errno);
    if (err.empty() && ::rename(tmp.c_str(), target.c_str()) != 0)
        err = errnoText("cannot replace the file", errno);
    if (!err.empty()) {
        ::unlink(tmp.c_str());
        return err;
    }
    // Make the rename itself durable.
    std::filesystem::path dir = target.parent_path();
    if (dir.empty())
        dir = ".";
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {};
}

#endif

} // namespace kilopix
