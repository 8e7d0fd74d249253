#pragma once
// Event-driven sampling on X11. Where RECORD reports the pointer's motion (see
// X11WarpWatch), its recorded positions are the samples, read in batches while
// the pointer moves; otherwise raw motion over a connection of our own (see
// X11MotionSource) is sampled as it arrives, with the pointer read over that
// connection. The screen width and the information box stay with the desktop
// platform it wraps.
//
// Those three connections would hold up the first window, so outside a Wayland
// session they are opened once its first frame is shown; until then the pointer
// is polled every millisecond over Qt's own connection, as without XInput 2, and
// the first sample over the new connection steps on from the last one polled.

#include "pointer_source.h"
#include "presenter/pointer_sampling.h"
#include "x11_motion_source.h"
#include "x11_warp_watch.h"

#include <QObject>

class QSocketNotifier;
class QTimer;
struct xcb_connection_t;

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace kilopix::ui {

// Qt's own X connection, where the pointer is polled until ours are open.
struct QtConnection {
    xcb_connection_t* connection = nullptr;
    std::uint32_t root = 0;
};

class X11EventSampling final : public QObject, public PointerSampling {
    Q_OBJECT
public:
    // Nothing when the program does not run on X11, or in a Wayland session when
    // the server lacks XInput 2: the caller then keeps plain 1 ms polling of
    // `desktop`. Elsewhere on X11 the sampling polls so until firstFrameShown();
    // should the server then lack XInput 2 it goes on polling. `ownWindowsOnly`
    // says whether this is Wayland (also through Xwayland), where the pointer
    // cannot be followed outside the program's windows; an Xwayland found only
    // later is reported as a notice then.
    static std::unique_ptr<PointerSampling> start(Platform& desktop, Clock& clock, bool& ownWindowsOnly);

    void firstFrameShown() override { open(); }

private:
    X11EventSampling(Platform& desktop, Clock& clock);
    // Opens the connections, once; false when the server lacks XInput 2.
    bool open();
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
    bool takeQueuedMotion() override { return source_ && source_->takeQueuedMotion(); }

    QtConnection qt_;                         // polled until open()
    bool opened_ = false;                     // open() ran, whether it found XInput 2 or not
    std::unique_ptr<X11MotionSource> source_; // none until open() found XInput 2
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
