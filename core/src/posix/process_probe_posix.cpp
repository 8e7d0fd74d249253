#include "process_probe.h"

#include "stale_temps.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kilopix::detail {

namespace fs = std::filesystem;

std::uint64_t ownProcessId() { return static_cast<std::uint64_t>(::getpid()); }

bool processRuns(std::uint64_t pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

bool mayBeOurs(const fs::path& p, std::uintmax_t maxBytes)
{
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
           && static_cast<std::uintmax_t>(st.st_size) <= maxBytes;
}

std::uint64_t maxProcessId()
{
    std::uint64_t max = 0;
    std::ifstream in("/proc/sys/kernel/pid_max");
    if (in >> max && max > 0)
        return max;
    return std::uint64_t{1} << 22; // Linux's own limit (PID_MAX_LIMIT)
}

} // namespace kilopix::detail
