#include "win32_timer_resolution.h"

#include <windows.h>

namespace kilopix::ui {

TimerResolutionOptOut keepTimerResolution()
{
    TimerResolutionOptOut r;
    // Looked up at run time: older systems lack the call, and the program must start there too.
    using SetInformation = BOOL(WINAPI*)(HANDLE, PROCESS_INFORMATION_CLASS, LPVOID, DWORD);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto set = kernel ? reinterpret_cast<SetInformation>(
                         reinterpret_cast<void (*)()>(GetProcAddress(kernel, "SetProcessInformation")))
                            : nullptr;
    if (!set) {
        r.error = ERROR_PROC_NOT_FOUND;
        return r;
    }
    PROCESS_POWER_THROTTLING_STATE state{};
    state.Version = PROCESS_POWER_THROTTLING_CURRENT_VERSION;
    state.ControlMask = PROCESS_POWER_THROTTLING_IGNORE_TIMER_RESOLUTION;
    state.StateMask = 0; // controlled, and off: never throttle the timer
    SetLastError(0);
    r.granted = set(GetCurrentProcess(), ProcessPowerThrottling, &state, sizeof state) != FALSE;
    if (!r.granted)
        r.error = GetLastError();
    return r;
}

} // namespace kilopix::ui
