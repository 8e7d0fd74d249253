#pragma once
// Milliseconds for the pacing of the timers. Behind an interface so that tests can
// step time by hand.

#include <cstdint>

namespace kilopix {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; never steps back.
    virtual std::int64_t nowMs() = 0;
};

// The system's monotonic clock.
class SteadyClock final : public Clock {
public:
    std::int64_t nowMs() override;
};

} // namespace kilopix
