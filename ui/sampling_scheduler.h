#pragma once
// When the cursor is sampled. A sample taken while the pointer stands still adds
// nothing and changes nothing, so those samples can be skipped without changing the
// total: the fast interval runs only while motion keeps coming, and a slow poll in
// between catches pointer warps, which announce themselves with no motion event.
// Qt-free: the caller supplies the clock and drives its own timer.

#include <cstdint>

namespace kilopix::ui {

class SamplingScheduler {
public:
    struct Timing {
        int fastMs = 1;        // sampling interval while the pointer moves
        int stillMs = 100;     // stillness after which fast sampling stops
        // Sampling interval while the pointer stands still: a warp shows in `lastPos`
        // (popup menu position, monitor dialog) within this time.
        int idlePollMs = 100;
    };

    // Starts fast: at start-up nobody knows whether the pointer is moving.
    explicit SamplingScheduler(std::int64_t nowMs) : SamplingScheduler(nowMs, Timing{}) {}
    SamplingScheduler(std::int64_t nowMs, Timing timing);

    // The motion source reported pointer motion at `nowMs`. Both calls return true
    // when the interval changed, so the caller restarts its timer only then.
    bool motion(std::int64_t nowMs);

    // A sample was taken at `nowMs`; `moved` tells whether its position differed from
    // the previous sample's. A move found by the slow poll (a warp) also wakes fast
    // sampling, so a pointer moved by something that sends no events is still
    // followed at the fast rate.
    bool sampled(std::int64_t nowMs, bool moved);

    bool fast() const { return fast_; }

    // The interval the sampling timer should run at now.
    int intervalMs() const { return fast_ ? timing_.fastMs : timing_.idlePollMs; }

private:
    Timing timing_;
    std::int64_t lastActivityMs_;
    bool fast_ = true;
};

} // namespace kilopix::ui
