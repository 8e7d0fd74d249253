#pragma once
// Picks how the pointer is sampled on this desktop: the first registered source
// that starts, in rank order (in a Wayland session KWin's script, GNOME Shell's
// extension, then Kilopix's own libinput context; then X11 raw motion, or Windows
// raw input but not under Wine), else plain 1 ms polling.

#include "pointer_source.h"
#include "presenter/pointer_sampling.h"

#include <memory>
#include <string_view>

namespace kilopix::ui {

struct StartedSampling {
    std::unique_ptr<PointerSampling> sampling; // never nothing
    // The name of the source that started (its folder's), "polling" where none did.
    std::string_view source;
};

// Problems found on the way (a Wayland session) are reported through the
// returned sampling's notices.
StartedSampling startPointerSampling(Platform& desktop, Clock& clock, SamplingChoice choice = {});

} // namespace kilopix::ui
