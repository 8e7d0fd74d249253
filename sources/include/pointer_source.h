#pragma once
// What every pointer source gives the registry (registry.h): one start function
// of this signature, named where its folder registers it (PointerSource.cmake).

#include "presenter/pointer_sampling.h"

#include <memory>
#include <string_view>
#include <vector>

namespace kilopix::ui {

struct SamplingChoice {
    // Raw input paces the sampling under Wine too. Only for the test of that path:
    // Wine delivers raw input only while the pointer is over one of its windows.
    bool rawInputUnderWine = false;
};

// Nothing when the source cannot follow the pointer here: the next one is tried.
// What the user must know, also when nothing starts, goes into `notices`.
using PointerSourceStart = std::unique_ptr<PointerSampling>(Platform& desktop, Clock& clock,
                                                            SamplingChoice choice,
                                                            std::vector<NoticeReport>& notices);

// The sessions where a source is tried at all.
enum class SourceSessions {
    Any,
    Wayland, // only a Wayland session: on X11 the X11 source sees every move
};

// One line of the build's table of sources (pointer_sources.inc, generated).
struct PointerSourceEntry {
    std::string_view name; // the folder's name
    PointerSourceStart* start;
    SourceSessions sessions;
};

} // namespace kilopix::ui
