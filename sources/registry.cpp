#include "registry.h"

// The registered sources of this build, in order: kPointerSources.
#include "pointer_sources.inc"

#include "presenter/session_kind.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace kilopix::ui {

StartedSampling startPointerSampling(Platform& desktop, Clock& clock, SamplingChoice choice)
{
    // The sources registered for Wayland sessions only are passed over elsewhere.
    const bool wayland = isWaylandSession(currentSessionEnv());
    std::vector<NoticeReport> notices;
    StartedSampling started{nullptr, "polling"};
    for (const PointerSourceEntry& source : kPointerSources) {
        if (source.sessions == SourceSessions::Wayland && !wayland)
            continue;
        if ((started.sampling = source.start(desktop, clock, choice, notices))) {
            started.source = source.name;
            break;
        }
    }
    if (!started.sampling)
        started.sampling = std::make_unique<PointerSampling>(desktop, clock);
    // Where the pointer devices are closed or libinput is missing, that notice
    // says all the general one would, and what to do.
    const auto has = [&](Notice kind) {
        return std::any_of(notices.begin(), notices.end(),
                           [&](const NoticeReport& n) { return n.kind == kind; });
    };
    if (has(Notice::PointerDevicesClosed) || has(Notice::PointerLibrariesMissing))
        std::erase_if(notices, [](const NoticeReport& n) { return n.kind == Notice::PointerNotFollowed; });
    for (NoticeReport& n : notices)
        started.sampling->report(std::move(n));
    return started;
}

} // namespace kilopix::ui
