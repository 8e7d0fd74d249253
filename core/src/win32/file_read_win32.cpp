// Reading a small file on Windows, through the sharing violations of scanners and indexers.
#include "kilopix/file_read.h"

#include "error_text.h"
#include "file_read_steps.h"
#include "win32_error_text.h"
#include "win32_handle.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace kilopix {

using namespace detail; // the steps both systems share

namespace {

bool isTransientWin32(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION
           || error == ERROR_TOO_MANY_OPEN_FILES;
}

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
            return unreadable(fault ? errnoText("cannot open", fault) : lastErrorText("cannot open"));
        pauseBefore(attempt);
    }
    const Handle handle(h);
    if (GetFileType(h) != FILE_TYPE_DISK)
        return unreadable(kNotAFile);

    LARGE_INTEGER size{};
    FileRead r;
    r.bytes.resize(firstRoom(
        GetFileSizeEx(h, &size) && size.QuadPart > 0 ? static_cast<std::uintmax_t>(size.QuadPart) : 0,
        maxBytes));
    std::size_t got = 0;
    int transientFaults = 0;
    while (got < maxBytes) {
        if (got == r.bytes.size())
            r.bytes.resize(moreRoom(r.bytes.size(), maxBytes));
        const int fault = injected(faults.read);
        if (fault != 0) {
            if (!isTransient(fault) || ++transientFaults == kTransientAttempts)
                return unreadable(errnoText("cannot read", fault));
            continue;
        }
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(r.bytes.size() - got, 1 << 20));
        if (!ReadFile(h, r.bytes.data() + got, want, &n, nullptr))
            return unreadable(lastErrorText("cannot read"));
        if (n == 0)
            break;
        got += n;
    }
    r.bytes.resize(got);
    r.status = ReadStatus::Read;
    return r;
}

} // namespace kilopix
