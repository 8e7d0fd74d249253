#pragma once
// Each compositor's reader of its settings, one file each, that
// makeCompositorSettings chooses from; and what the readers of a settings file
// share (settings_file.cpp).

#include "libinput_source/compositor_reading.h"
#include "libinput_source/compositor_settings.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kilopix::libinput_source {

std::unique_ptr<CompositorSettings> swaySettings(Environment env, Log log);
std::unique_ptr<CompositorSettings> hyprlandSettings(Environment env, Log log);
std::unique_ptr<CompositorSettings> labwcSettings(Environment env, Log log);
std::unique_ptr<CompositorSettings> wayfireSettings(Environment env, Log log);

// The layout of a compositor's list of outputs: nothing for no list, or one
// with no output in it.
inline std::optional<OutputLayout> layoutOf(std::optional<std::vector<Output>> outputs, PlacementRules rules)
{
    if (!outputs || outputs->empty())
        return std::nullopt;
    return OutputLayout(std::move(*outputs), rules);
}

// A compositor that is asked (sway, Hyprland): the session's variables, the
// log, and whether its last reading gave the settings and the layout both. One
// that did not may have been too busy to answer, and is asked again; the log is
// told once, where that starts.
class AskedCompositor : public CompositorSettings {
public:
    // `compositor` and its word for the outputs, as the log names them.
    AskedCompositor(Environment env, Log log, std::string_view compositor, std::string_view outputs)
        : env_(std::move(env)), log_(std::move(log)), compositor_(compositor), outputs_(outputs)
    {
    }
    bool unanswered() const override { return stale_; }

protected:
    void took(const CompositorReading& r)
    {
        const bool whole = r.accel && r.layout;
        if (!whole && !stale_)
            log_(std::string(compositor_) + " did not say its "
                 + std::string(r.accel ? outputs_ : std::string_view("input settings")) + "; asked again");
        stale_ = !whole;
    }
    // Nothing more is asked.
    void forget() { stale_ = false; }

    Environment env_;
    Log log_;

private:
    std::string_view compositor_;
    std::string_view outputs_;
    bool stale_ = false; // the last reading lacked something
};

// A compositor whose settings are in a file it never says it changed: where
// the file is, what it says (libinput's defaults where it cannot be read), and
// how the compositor places the screens.
struct SettingsFile {
    std::function<std::optional<RcFile>(const Environment&)> find;
    std::function<AccelConfig(const std::string& path)> read;
    std::function<PlacementRules(const Environment&)> screenRules;
};
// Looks for the file on each reading, while the pointer moves, and reads it
// again where it is another file or has changed; no file is libinput's defaults.
std::unique_ptr<CompositorSettings> fileSettings(Environment env, SettingsFile file);

// The first of `paths` that exists (with `regularOnly`, the first regular
// file), with its stamp; or nothing.
std::optional<RcFile> firstFile(const std::vector<std::string>& paths, bool regularOnly);

// A compositor's settings file, whole, or nothing: opened without blocking, so
// that a FIFO put in the file's place cannot hold the bar; only a regular file of
// this user's or root's that no one else may write is this session's
// configuration; and never more than `maxBytes`, however it grows while read.
std::optional<std::string> readOwnConfig(const std::string& path, std::size_t maxBytes);

} // namespace kilopix::libinput_source
