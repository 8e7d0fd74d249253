#include "platform/x11_event_sampling.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace kilopix::ui {

const char* waylandNotice()
{
    return "Kilopix: this is a Wayland session, where a program cannot see the pointer outside\n"
           "its own windows, so only movement over Kilopix's windows is counted.\n"
           "To count all pointer movement, log in to an X11 (Xorg) session. Started through\n"
           "Xwayland (QT_QPA_PLATFORM=xcb kilopix), movement over other X11 windows counts too.\n";
}

namespace {

bool waylandSession()
{
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return QGuiApplication::platformName() == QLatin1String("wayland") || (wayland && *wayland);
}

} // namespace

std::unique_ptr<X11EventSampling> X11EventSampling::start(Platform& desktop)
{
    const bool wayland = waylandSession();
    std::unique_ptr<X11MotionSource> source;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        source = X11MotionSource::open(nullptr);
    if (wayland || (source && source->isXwayland()))
        std::fputs(waylandNotice(), stderr);
    if (!source)
        return nullptr;
    return std::unique_ptr<X11EventSampling>(new X11EventSampling(desktop, std::move(source)));
}

X11EventSampling::X11EventSampling(Platform& desktop, std::unique_ptr<X11MotionSource> source)
    : desktop_(desktop), source_(std::move(source)), scheduler_(0)
{
    clock_.start();
    lastRead_ = lastSeen_ = source_->pointer();
    notifier_ = new QSocketNotifier(source_->fd(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11EventSampling::readable);
    notifier_->setEnabled(false); // fast at start: the sampling round trips read the events
}

X11EventSampling::~X11EventSampling() = default;

void X11EventSampling::drive(QTimer& sampler, std::function<void()> sampleNow)
{
    sampler_ = &sampler;
    sampleNow_ = std::move(sampleNow);
    sampler_->setTimerType(Qt::PreciseTimer);
    connect(sampler_, &QTimer::timeout, this, &X11EventSampling::afterSample);
    applyInterval();
}

Point X11EventSampling::cursorPos()
{
    // While fast, a tick that brought no raw motion cannot have seen a device move
    // the pointer, so it skips the round trip; a warp then waits for the next
    // motion or for the slow poll, which always asks the server.
    if (sampler_ && scheduler_.fast() && !motionUnread_) {
        if (!source_->takeMotion())
            return lastRead_;
        motionSeen_ = true;
    }
    motionUnread_ = false;
    lastRead_ = source_->pointer();
    return lastRead_;
}

void X11EventSampling::readable()
{
    if (!source_->takeMotion())
        return;
    motionSeen_ = motionUnread_ = true;
    if (!sampler_ || !scheduler_.motion(clock_.elapsed()))
        return;
    applyInterval();
    if (sampleNow_) {
        sampleNow_();
        afterSample();
    }
}

// Runs after every tick of the sampling timer (and after a wake-up sample).
void X11EventSampling::afterSample()
{
    // Events read with the pointer's reply came before it: the position has them.
    const bool motion = source_->takeQueuedMotion() || motionSeen_;
    motionSeen_ = false;
    const bool moved = lastRead_ != lastSeen_;
    lastSeen_ = lastRead_;
    const std::int64_t now = clock_.elapsed();
    const bool woke = motion && scheduler_.motion(now);
    if (scheduler_.sampled(now, moved) || woke)
        applyInterval();
}

void X11EventSampling::applyInterval()
{
    if (!sampler_)
        return;
    // While fast, every tick reads the socket anyway; the notifier would only add
    // a second wake-up per motion event.
    notifier_->setEnabled(!scheduler_.fast());
    if (sampler_->interval() != scheduler_.intervalMs())
        sampler_->setInterval(scheduler_.intervalMs());
}

} // namespace kilopix::ui
