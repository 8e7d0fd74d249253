#include "x11_event_sampling.h"

#include "presenter/session_kind.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <cstdlib>

namespace kilopix::ui {

namespace {

constexpr int kRecordedRestPollMs = 5000;

// Only WAYLAND_DISPLAY counts here, not the session type: a program on another
// X display (a nested or virtual one) inherits that too.
bool waylandSession()
{
    SessionEnv env;
    env.waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    return QGuiApplication::platformName() == QLatin1String("wayland") || isWaylandSession(env);
}

} // namespace

std::unique_ptr<PointerSampling> X11EventSampling::start(Platform& desktop, Clock& clock,
                                                         bool& ownWindowsOnly)
{
    std::unique_ptr<X11MotionSource> source;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        source = X11MotionSource::open(nullptr);
    ownWindowsOnly = waylandSession() || (source && source->isXwayland());
    if (!source)
        return nullptr;
    return std::unique_ptr<PointerSampling>(new X11EventSampling(desktop, clock, std::move(source)));
}

X11EventSampling::X11EventSampling(Platform& desktop, Clock& clock, std::unique_ptr<X11MotionSource> source)
    : PointerSampling(desktop, clock, SamplingPace::EachMotion), source_(std::move(source))
{
    startAt(source_->pointer());
    motionNotifier_ = new QSocketNotifier(source_->fd(), QSocketNotifier::Read, this);
    connect(motionNotifier_, &QSocketNotifier::activated, this, &X11EventSampling::readable);
    // A recorded warp is sampled like motion. Without RECORD a warp over another
    // program's window shows at the next slow poll, as its net displacement.
    warps_ = X11WarpWatch::open(nullptr);
    if (warps_) {
        warpNotifier_ = new QSocketNotifier(warps_->fd(), QSocketNotifier::Read, this);
        connect(warpNotifier_, &QSocketNotifier::activated, this, &X11EventSampling::readable);
        // Motion, touches and warps all wake a sample here; what is left for the
        // rest poll (the server itself moving the pointer, as when a screen goes)
        // is rare. Under Xwayland the pointer also enters from the compositor's
        // windows unannounced, so the poll stays.
        if (!source_->isXwayland())
            setRestPollMs(kRecordedRestPollMs);
    }
}

// Recorded warp targets come first: the server carried them out before it answers
// the next pointer query.
Point X11EventSampling::readPointer()
{
    if (warps_) {
        if (const std::optional<Point> target = warps_->nextTarget()) {
            readQueued_ = true;
            return *target;
        }
    }
    return source_->pointer();
}

// Only motion and warps are selected, so readable means movement: the pointer's
// round trip reads the events itself, and the pacing empties the queue after the
// sample.
void X11EventSampling::readable()
{
    // This millisecond had its sample: read the events so the notifiers rest, and
    // let the timer catch up; warp targets wait for that sample.
    if (!motionArrived()) {
        source_->takeMotion();
        if (warps_)
            warps_->read();
    }
    // A closed connection reads as readable for ever; the slow poll goes on, as
    // often as without RECORD once that connection is gone.
    if (source_->broken())
        motionNotifier_->setEnabled(false);
    if (warps_ && warpNotifier_->isEnabled() && warps_->broken()) {
        warpNotifier_->setEnabled(false);
        setRestPollMs(SamplingScheduler::Timing{}.restPollMs);
    }
}

} // namespace kilopix::ui
