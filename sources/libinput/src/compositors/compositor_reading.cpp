#include "libinput_source/compositor_reading.h"

#include "libinput_source/hyprland_connection.h"
#include "libinput_source/hyprland_ipc.h"
#include "libinput_source/sway_ipc_frame.h"

#include "shared/unix_socket.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <ios>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kilopix::libinput_source {

SwayReading readSway(sway::Connection& connection, std::chrono::milliseconds budget)
{
    const auto end = SocketClock::now() + budget;
    SwayReading r;
    if (const auto inputs = connection.ask(sway::kGetInputs, end))
        if (auto parsed = sway::parseInputs(*inputs))
            r.accel = AccelConfig::fromSway(std::move(*parsed));
    PlacementRules rules = PlacementRules::Wlroots015;
    if (const auto version = connection.ask(sway::kGetVersion, end))
        rules = sway::placementRules(*version).value_or(rules);
    if (const auto outputs = connection.ask(sway::kGetOutputs, end))
        if (auto parsed = sway::parseOutputs(*outputs); parsed && !parsed->empty())
            r.layout = OutputLayout(std::move(*parsed), rules);
    return r;
}

std::optional<std::string> findHyprlandSocket(std::string_view runtimeDir, std::string_view signature)
{
    for (std::string& path : hyprland::socketCandidates(runtimeDir, signature)) {
        if (isOwnSocketPath(path))
            return std::move(path);
    }
    return std::nullopt;
}

HyprlandReading readHyprland(const std::string& socketPath, std::chrono::milliseconds budget)
{
    const auto end = SocketClock::now() + budget;
    HyprlandReading r;
    const auto profile = hyprland::request(socketPath, hyprland::kAccelProfileRequest, end);
    const auto sensitivity = hyprland::request(socketPath, hyprland::kSensitivityRequest, end);
    const auto force = hyprland::request(socketPath, hyprland::kForceNoAccelRequest, end);
    if (profile && sensitivity && force)
        if (const auto settings = hyprland::accelSettings(*profile, *sensitivity, *force))
            r.accel = AccelConfig::fromHyprland(*settings);
    // Hyprland's boxes stop a run past the far edge a hair inside it (hyprutils'
    // closest point), the closest of the rules to wlroots 0.18's 1/65536.
    if (const auto monitors = hyprland::request(socketPath, hyprland::kMonitorsRequest, end))
        if (auto parsed = hyprland::parseMonitors(*monitors); parsed && !parsed->empty())
            r.layout = OutputLayout(std::move(*parsed), PlacementRules::Wlroots018);
    return r;
}

namespace {

// What tells a changed settings file from the one read before: its time of last
// change and its size.
std::int64_t stampOf(const struct stat& st)
{
    return (static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec)
           ^ (static_cast<std::int64_t>(st.st_size) << 1);
}

} // namespace

std::optional<RcFile> findRc(std::string_view xdgConfigHome, std::string_view home,
                             std::string_view xdgConfigDirs)
{
    for (const std::string& path : labwc::rcCandidates(xdgConfigHome, home, xdgConfigDirs)) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        return RcFile{path, stampOf(st)};
    }
    return std::nullopt;
}

namespace {

// A compositor's settings file, whole, or nothing: opened without blocking, so
// that a FIFO put in the file's place cannot hold the bar; only a regular file of
// this user's or root's that no one else may write is this session's
// configuration; and never more than `maxBytes`, however it grows while read.
std::optional<std::string> readOwnConfig(const std::string& path, std::size_t maxBytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    const bool usable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
                        && (st.st_uid == ::geteuid() || st.st_uid == 0) && (st.st_mode & S_IWOTH) == 0
                        && static_cast<std::uintmax_t>(st.st_size) <= maxBytes;
    std::string text;
    bool whole = false;
    if (usable) {
        text.resize(maxBytes + 1);
        std::size_t got = 0;
        for (;;) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                whole = n == 0;
                break;
            }
            got += static_cast<std::size_t>(n);
            if (got == text.size())
                break; // grown past the bound since fstat
        }
        text.resize(got);
        whole = whole && got <= maxBytes;
    }
    ::close(fd);
    if (!whole)
        return std::nullopt;
    return text;
}

} // namespace

std::optional<labwc::Settings> readRc(const std::string& path)
{
    const auto text = readOwnConfig(path, static_cast<std::size_t>(kMaxRcBytes));
    return text ? labwc::parseRc(*text) : std::nullopt;
}

std::optional<RcFile> findWayfireIni(std::string_view configFile, std::string_view xdgConfigHome,
                                     std::string_view home)
{
    for (const std::string& path : wayfire::iniCandidates(configFile, xdgConfigHome, home)) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            continue;
        // wayfire takes the first that exists, whatever it is.
        return RcFile{path, stampOf(st)};
    }
    return std::nullopt;
}

std::optional<wayfire::Settings> readWayfireIni(const std::string& path)
{
    const auto text = readOwnConfig(path, kMaxWayfireIniBytes);
    if (!text)
        return std::nullopt;
    return wayfire::parseIni(*text);
}

} // namespace kilopix::libinput_source
