#pragma once
// Reading what the compositor said: sway's replies over its IPC, Hyprland's over
// its request socket, labwc's rc.xml from the first place labwc looks. Anything
// unreadable reads as nothing (the previous reading, or libinput's defaults,
// stays).

#include "libinput_source/compositor_config.h"
#include "libinput_source/output_layout.h"
#include "libinput_source/sway_connection.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kilopix::libinput_source {

// What one re-read may hold the caller's thread waiting for the compositor: its
// answers are waited for this long in all, not each. A compositor too busy to
// answer in time is asked again on a later motion.
inline constexpr std::chrono::milliseconds kRereadBudget{30};

// What one reading found: what it leaves empty stays as it was.
struct CompositorReading {
    std::optional<AccelConfig> accel;   // every device is set up again with this
    std::optional<OutputLayout> layout; // the compositor's own, in place of the screens the toolkit knows
};

// The layout is nothing also when sway has no active output.
using SwayReading = CompositorReading;
SwayReading readSway(sway::Connection& connection, std::chrono::milliseconds budget = kRereadBudget);

// Hyprland's request socket: the first of hyprland::socketCandidates that is a
// socket of this user in a folder no one else can write (isOwnSocketPath), or
// nothing (also for a signature that names no plain folder).
std::optional<std::string> findHyprlandSocket(std::string_view runtimeDir, std::string_view signature);

// The layout is nothing also when Hyprland has no enabled monitor.
using HyprlandReading = CompositorReading;
// One request after another within the budget; once it has passed, none more.
HyprlandReading readHyprland(const std::string& socketPath, std::chrono::milliseconds budget = kRereadBudget);

// rc.xml beyond this is no configuration.
inline constexpr std::uintmax_t kMaxRcBytes = 1u << 20;

struct RcFile {
    std::string path;
    std::int64_t stamp = 0; // modification time in nanoseconds, with the size mixed in
    friend bool operator==(const RcFile&, const RcFile&) = default;
};
// The rc.xml labwc reads (the first of labwc::rcCandidates that exists), or nothing.
std::optional<RcFile> findRc(std::string_view xdgConfigHome, std::string_view home,
                             std::string_view xdgConfigDirs);
std::optional<labwc::Settings> readRc(const std::string& path);

// wayfire.ini beyond this is no configuration.
inline constexpr std::size_t kMaxWayfireIniBytes = 1u << 20;
// The wayfire.ini wayfire reads (the first of wayfire::iniCandidates that exists), or nothing.
std::optional<RcFile> findWayfireIni(std::string_view configFile, std::string_view xdgConfigHome,
                                     std::string_view home);
// Nothing unless the file is a regular one of the user's (or root's) that no one
// else may write, within kMaxWayfireIniBytes.
std::optional<wayfire::Settings> readWayfireIni(const std::string& path);

// Re-reading while the pointer moves, at most every `periodMs`.
class RereadPacer {
public:
    explicit RereadPacer(std::int64_t periodMs) : periodMs_(periodMs) {}
    // True when a motion at `nowMs` should look again.
    bool due(std::int64_t nowMs)
    {
        if (last_ && nowMs - *last_ < periodMs_ && nowMs >= *last_)
            return false;
        last_ = nowMs;
        return true;
    }

private:
    std::int64_t periodMs_;
    std::optional<std::int64_t> last_;
};

// How long to wait before asking a compositor again that did not answer (busy,
// or not yet up): soon at first, since the pointer is followed by guesswork
// meanwhile, then less and less often, never more than every `maxMs`.
class RetryDelay {
public:
    RetryDelay(std::int64_t firstMs, std::int64_t maxMs) : firstMs_(firstMs), maxMs_(maxMs), nextMs_(firstMs)
    {
    }
    std::int64_t next()
    {
        const std::int64_t d = nextMs_;
        nextMs_ = nextMs_ > maxMs_ / 2 ? maxMs_ : nextMs_ * 2;
        return d;
    }
    void reset() { nextMs_ = firstMs_; }

private:
    std::int64_t firstMs_;
    std::int64_t maxMs_;
    std::int64_t nextMs_;
};

} // namespace kilopix::libinput_source
