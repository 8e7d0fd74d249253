#pragma once
// Windows 11 stops granting a fine timer resolution to a process whose windows are
// all minimized or hidden, which is exactly a minimized run: its 1 ms sampling timer
// would then tick at the system's coarse rate. Qt-free.

namespace kilopix::ui {

struct TimerResolutionOptOut {
    bool granted = false;
    unsigned long error = 0; // the system's error code where it was not granted
};

// Opts the process out of that throttling (ProcessPowerThrottling with
// PROCESS_POWER_THROTTLING_IGNORE_TIMER_RESOLUTION). Systems without the throttling
// (Windows 10, Wine) need no opt-out and may not know the setting.
TimerResolutionOptOut keepTimerResolution();

} // namespace kilopix::ui
