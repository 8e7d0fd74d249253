#include "presenter/pointer_sampling.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kilopix {

PointerSampling::PointerSampling(Platform& desktop, Clock& clock, SamplingPace pace)
    : desktop_(desktop), clock_(clock), pace_(pace), scheduler_(clock.nowMs())
{
}

void PointerSampling::drive(SamplingTimer& timer, std::function<void(Point)> sampleAt,
                            std::function<void(Point)> restartAt)
{
    timer_ = &timer;
    sampleAt_ = std::move(sampleAt);
    restartAt_ = std::move(restartAt);
    appliedMs_ = -1;
    applyInterval();
}

void PointerSampling::setPace(SamplingPace pace)
{
    pace_ = pace;
    applyInterval();
}

void PointerSampling::release()
{
    timer_ = nullptr;
    sampleAt_ = nullptr;
    restartAt_ = nullptr;
    sink_ = nullptr;
    batchRead_ = nullptr;
}

Point PointerSampling::readPointer()
{
    if (const std::optional<Point> p = desktop_.tryCursorPos())
        return *p;
    readFailed_ = true;
    return lastRead_;
}

Point PointerSampling::cursorPos()
{
    readFailed_ = false;
    lastRead_ = readPointer();
    if (readFailed_)
        lost_ = true;
    return lastRead_;
}

void PointerSampling::sampleNow()
{
    const Point p = cursorPos();
    if (readFailed_) {
        afterSample(); // nothing known, nothing sampled; the pacing goes on
        return;
    }
    if (std::exchange(lost_, false))
        restartFrom(p); // the pointer may have gone anywhere meanwhile: no step to it
    else
        sample(p);
}

void PointerSampling::restartFrom(Point p)
{
    lastSeen_ = p;
    if (restartAt_)
        restartAt_(p);
    afterSample();
}

void PointerSampling::positionPushed(Point p)
{
    lastRead_ = p;
    if (!sampleAt_)
        return;
    if (scheduler_.motionArrived(clock_.nowMs()))
        sample(p);
    else
        applyInterval();
}

void PointerSampling::positionsPushed(const std::vector<Point>& positions, bool fromHere)
{
    if (!sampleAt_ || positions.empty())
        return;
    std::size_t i = 0;
    if (fromHere) {
        lastRead_ = lastSeen_ = positions.front();
        if (restartAt_)
            restartAt_(positions.front());
        i = 1;
    }
    scheduler_.motion(clock_.nowMs());
    for (; i < positions.size() && sampleAt_; ++i) {
        lastRead_ = positions[i];
        sampleAt_(positions[i]);
    }
    afterSample();
}

bool PointerSampling::motionArrived()
{
    if (!sampleAt_)
        return false;
    switch (pace_) {
    case SamplingPace::EveryMillisecond: return false;
    case SamplingPace::EachMotion:
    case SamplingPace::Pushed:
        // One sample per batch of events, no ticks in between, and no two moves
        // merged unless they arrive within one millisecond.
        if (scheduler_.motionArrived(clock_.nowMs())) {
            sampleNow();
            return true;
        }
        applyInterval();
        return false;
    case SamplingPace::FastWhileMoving:
        // Up to a thousand events a second with a gaming mouse: while fast only
        // take note, the next tick samples.
        motionSeen_ = true;
        if (scheduler_.fast() || !scheduler_.motion(clock_.nowMs()))
            return false;
        applyInterval();
        sampleNow();
        return true;
    }
    return false;
}

void PointerSampling::sample(Point p)
{
    if (sampleAt_)
        sampleAt_(p);
    afterSample();
}

// Runs after every sample: on motion, on the timer's tick, catch-up or slow poll.
void PointerSampling::afterSample()
{
    while (sampleAt_ && lastReadWasQueued())
        sampleAt_(cursorPos());
    const bool queued = takeQueuedMotion();
    const bool motion = std::exchange(motionSeen_, false) || queued;
    const bool moved = lastRead_ != lastSeen_;
    lastSeen_ = lastRead_;
    if (pace_ == SamplingPace::EveryMillisecond)
        return;
    scheduler_.sampled(clock_.nowMs(), moved || motion);
    applyInterval();
}

void PointerSampling::applyInterval()
{
    int want = scheduler_.intervalMs();
    switch (pace_) {
    case SamplingPace::EveryMillisecond: want = SamplingScheduler::Timing{}.fastMs; break;
    case SamplingPace::EachMotion: want = scheduler_.eventIntervalMs(); break;
    case SamplingPace::FastWhileMoving: break;
    // No stillness check: it would find every position pushed already.
    case SamplingPace::Pushed: want = scheduler_.restPollMs(); break;
    }
    if (timer_ && want != appliedMs_) {
        appliedMs_ = want;
        timer_->setInterval(want);
    }
}

void PointerSampling::report(NoticeReport notice)
{
    if (sink_)
        sink_(notice);
    else
        pending_.push_back(std::move(notice));
}

void PointerSampling::onNotice(std::function<void(const NoticeReport&)> sink)
{
    sink_ = std::move(sink);
    for (const NoticeReport& n : std::exchange(pending_, {}))
        sink_(n);
}

} // namespace kilopix
