#pragma once
// Windows 11 stops granting a fine timer resolution to a process whose windows are
// all minimized or hidden, which is exactly a minimized run: its 1 ms sampling timer
// would then tick at the system's coarse rate. Qt-free.

namespace kilopix::ui {

enum class TimerResolutionOptOut {
    Granted,    // the system keeps the resolution the program asks for
    NotOffered, // this system has no such setting (before Windows 10 2004, or Wine)
    Refused,    // the system has it and said no
};

// Opts the process out of that throttling (ProcessPowerThrottling with
// PROCESS_POWER_THROTTLING_IGNORE_TIMER_RESOLUTION).
TimerResolutionOptOut keepTimerResolution();

} // namespace kilopix::ui
