#pragma once
// When the cursor is sampled. A sample taken while the pointer stands still adds
// nothing and changes nothing, so those samples can be skipped without changing the
// total: the fast interval runs only while motion keeps coming, and a slow poll in
// between catches pointer warps, which announce themselves with no motion event.
// Qt-free: the caller supplies the clock and drives its own timer.

#include <cstdint>

namespace kilopix {

class SamplingScheduler {
public:
    struct Timing {
        int fastMs = 1;    // sampling interval while the pointer moves
        int stillMs = 100; // stillness after which fast sampling stops
        // Slow poll for the first second of stillness, so a warp soon after a
        // movement (a program placing the pointer, then clicking) shows in `lastPos`
        // within 100 ms; then two polls a second for as long as the pointer rests.
        int idlePollMs = 100;
        int restAfterMs = 1000;
        int restPollMs = 500;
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

    bool fast() const { return interval_ == timing_.fastMs; }

    // A source that is told of warps too (X11 with RECORD) has little left for the
    // rest poll to find, and polls less often; from the next sample on.
    void setRestPollMs(int ms) { timing_.restPollMs = ms; }
    int restPollMs() const { return timing_.restPollMs; }

    // The interval the sampling timer should run at now.
    int intervalMs() const { return interval_; }

    // Event-driven use, for a source that reports every motion event (XInput 2):
    // motion is sampled as it arrives, at most once per clock millisecond, and the
    // timer only catches up, detects stillness and polls for warps.
    // motionArrived: true when the caller samples at once; false when this
    // millisecond already had its sample, and the timer catches up in fastMs.
    bool motionArrived(std::int64_t nowMs);
    int eventIntervalMs() const { return catchUp_ ? timing_.fastMs : fast() ? timing_.stillMs : interval_; }

private:
    Timing timing_;
    std::int64_t lastActivityMs_;
    std::int64_t lastSampleMs_;
    int interval_;
    bool catchUp_ = false;
};

} // namespace kilopix
