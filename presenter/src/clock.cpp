#include "presenter/clock.h"

#include <chrono>
#include <cstdint>

namespace kilopix {

std::int64_t SteadyClock::nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace kilopix
