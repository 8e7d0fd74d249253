#include "presenter/sampling_scheduler.h"

#include <cstdint>

namespace kilopix {

SamplingScheduler::SamplingScheduler(std::int64_t nowMs, Timing timing)
    : timing_(timing), lastActivityMs_(nowMs), lastSampleMs_(nowMs - 1), interval_(timing.fastMs)
{
}

bool SamplingScheduler::motionArrived(std::int64_t nowMs)
{
    motion(nowMs);
    if (nowMs != lastSampleMs_)
        return true;
    catchUp_ = true;
    return false;
}

bool SamplingScheduler::motion(std::int64_t nowMs)
{
    lastActivityMs_ = nowMs;
    const bool changed = interval_ != timing_.fastMs;
    interval_ = timing_.fastMs;
    return changed;
}

bool SamplingScheduler::sampled(std::int64_t nowMs, bool moved)
{
    lastSampleMs_ = nowMs;
    catchUp_ = false;
    if (moved)
        return motion(nowMs);
    // A clock that steps back is treated as activity now rather than as a long pause.
    if (nowMs < lastActivityMs_)
        lastActivityMs_ = nowMs;
    const std::int64_t still = nowMs - lastActivityMs_;
    const int want = still < timing_.stillMs       ? timing_.fastMs
                     : still < timing_.restAfterMs ? timing_.idlePollMs
                                                   : timing_.restPollMs;
    const bool changed = want != interval_;
    interval_ = want;
    return changed;
}

} // namespace kilopix
