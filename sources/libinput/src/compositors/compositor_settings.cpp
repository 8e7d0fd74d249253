#include "libinput_source/compositor_settings.h"

#include "compositors/settings_readers.h"

#include <memory>
#include <utility>

namespace kilopix::libinput_source {

namespace {

// niri, COSMIC and the rest: nothing Kilopix can read, so libinput's defaults.
class NothingSaid final : public CompositorSettings {
public:
    CompositorReading read() override { return {}; }
    bool readWhileMoving() const override { return false; }
};

} // namespace

std::unique_ptr<CompositorSettings> makeCompositorSettings(Compositor compositor, Environment env, Log log)
{
    switch (compositor) {
    case Compositor::Sway: return swaySettings(std::move(env), std::move(log));
    case Compositor::Hyprland: return hyprlandSettings(std::move(env), std::move(log));
    case Compositor::Labwc: return labwcSettings(std::move(env), std::move(log));
    case Compositor::Wayfire: return wayfireSettings(std::move(env), std::move(log));
    case Compositor::Other:
    case Compositor::KWin:
    case Compositor::GnomeShell: break;
    }
    return std::make_unique<NothingSaid>();
}

} // namespace kilopix::libinput_source
