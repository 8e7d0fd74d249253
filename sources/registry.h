#pragma once
// Picks how the pointer is sampled on this desktop: the first event source that
// starts (in a Wayland session the compositor's report, then X11 raw motion, or
// Windows raw input but not under Wine), else plain 1 ms polling.

#include "presenter/pointer_sampling.h"

#include <memory>

namespace kilopix::ui {

struct SamplingChoice {
    // Raw input paces the sampling under Wine too. Only for the test of that path:
    // Wine delivers raw input only while the pointer is over one of its windows.
    bool rawInputUnderWine = false;
};

// Never nothing. Problems found on the way (a Wayland session) are reported
// through the returned sampling's notices.
std::unique_ptr<PointerSampling> startPointerSampling(Platform& desktop, Clock& clock,
                                                      SamplingChoice choice = {});

} // namespace kilopix::ui
