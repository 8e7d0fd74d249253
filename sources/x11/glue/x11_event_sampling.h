#pragma once
// Event-driven sampling on X11. Where RECORD reports the pointer's motion (see
// X11WarpWatch), its recorded positions are the samples, read in batches while
// the pointer moves; otherwise raw motion over a connection of our own (see
// X11MotionSource) is sampled as it arrives, with the pointer read over that
// connection. The screen width and the information box stay with the desktop
// platform it wraps.

#include "pointer_source.h"
#include "presenter/pointer_sampling.h"
#include "x11_motion_source.h"
#include "x11_warp_watch.h"

#include <QObject>

class QSocketNotifier;
class QTimer;

#include <memory>
#include <utility>
#include <vector>

namespace kilopix::ui {

class X11EventSampling final : public QObject, public PointerSampling {
    Q_OBJECT
public:
    // Nothing when the program does not run on X11 or the server lacks XInput 2:
    // the caller then keeps plain 1 ms polling of `desktop`. `ownWindowsOnly` says
    // whether this is Wayland (also through Xwayland), where the pointer cannot be
    // followed outside the program's windows.
    static std::unique_ptr<PointerSampling> start(Platform& desktop, Clock& clock, bool& ownWindowsOnly);

private:
    X11EventSampling(Platform& desktop, Clock& clock, std::unique_ptr<X11MotionSource> source);
    void readable();
    void recorded();
    void batchDue();
    void takeRecorded();
    void moved();
    bool followsRecordedMotion() const;
    void recordingLost();
    Point readPointer() override;
    bool lastReadWasQueued() override { return std::exchange(readQueued_, false); }
    void catchUp() override;
    // Events read with the pointer's reply came before it: the position has them.
    bool takeQueuedMotion() override { return source_->takeQueuedMotion(); }

    std::unique_ptr<X11MotionSource> source_;
    QSocketNotifier* motionNotifier_ = nullptr;
    QSocketNotifier* warpNotifier_ = nullptr;
    QTimer* batchTimer_ = nullptr;        // reads what RECORD reported while the pointer moves
    std::unique_ptr<X11WarpWatch> warps_; // none without RECORD: warps show at the slow poll
    bool readQueued_ = false;             // the last read was a recorded position
    bool recordingLost_ = false;          // RECORD's connection broke
    std::vector<Point> batch_;            // recorded positions of one read, kept for its room
};

// The X11 source (PointerSourceStart). On Wayland, also through Xwayland, it tells
// the user that only movement over Kilopix's windows counts.
std::unique_ptr<PointerSampling> startX11Sampling(Platform& desktop, Clock& clock, SamplingChoice choice,
                                                  std::vector<NoticeReport>& notices);

} // namespace kilopix::ui
