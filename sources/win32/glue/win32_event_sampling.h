#pragma once
// Event-driven pacing of the sampling timer on Windows: the timer runs at 1 ms
// only while raw mouse input keeps coming and drops to a slow poll once the
// pointer has stood still for a moment (see SamplingScheduler). Raw input arrives
// through the thread's message queue, which the event loop (and a native message
// box's) dispatches, so no thread is needed. Qt-free.

#include "pointer_source.h"
#include "presenter/pointer_sampling.h"
#include "win32_platform.h"
#include "win32_pointer_wakeup.h"

#include <memory>
#include <vector>

namespace kilopix::ui {

class Win32EventSampling final : public PointerSampling {
public:
    // Nothing when the system refuses raw mouse input: the caller then keeps plain
    // 1 ms polling of `desktop`.
    static std::unique_ptr<PointerSampling> start(Platform& desktop, Clock& clock);

    // As start() on Windows. Under Wine nothing: raw mouse input reaches a Wine
    // program only while the pointer is over one of its own windows, so the
    // wake-up would miss motion elsewhere until the slow poll; plain 1 ms polling
    // sees it all.
    static std::unique_ptr<PointerSampling> startOn(Win32Host host, Platform& desktop, Clock& clock);

private:
    Win32EventSampling(Platform& desktop, Clock& clock);
    static void wake(void* self);

    Win32PointerWakeup wakeup_;
};

// The raw input source (PointerSourceStart): not under Wine, unless `choice` asks for it.
std::unique_ptr<PointerSampling> startWin32Sampling(Platform& desktop, Clock& clock, SamplingChoice choice,
                                                    std::vector<NoticeReport>& notices);

} // namespace kilopix::ui
