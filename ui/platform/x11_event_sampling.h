#pragma once
// Event-driven sampling on X11. Each batch of raw motion events is sampled as it
// arrives (at most once per millisecond), and the sampling timer only catches up,
// notices stillness and polls a few times a second for warps (see
// SamplingScheduler), so a resting pointer costs next to nothing and a moving one
// one round trip per movement. Warps by other programs, which send no motion event
// over their windows, are recorded by the server and sampled the same way, each
// recorded target as a sample of its own (X11WarpWatch). The cursor is read over
// the motion source's own connection; the screen width and the information box
// stay with the desktop platform it wraps.

#include "platform/platform.h"
#include "platform/x11_motion_source.h"
#include "platform/x11_warp_watch.h"
#include "sampling_scheduler.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace kilopix::ui {

class X11EventSampling final : public QObject, public Platform {
    Q_OBJECT
public:
    // Nothing when the program does not run on X11 or the server lacks XInput 2:
    // the caller then keeps plain 1 ms polling through `desktop`. Under Wayland
    // (also through Xwayland) prints once to stderr that the pointer cannot be
    // followed outside the program's windows there.
    static std::unique_ptr<X11EventSampling> start(Platform& desktop);

    ~X11EventSampling() override;

    // Paces `sampler`, the sampling timer, from now on. `sampleNow` runs one sampling
    // step; it is called for each batch of motion events.
    void drive(QTimer& sampler, std::function<void()> sampleNow);

    Point cursorPos() override;
    std::int32_t primaryScreenWidth() override { return desktop_.primaryScreenWidth(); }
    void informationBox(std::string_view caption, std::string_view text) override
    {
        desktop_.informationBox(caption, text);
    }

    bool fast() const { return scheduler_.fast(); }

private:
    X11EventSampling(Platform& desktop, std::unique_ptr<X11MotionSource> source);
    void readable();
    void afterSample();
    void applyInterval();

    Platform& desktop_;
    std::unique_ptr<X11MotionSource> source_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* sampler_ = nullptr;
    std::function<void()> sampleNow_;
    QElapsedTimer clock_;
    SamplingScheduler scheduler_;
    Point lastRead_{};
    Point lastSeen_{};
    std::unique_ptr<X11WarpWatch> warps_; // nothing without RECORD
    QSocketNotifier* warpNotifier_ = nullptr;
    bool sampledWarp_ = false; // the last sample was a recorded warp target
};

// The notice printed under Wayland.
const char* waylandNotice();

} // namespace kilopix::ui
