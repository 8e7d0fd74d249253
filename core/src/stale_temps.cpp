#include "stale_temps.h"

#include "link_resolve.h"

#include <cerrno>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>

#ifdef _WIN32
#include "windows_api.h"
#else
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kilopix::detail {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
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
#else
std::uint64_t ownProcessId() { return static_cast<std::uint64_t>(::getpid()); }

bool processRuns(std::uint64_t pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

bool mayBeOurs(const fs::path& p, std::uintmax_t maxBytes)
{
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
           && static_cast<std::uintmax_t>(st.st_size) <= maxBytes;
}
#endif

template <typename Char>
bool isDigit(Char c)
{
    return c >= Char('0') && c <= Char('9');
}

// Decimal digits from `i` without a leading zero (but "0" itself), at most `limit`.
template <typename String>
std::optional<std::uint64_t> number(const String& s, std::size_t& i, std::uint64_t limit)
{
    using Char = typename String::value_type;
    const std::size_t start = i;
    std::uint64_t v = 0;
    while (i < s.size() && isDigit(s[i])) {
        if (i - start == 19)
            return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(s[i++] - Char('0'));
    }
    if (i == start || (s[start] == Char('0') && i - start > 1) || v > limit)
        return std::nullopt;
    return v;
}

} // namespace

fs::path tempPath(const fs::path& target, std::uint32_t n)
{
    std::string suffix = "."; // appended piece by piece: GCC 12 warns of "." + text
    suffix += std::to_string(ownProcessId());
    suffix += '.';
    suffix += std::to_string(n);
    suffix += ".tmp";
    fs::path tmp = target;
    tmp += suffix;
    return tmp;
}

std::uint64_t maxProcessId()
{
#ifdef _WIN32
    return std::numeric_limits<DWORD>::max();
#else
    std::uint64_t max = 0;
    std::ifstream in("/proc/sys/kernel/pid_max");
    if (in >> max && max > 0)
        return max;
    return std::uint64_t{1} << 22; // Linux's own limit (PID_MAX_LIMIT)
#endif
}

std::optional<std::uint64_t> tempWriter(const fs::path::string_type& name, const fs::path::string_type& base,
                                        std::uint64_t maxPid)
{
    using Char = fs::path::value_type;
    if (name.size() <= base.size() + 1 || name.compare(0, base.size(), base) != 0
        || name[base.size()] != Char('.'))
        return std::nullopt;
    std::size_t i = base.size() + 1;
    const std::optional<std::uint64_t> pid = number(name, i, maxPid);
    if (!pid || *pid == 0 || i >= name.size() || name[i++] != Char('.'))
        return std::nullopt;
    if (!number(name, i, std::numeric_limits<std::uint32_t>::max()))
        return std::nullopt;
    if (name.compare(i, fs::path::string_type::npos, fs::path(".tmp").native()) != 0)
        return std::nullopt;
    return pid;
}

void removeStaleTemps(const fs::path& real, std::uintmax_t maxBytes)
{
    const fs::path::string_type base = real.filename().native();
    const std::uint64_t maxPid = maxProcessId();
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(real), ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<std::uint64_t> writer = tempWriter(it->path().filename().native(), base, maxPid);
        if (!writer || (*writer != ownProcessId() && processRuns(*writer)))
            continue;
        if (mayBeOurs(it->path(), maxBytes)) {
            std::error_code removeError;
            fs::remove(it->path(), removeError);
        }
    }
}

} // namespace kilopix::detail
