#include "compositors/settings_readers.h"

#include "libinput_source/hyprland_connection.h"
#include "libinput_source/hyprland_ipc.h"

#include "shared/unix_socket.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kilopix::libinput_source {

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
        r.layout = layoutOf(hyprland::parseMonitors(*monitors), PlacementRules::Wlroots018);
    return r;
}

namespace {

// Hyprland's request socket, found once: Hyprland says nothing when its
// settings or monitors change, so it is asked again while the pointer moves
// and when a screen comes or goes.
class HyprlandSettings final : public AskedCompositor {
public:
    using AskedCompositor::AskedCompositor;

    CompositorReading read() override
    {
        if (!looked_) {
            looked_ = true;
            socket_ = findHyprlandSocket(env_("XDG_RUNTIME_DIR"), env_("HYPRLAND_INSTANCE_SIGNATURE"));
            if (!socket_)
                log_("no Hyprland request socket of this user for this session; libinput's defaults apply");
        }
        if (!socket_)
            return {};
        HyprlandReading r = readHyprland(*socket_);
        took(r);
        // The same monitors again are no new layout: the pointer's path goes on.
        if (r.layout && outputs_ == r.layout->outputs())
            r.layout.reset();
        else if (r.layout)
            outputs_ = r.layout->outputs();
        return r;
    }

    bool readWhileMoving() const override { return socket_.has_value(); }
    bool readOnScreenChange() const override { return socket_.has_value(); }

private:
    bool looked_ = false;
    std::optional<std::string> socket_;
    std::optional<std::vector<Output>> outputs_; // the monitors of the last layout handed on
};

} // namespace

std::unique_ptr<CompositorSettings> hyprlandSettings(Environment env, Log log)
{
    return std::make_unique<HyprlandSettings>(std::move(env), std::move(log), "Hyprland", "monitors");
}

} // namespace kilopix::libinput_source
