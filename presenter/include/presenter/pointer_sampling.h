#pragma once
// Where the pointer is, and when to look. A Platform that also paces the sampling
// timer: a sample taken while the pointer stands still adds nothing, so where the
// desktop reports motion the timer slows down between movements (see
// SamplingScheduler), and a motion source wakes a sample at once. A desktop
// without one is polled every millisecond.
//
// The desktop sides (X11, Win32) derive from this and keep only their event
// source: they call motionArrived() for each batch of motion and may read the
// pointer their own way. Qt-free: the front end supplies the timer and the clock.

#include "presenter/clock.h"
#include "presenter/notice.h"
#include "presenter/platform.h"
#include "presenter/sampling_scheduler.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace kilopix {

// The sampling timer as the pacing sees it: a repeating timer of the front end.
class SamplingTimer {
public:
    virtual ~SamplingTimer() = default;
    virtual void setInterval(int ms) = 0;
};

enum class SamplingPace {
    EveryMillisecond, // no motion source: plain polling at 1 ms for good
    EachMotion,       // each batch of motion is sampled as it arrives; the timer only
                      // catches up, notices stillness and polls for warps (X11)
    FastWhileMoving,  // the timer runs at 1 ms while motion comes and polls slowly in
                      // between; motion only wakes a resting timer (Win32)
    Pushed,           // the source pushes every position the pointer takes
                      // (positionsPushed: libinput's reads, a compositor's batches), so a tick finds nothing
                      // new: the timer only runs the rest poll, moving or not
};

class PointerSampling : public Platform {
public:
    PointerSampling(Platform& desktop, Clock& clock, SamplingPace pace = SamplingPace::EveryMillisecond);

    // Paces `timer` from now on; `sampleAt` runs one sampling step at a position;
    // `restartAt` puts the last sampled position somewhere without a step (where a
    // source first learns where the pointer is).
    void drive(SamplingTimer& timer, std::function<void(Point)> sampleAt,
               std::function<void(Point)> restartAt = {});
    // Lets go of the timer, the step and the notice sink: their owner is going.
    void release();

    // Before the total is saved at exit: a desktop side that holds motion it has
    // not sampled yet (X11 reads what the server recorded in batches) samples it.
    virtual void catchUp() {}

    // The program's first frame is on screen. A desktop side that put its motion
    // source off until then, so as not to hold up the window (X11: three more
    // connections to the server), polls every millisecond until it opens it here.
    virtual void firstFrameShown() {}

    // One sample of the pointer now, then the pacing: the sampling timer's tick, and
    // the hook for an extra event source that knows the pointer moved.
    void sampleNow();

    // A position pushed by a source that reports positions rather than motion:
    // sampled at once, at most once per millisecond; a later one in the same
    // millisecond waits for the timer's catch-up, which reads the pointer.
    void positionPushed(Point p);

    // Positions reported by a source that sees every move (a compositor), in the
    // order the pointer took them: each one is a sampling step, as a sampler reading
    // the pointer every millisecond sees them. With `fromHere`, the first position
    // is where the pointer was when the source began (no step to it).
    void positionsPushed(const std::vector<Point>& positions, bool fromHere = false);

    // Where a source reads in batches, `batchRead` (the presenter) hears of each
    // batch after its steps: `more` when the next comes within a batch period.
    void onBatch(std::function<void(bool more)> batchRead) { batchRead_ = std::move(batchRead); }

    // Problems found by the desktop side, handed to `sink` (the presenter); those
    // reported before a sink is set wait for it.
    void report(NoticeReport notice);
    void onNotice(std::function<void(const NoticeReport&)> sink);

    Clock& clock() { return clock_; }

    Point cursorPos() final;
    std::int32_t primaryScreenWidth() override { return desktop_.primaryScreenWidth(); }
    bool informationBox(std::string_view caption, std::string_view text) override
    {
        return desktop_.informationBox(caption, text);
    }

protected:
    Platform& desktop() { return desktop_; }

    // The pointer as this desktop side reads it; the desktop's cursor by default,
    // where a failed read gives the last position and marks the read as failed.
    virtual Point readPointer();
    // Motion that arrived with the last pointer read and is already accounted for
    // by it (X11 reads queued events with the reply); emptied here.
    virtual bool takeQueuedMotion() { return false; }
    // True, once, when the last readPointer() gave a position the desktop side had
    // queued (a recorded warp target) rather than the pointer itself: the pointer is
    // then read again at once, so every queued position and the one now are sampled.
    virtual bool lastReadWasQueued() { return false; }

    // The poll of a resting pointer, every `ms` from the next sample on (see
    // SamplingScheduler::setRestPollMs); at once with SamplingPace::Pushed.
    void setRestPollMs(int ms)
    {
        scheduler_.setRestPollMs(ms);
        applyInterval();
    }

    // A source that reads in batches read one, and pushed its positions; `more`
    // when it reads again within its batch period (see onBatch).
    void batchRead(bool more)
    {
        if (batchRead_)
            batchRead_(more);
    }

    // Where the pointer was when the source started, so the first sample's move is seen.
    void startAt(Point p) { lastRead_ = lastSeen_ = p; }

    // A motion source opened later than the sampling: the pace from now on.
    void setPace(SamplingPace pace);

    // The motion source reported motion. True when a sample was taken for it;
    // false when the timer takes the next one (the caller then drops the events).
    bool motionArrived();

private:
    void sample(Point p);
    void restartFrom(Point p);
    void afterSample();
    void applyInterval();

    Platform& desktop_;
    Clock& clock_;
    SamplingPace pace_;
    SamplingScheduler scheduler_;
    SamplingTimer* timer_ = nullptr;
    std::function<void(Point)> sampleAt_;
    std::function<void(Point)> restartAt_;
    int appliedMs_ = -1;
    Point lastRead_{};        // the latest position read or pushed
    Point lastSeen_{};        // the position of the previous sample
    bool motionSeen_ = false; // motion since the last sample (FastWhileMoving)
    bool readFailed_ = false; // the latest read could not tell where the pointer is
    bool lost_ = false;       // a read failed since the last sample: the next one restarts
    std::vector<NoticeReport> pending_;
    std::function<void(const NoticeReport&)> sink_;
    std::function<void(bool)> batchRead_;
};

} // namespace kilopix
