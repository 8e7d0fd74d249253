#include "presenter/readout_pacer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace kilopix {

void ReadoutPacer::setScreenRefreshRate(double hz)
{
    if (hz >= 1.0)
        frameMs_ = std::max(kMinFrameMs, static_cast<int>(1000.0 / hz));
}

void ReadoutPacer::setInterval(int ms)
{
    intervalMs_ = ms;
    view_.setDisplayInterval(ms);
}

void ReadoutPacer::start()
{
    started_ = true;
    startTimer();
}

void ReadoutPacer::changed()
{
    shownValid_ = false;
    if (started_ && !running_)
        startTimer();
}

void ReadoutPacer::sampled(bool moved)
{
    if (!moved || running_ || waiting_)
        return;
    if (batchSource_ && fasterThanFrames()) {
        held_ = true; // the end of this read decides
        return;
    }
    // A resting display timer wakes for the new total, straight at the next frame
    // when the last readout is younger than one.
    const int rest = restOfFrame();
    if (rest > 0 && fasterThanFrames())
        wait(rest);
    else
        startTimer();
}

bool ReadoutPacer::batchRead(bool more)
{
    batchSource_ = true;
    return releaseHeld(more);
}

bool ReadoutPacer::releaseHeld(bool more)
{
    if (!std::exchange(held_, false) || running_ || waiting_)
        return false; // nothing held, or the running timer or wait shows it
    const int rest = restOfFrame();
    if (rest == 0)
        return true;
    if (more)
        held_ = true; // a later batch of this run shows it
    else
        wait(rest); // no batch follows: the rest of the frame, then the total
    return false;
}

bool ReadoutPacer::due(double distance, bool rounding)
{
    // Compared bit for bit: any change of the total, however small, is shown.
    if (shownValid_ && shownRounding_ == rounding
        && std::memcmp(&shownDistance_, &distance, sizeof(double)) == 0) {
        // Nothing to build while the total stands still; a fast timer rests until a
        // sample or a command changes the readout.
        if (fasterThanFrames()) {
            running_ = false;
            view_.stopDisplayTimer();
        }
        return false;
    }
    // A moving total is shown once per frame; a command's change at once.
    if (fasterThanFrames() && shownValid_) {
        if (const int rest = restOfFrame(); rest > 0) {
            running_ = false;
            view_.stopDisplayTimer();
            wait(rest);
            return false;
        }
    }
    shownAtMs_ = clock_.nowMs();
    shownValid_ = true;
    shownRounding_ = rounding;
    shownDistance_ = distance;
    return true;
}

int ReadoutPacer::restOfFrame()
{
    if (!shownAtMs_)
        return 0;
    const std::int64_t rest = frameMs_ - (clock_.nowMs() - *shownAtMs_);
    return static_cast<int>(std::clamp<std::int64_t>(rest, 0, frameMs_));
}

void ReadoutPacer::startTimer()
{
    running_ = true;
    view_.startDisplayTimer();
}

void ReadoutPacer::wait(int ms)
{
    waiting_ = true;
    view_.startFrameWait(ms);
}

} // namespace kilopix
