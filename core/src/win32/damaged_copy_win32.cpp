// Keeping a damaged settings file's copy on Windows.
#include "damaged_copy.h"

#include "win32_error_text.h"
#include "win32_handle.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kilopix::detail {

namespace fs = std::filesystem;

namespace {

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
    std::vector<char> buffer(kCopyChunk);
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
        const fs::path p = copyName(base, i);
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

} // namespace kilopix::detail
