#include "win32_event_sampling.h"

#include <memory>
#include <vector>

namespace kilopix::ui {

std::unique_ptr<PointerSampling> Win32EventSampling::start(Platform& desktop, Clock& clock)
{
    std::unique_ptr<Win32EventSampling> sampling(new Win32EventSampling(desktop, clock));
    if (!sampling->wakeup_.start())
        return nullptr;
    return sampling;
}

std::unique_ptr<PointerSampling> Win32EventSampling::startOn(Win32Host host, Platform& desktop, Clock& clock)
{
    if (host == Win32Host::Wine)
        return nullptr;
    return start(desktop, clock);
}

// GetCursorPos is a cheap call, not a round trip: every tick asks the desktop, so
// a warp is seen at the fast rate too.
Win32EventSampling::Win32EventSampling(Platform& desktop, Clock& clock)
    : PointerSampling(desktop, clock, SamplingPace::FastWhileMoving), wakeup_(&Win32EventSampling::wake, this)
{
    startAt(desktop.cursorPos());
}

void Win32EventSampling::wake(void* self) { static_cast<Win32EventSampling*>(self)->motionArrived(); }

std::unique_ptr<PointerSampling> startWin32Sampling(Platform& desktop, Clock& clock, SamplingChoice choice,
                                                    std::vector<NoticeReport>&)
{
    const Win32Host host = choice.rawInputUnderWine ? Win32Host::Windows : currentWin32Host();
    return Win32EventSampling::startOn(host, desktop, clock);
}

} // namespace kilopix::ui
