#include "platform/x11_event_sampling.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <cstdlib>

namespace kilopix::ui {

namespace {

bool waylandSession()
{
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return QGuiApplication::platformName() == QLatin1String("wayland") || (wayland && *wayland);
}

NoticeReport pointerNotFollowed()
{
    return {Notice::PointerNotFollowed,
            "V této relaci Wayland vidí Kilopix ukazatel myši jen nad svými vlastními okny, a proto "
            "počítá jen pohyb nad nimi. Veškerý pohyb myši počítá v relaci Wayland prostředí KDE Plasma "
            "a GNOME se zapnutým rozšířením Kilopix; jinde se přihlaste do relace X11 (Xorg).",
            "Kilopix: in this Wayland session a program cannot see the pointer outside its own\n"
            "windows, so only movement over Kilopix's windows is counted. On Wayland, Kilopix counts\n"
            "all movement on KDE Plasma (through a KWin script it loads itself) and on GNOME with\n"
            "the Kilopix extension enabled; elsewhere log in to an X11 (Xorg) session.\n"};
}

} // namespace

std::unique_ptr<PointerSampling> X11EventSampling::start(Platform& desktop, Clock& clock,
                                                         std::vector<NoticeReport>& notices)
{
    std::unique_ptr<X11MotionSource> source;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        source = X11MotionSource::open(nullptr);
    if (waylandSession() || (source && source->isXwayland()))
        notices.push_back(pointerNotFollowed());
    if (!source)
        return nullptr;
    return std::unique_ptr<PointerSampling>(new X11EventSampling(desktop, clock, std::move(source)));
}

X11EventSampling::X11EventSampling(Platform& desktop, Clock& clock, std::unique_ptr<X11MotionSource> source)
    : PointerSampling(desktop, clock, SamplingPace::EachMotion), source_(std::move(source))
{
    startAt(source_->pointer());
    auto* notifier = new QSocketNotifier(source_->fd(), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &X11EventSampling::readable);
    // A recorded warp is sampled like motion. Without RECORD a warp over another
    // program's window shows at the next slow poll, as its net displacement.
    warps_ = X11WarpWatch::open(nullptr);
    if (warps_) {
        auto* warpNotifier = new QSocketNotifier(warps_->fd(), QSocketNotifier::Read, this);
        connect(warpNotifier, &QSocketNotifier::activated, this, &X11EventSampling::readable);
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
}

} // namespace kilopix::ui
