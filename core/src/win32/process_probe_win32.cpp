#include "process_probe.h"

#include "stale_temps.h"
#include "windows_api.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <system_error>

namespace kilopix::detail {

namespace fs = std::filesystem;

std::uint64_t ownProcessId() { return GetCurrentProcessId(); }

bool processRuns(std::uint64_t pid)
{
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!h)
        return GetLastError() != ERROR_INVALID_PARAMETER; // access denied: it runs
    DWORD code = 0;
    const bool runs = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return runs;
}

// Windows has no owner check that means the same; the name, the kind and the size do.
bool mayBeOurs(const fs::path& p, std::uintmax_t maxBytes)
{
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(p, ec);
    if (ec || !fs::is_regular_file(st))
        return false;
    const std::uintmax_t size = fs::file_size(p, ec);
    return !ec && size <= maxBytes;
}

std::uint64_t maxProcessId() { return std::numeric_limits<DWORD>::max(); }

} // namespace kilopix::detail
