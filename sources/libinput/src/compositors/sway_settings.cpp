#include "compositors/settings_readers.h"

#include "libinput_source/sway_connection.h"
#include "libinput_source/sway_ipc.h"
#include "libinput_source/sway_ipc_frame.h"

#include "shared/unix_socket.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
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
        r.layout = layoutOf(sway::parseOutputs(*outputs), rules);
    return r;
}

namespace {

// sway's IPC socket (SWAYSOCK): its settings and outputs are asked for, and its
// events say when they changed. A socket that cannot be used is tried again on
// each reading; once sway closes the event connection, nothing more is asked.
class SwaySettings final : public AskedCompositor {
public:
    using AskedCompositor::AskedCompositor;

    CompositorReading read() override
    {
        if (!connection_ && !ended_)
            open();
        if (!connection_)
            return {};
        SwayReading r = readSway(*connection_);
        took(r);
        return r;
    }

    bool readWhileMoving() const override { return unanswered(); }
    bool unanswered() const override { return AskedCompositor::unanswered() || unreached_; }
    int changesFd() const override { return connection_ ? connection_->eventFd() : -1; }

    Changes readChanges() override
    {
        if (!connection_)
            return Changes::Nothing;
        const auto wake = connection_->readEvents();
        if (wake == sway::Connection::Wake::Closed) {
            log_("sway's IPC connection closed; its settings are no longer followed");
            connection_.reset();
            ended_ = true;
            forget();
            return Changes::Ended;
        }
        return wake == sway::Connection::Wake::Changed ? Changes::Changed : Changes::Nothing;
    }

private:
    void open()
    {
        connection_ =
            sway::Connection::open(std::string(env_("SWAYSOCK")), SocketClock::now() + kRereadBudget);
        if (!connection_) {
            if (!unreached_)
                log_("sway's IPC socket is not this user's or did not accept; tried again");
            unreached_ = true;
            return;
        }
        unreached_ = false;
    }

    std::unique_ptr<sway::Connection> connection_;
    bool unreached_ = false; // the socket could not be used
    bool ended_ = false;     // sway closed the event connection
};

} // namespace

std::unique_ptr<CompositorSettings> swaySettings(Environment env, Log log)
{
    return std::make_unique<SwaySettings>(std::move(env), std::move(log), "sway", "outputs");
}

} // namespace kilopix::libinput_source
