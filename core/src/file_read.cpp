#include "kilopix/file_read.h"

#include "error_text.h"
#include "posix_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#ifdef _WIN32
#include "windows_api.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kilopix {

namespace {

using detail::errnoText;

bool isTransient(int error)
{
    return error == EINTR || error == EMFILE || error == ENFILE || error == EAGAIN;
}

// 5, 10, 20, 40 ms: under a tenth of a second in all.
void pauseBefore(int attempt) { std::this_thread::sleep_for(std::chrono::milliseconds(5 << attempt)); }

int injected(const std::function<int()>& fault) { return fault ? fault() : 0; }

FileRead unreadable(std::string why)
{
    FileRead r;
    r.status = ReadStatus::Unreadable;
    r.error = std::move(why);
    return r;
}

const char* const kNotAFile = "not a regular file";
const char* const kDirectory = "a directory of that name is in the way";

} // namespace

#ifdef _WIN32

namespace {

bool isTransientWin32(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION
           || error == ERROR_TOO_MANY_OPEN_FILES;
}

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle()
    {
        if (h_ != INVALID_HANDLE_VALUE)
            CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

} // namespace

FileRead readSmallFile(const std::filesystem::path& file, std::size_t maxBytes, const ReadFaults& faults)
{
    const DWORD attrs = GetFileAttributesW(file.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) {
        const DWORD e = GetLastError();
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND)
            return {};
    } else if (attrs & FILE_ATTRIBUTE_DIRECTORY) {
        return unreadable(kDirectory);
    }

    HANDLE h = INVALID_HANDLE_VALUE;
    for (int attempt = 0;; ++attempt) {
        const int fault = injected(faults.open);
        bool transient = false;
        if (fault == 0) {
            h = CreateFileW(file.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
            if (h != INVALID_HANDLE_VALUE)
                break;
            const DWORD e = GetLastError();
            if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND)
                return {};
            transient = isTransientWin32(e);
        } else {
            transient = isTransient(fault);
        }
        if (!transient || attempt + 1 == kTransientAttempts)
            return unreadable(fault ? errnoText("cannot open", fault) : detail::lastErrorText("cannot open"));
        pauseBefore(attempt);
    }
    const Handle handle(h);
    if (GetFileType(h) != FILE_TYPE_DISK)
        return unreadable(kNotAFile);

    FileRead r;
    r.bytes.resize(maxBytes);
    std::size_t got = 0;
    int transientFaults = 0;
    while (got < maxBytes) {
        const int fault = injected(faults.read);
        if (fault != 0) {
            if (!isTransient(fault) || ++transientFaults == kTransientAttempts)
                return unreadable(errnoText("cannot read", fault));
            continue;
        }
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(maxBytes - got, 1 << 20));
        if (!ReadFile(h, r.bytes.data() + got, want, &n, nullptr))
            return unreadable(detail::lastErrorText("cannot read"));
        if (n == 0)
            break;
        got += n;
    }
    r.bytes.resize(got);
    r.status = ReadStatus::Read;
    return r;
}

#else

using detail::Descriptor;

FileRead readSmallFile(const std::filesystem::path& file, std::size_t maxBytes, const ReadFaults& faults)
{
    // A look first: a FIFO would block an open for reading until a writer came.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        const int e = errno;
        if (e == ENOENT)
            return {};
        return unreadable(errnoText("cannot look at the file", e));
    }
    if (S_ISDIR(st.st_mode))
        return unreadable(kDirectory);
    if (!S_ISREG(st.st_mode))
        return unreadable(kNotAFile);

    int fd = -1;
    for (int attempt = 0;; ++attempt) {
        int e = injected(faults.open);
        if (e == 0) {
            // Non-blocking all the same: the name may have changed to a FIFO since the look.
            fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd >= 0)
                break;
            e = errno;
            if (e == ENOENT)
                return {};
        }
        if (!isTransient(e) || attempt + 1 == kTransientAttempts)
            return unreadable(errnoText("cannot open", e));
        pauseBefore(attempt);
    }
    const Descriptor descriptor(fd);
    if (::fstat(fd, &st) != 0)
        return unreadable(errnoText("cannot look at the file", errno));
    if (!S_ISREG(st.st_mode))
        return unreadable(kNotAFile);

    FileRead r;
    r.bytes.resize(maxBytes);
    std::size_t got = 0;
    int transientFaults = 0;
    while (got < maxBytes) {
        int e = injected(faults.read);
        if (e == 0) {
            const ssize_t n = ::read(fd, r.bytes.data() + got, maxBytes - got);
            if (n == 0)
                break;
            if (n > 0) {
                got += static_cast<std::size_t>(n);
                continue;
            }
            e = errno;
        }
        if (!isTransient(e) || ++transientFaults == kTransientAttempts)
            return unreadable(errnoText("cannot read", e));
    }
    r.bytes.resize(got);
    r.status = ReadStatus::Read;
    return r;
}

#endif

} // namespace kilopix
