#include "sampling_scheduler.h"

namespace kilopix::ui {

SamplingScheduler::SamplingScheduler(std::int64_t nowMs, Timing timing)
    : timing_(timing), lastActivityMs_(nowMs)
{
}

bool SamplingScheduler::motion(std::int64_t nowMs)
{
    lastActivityMs_ = nowMs;
    const bool woke = !fast_;
    fast_ = true;
    return woke;
}

bool SamplingScheduler::sampled(std::int64_t nowMs, bool moved)
{
    if (moved)
        return motion(nowMs);
    // A clock that steps back is treated as activity now rather than as a long pause.
    if (nowMs < lastActivityMs_)
        lastActivityMs_ = nowMs;
    if (fast_ && nowMs - lastActivityMs_ >= timing_.stillMs) {
        fast_ = false;
        return true;
    }
    return false;
}

} // namespace kilopix::ui
