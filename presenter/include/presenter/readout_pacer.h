#pragma once
// When the readout is rebuilt. The display timer runs at the refresh interval the
// user chose; faster than the screen it would only repaint the same number, so
// there it rests while the total stands still, wakes when a sample or a command
// changes it, and shows a moving total at most once per frame.

#include "presenter/bar_view.h"
#include "presenter/clock.h"

#include <cstdint>
#include <optional>

namespace kilopix {

class ReadoutPacer {
public:
    // No more than the eye can read: a number that changes more than 30 times a
    // second is a blur anyway.
    static constexpr int kMinFrameMs = 33;

    ReadoutPacer(BarView& view, Clock& clock) : view_(view), clock_(clock) {}

    // One frame of a screen refreshing `hz` times a second, at least kMinFrameMs;
    // an unknown rate (below 1) keeps the frame.
    void setScreenRefreshRate(double hz);
    int frameMs() const { return frameMs_; }

    // Retimes the display timer (a running one restarts at the new interval).
    void setInterval(int ms);
    // The display timer runs from here on; changes before only mark the readout stale.
    void start();

    // The readout changed by other means than a sample (a command, the locale).
    void changed();
    // A sampling step ran; `moved` when it added a step.
    void sampled(bool moved);
    // A source that reads in batches read one, after its steps; `more` when the
    // next comes within a batch period. From its first batch on, a moving total
    // is shown at a read once a frame has passed, never at a wake-up of its own
    // while batches come; the read that ends them leaves the rest of the frame
    // to the frame wait. True when the readout of the current values is to be
    // shown now (as at a display tick).
    bool batchRead(bool more);
    // The sampling timer's tick ran: a total it moved is shown as at a last batch.
    bool sampleTickOver() { return releaseHeld(false); }

    // The display timer ticked: true when the readout of these values is to be
    // shown now.
    bool due(double distance, bool rounding);
    // The frame wait ran out; the display tick follows.
    void frameWaitOver() { waiting_ = false; }

private:
    bool fasterThanFrames() const { return intervalMs_ < frameMs_; }
    bool releaseHeld(bool more);
    int restOfFrame();
    void startTimer();
    void wait(int ms);

    BarView& view_;
    Clock& clock_;
    int intervalMs_ = 0;
    int frameMs_ = kMinFrameMs;
    bool started_ = false;
    bool running_ = false;     // the display timer
    bool waiting_ = false;     // the frame wait
    bool batchSource_ = false; // the samples come in reads that batchRead() follows
    bool held_ = false;        // a moving total waits for the end of its read
    // What was shown last, so an unchanged total costs nothing.
    bool shownValid_ = false;
    double shownDistance_ = 0.0;
    bool shownRounding_ = false;
    std::optional<std::int64_t> shownAtMs_;
};

} // namespace kilopix
