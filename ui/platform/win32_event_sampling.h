#pragma once
// Event-driven pacing of the sampling timer on Windows, the counterpart of
// X11EventSampling: the timer runs at 1 ms only while raw mouse input keeps coming
// and drops to a slow poll once the pointer has stood still for a moment (see
// SamplingScheduler). Raw input arrives through the thread's message queue, which
// Qt's event loop (and a native message box's) dispatches, so no thread is needed.

#include "platform/platform.h"
#include "platform/win32_pointer_wakeup.h"
#include "sampling_scheduler.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <memory>

class QTimer;

namespace kilopix::ui {

class Win32EventSampling final : public QObject, public Platform {
    Q_OBJECT
public:
    // Nothing when the system refuses raw mouse input: the caller then keeps plain
    // 1 ms polling through `desktop`.
    static std::unique_ptr<Win32EventSampling> start(Platform& desktop);

    ~Win32EventSampling() override;

    // Paces `sampler`, the sampling timer, from now on. `sampleNow` runs one sampling
    // step; it is called when motion wakes a resting sampler, so the first move is
    // measured on arrival rather than a tick later.
    void drive(QTimer& sampler, std::function<void()> sampleNow);

    Point cursorPos() override;
    std::int32_t primaryScreenWidth() override { return desktop_.primaryScreenWidth(); }
    void informationBox(std::string_view caption, std::string_view text) override
    {
        desktop_.informationBox(caption, text);
    }

    bool fast() const { return scheduler_.fast(); }

private:
    explicit Win32EventSampling(Platform& desktop);
    static void wake(void* self);
    void motion();
    void afterSample();
    void applyInterval();

    Platform& desktop_;
    Win32PointerWakeup wakeup_;
    QTimer* sampler_ = nullptr;
    std::function<void()> sampleNow_;
    QElapsedTimer clock_;
    SamplingScheduler scheduler_;
    Point lastRead_{};
    Point lastSeen_{};
    bool motionSeen_ = false; // raw motion since the last sample
};

} // namespace kilopix::ui
