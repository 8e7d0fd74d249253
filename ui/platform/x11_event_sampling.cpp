#include "platform/x11_event_sampling.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <utility>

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
    // A recorded warp is sampled like motion. Without RECORD a warp over another
    // program's window shows at the next slow poll, as its net displacement.
    warps_ = X11WarpWatch::open(nullptr);
    if (warps_) {
        warpNotifier_ = new QSocketNotifier(warps_->fd(), QSocketNotifier::Read, this);
        connect(warpNotifier_, &QSocketNotifier::activated, this, &X11EventSampling::readable);
    }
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
    // Recorded warp targets come first: the server carried them out before it
    // answers the next pointer query.
    if (warps_) {
        if (const auto target = warps_->nextTarget()) {
            sampledWarp_ = true;
            lastRead_ = *target;
            return lastRead_;
        }
    }
    lastRead_ = source_->pointer();
    return lastRead_;
}

// Motion is sampled as it arrives: one round trip per batch of events, no ticks
// in between, and no two moves merged unless they arrive within one millisecond.
void X11EventSampling::readable()
{
    // Only motion and warps are selected, so readable means movement: the pointer's
    // round trip reads the events itself, and afterSample() empties the queue.
    if (sampler_ && sampleNow_ && scheduler_.motionArrived(clock_.elapsed())) {
        sampleNow_();
        afterSample();
        return;
    }
    // This millisecond had its sample: read the events so the notifier rests, and
    // let the timer catch up.
    source_->takeMotion();
    if (warps_)
        warps_->read(); // the targets wait for the catch-up sample
    applyInterval();
}

// Runs after every sample: on motion, on the timer's catch-up, stillness check or
// slow poll.
void X11EventSampling::afterSample()
{
    // After a warp target, sample on until the pointer itself is read: the other
    // targets waiting and the position now follow at once.
    while (std::exchange(sampledWarp_, false) && sampleNow_)
        sampleNow_();
    // Events read with the pointer's reply came before it: the position has them.
    const bool motion = source_->takeQueuedMotion();
    const bool moved = lastRead_ != lastSeen_;
    lastSeen_ = lastRead_;
    scheduler_.sampled(clock_.elapsed(), moved || motion);
    applyInterval();
}

void X11EventSampling::applyInterval()
{
    const int want = scheduler_.eventIntervalMs();
    if (sampler_ && sampler_->interval() != want)
        sampler_->setInterval(want);
}

} // namespace kilopix::ui
