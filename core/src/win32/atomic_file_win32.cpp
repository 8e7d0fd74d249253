// Saving a file on Windows: a new file beside it moved over it, or a write in place.
#include "kilopix/atomic_file.h"

#include "link_resolve.h"
#include "stale_temps.h"
#include "win32_error_text.h"
#include "win32_handle.h"

#include "kilopix/settings_file.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kilopix {

namespace fs = std::filesystem;

namespace {

using detail::Handle;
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
    const Handle h(CreateFileW(real.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid())
        return {lastErrorText("cannot open the file for writing"), false};
    return {writeAndFlush(h.get(), bytes), true};
}

DWORD linkCount(const fs::path& real)
{
    const Handle h(CreateFileW(real.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.valid())
        return 1;
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(h.get(), &info) ? info.nNumberOfLinks : 1;
}

} // namespace

FileWrite replaceFile(const fs::path& target, std::string_view bytes)
{
    fs::path real;
    std::string err;
    if (!detail::resolveLinks(target, real, err))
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

    detail::removeStaleTemps(real, kLongestSettingsText);
    fs::path tmp;
    HANDLE h = INVALID_HANDLE_VALUE;
    DWORD createError = 0;
    for (std::uint32_t i = 0; i < detail::kTempNameAttempts && h == INVALID_HANDLE_VALUE; ++i) {
        tmp = detail::tempPath(real, i);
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

} // namespace kilopix
