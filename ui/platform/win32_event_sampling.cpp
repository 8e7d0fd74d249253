#include "platform/win32_event_sampling.h"

#include <QTimer>

namespace kilopix::ui {

std::unique_ptr<Win32EventSampling> Win32EventSampling::start(Platform& desktop)
{
    std::unique_ptr<Win32EventSampling> sampling(new Win32EventSampling(desktop));
    if (!sampling->wakeup_.start())
        return nullptr;
    return sampling;
}

Win32EventSampling::Win32EventSampling(Platform& desktop)
    : desktop_(desktop), wakeup_(&Win32EventSampling::wake, this), scheduler_(0)
{
    clock_.start();
    lastRead_ = lastSeen_ = desktop_.cursorPos();
}

Win32EventSampling::~Win32EventSampling() = default;

void Win32EventSampling::drive(QTimer& sampler, std::function<void()> sampleNow)
{
    sampler_ = &sampler;
    sampleNow_ = std::move(sampleNow);
    sampler_->setTimerType(Qt::PreciseTimer);
    connect(sampler_, &QTimer::timeout, this, &Win32EventSampling::afterSample);
    applyInterval();
}

Point Win32EventSampling::cursorPos()
{
    // GetCursorPos is a cheap call, not a round trip: every tick asks, so a warp is
    // seen at the fast rate too.
    lastRead_ = desktop_.cursorPos();
    return lastRead_;
}

void Win32EventSampling::wake(void* self)
{
    static_cast<Win32EventSampling*>(self)->motion();
}

// Runs for every raw mouse movement, up to a thousand times a second with a gaming
// mouse: while fast it only takes note, the next tick samples.
void Win32EventSampling::motion()
{
    motionSeen_ = true;
    if (!sampler_ || scheduler_.fast() || !scheduler_.motion(clock_.elapsed()))
        return;
    applyInterval();
    if (sampleNow_) {
        sampleNow_();
        afterSample();
    }
}

// Runs after every tick of the sampling timer (and after a wake-up sample).
void Win32EventSampling::afterSample()
{
    const bool motion = motionSeen_;
    motionSeen_ = false;
    const bool moved = lastRead_ != lastSeen_;
    lastSeen_ = lastRead_;
    const std::int64_t now = clock_.elapsed();
    const bool woke = motion && scheduler_.motion(now);
    if (scheduler_.sampled(now, moved) || woke)
        applyInterval();
}

void Win32EventSampling::applyInterval()
{
    if (sampler_ && sampler_->interval() != scheduler_.intervalMs())
        sampler_->setInterval(scheduler_.intervalMs());
}

} // namespace kilopix::ui
