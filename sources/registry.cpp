#include "platform/pointer_sampling_factory.h"

#if defined(KILOPIX_HAVE_X11_EVENTS)
#include "platform/x11_event_sampling.h"
#endif
#if defined(_WIN32)
#include "platform/win32_event_sampling.h"
#endif
#if defined(KILOPIX_HAVE_DBUS)
#include "platform/compositor_sampling.h"
#include "platform/gnome_shell_extension.h"
#include "platform/kwin_pointer_script.h"
#endif

#include "presenter/session_kind.h"

#include <vector>

namespace kilopix::ui {

namespace {

using Candidate = std::unique_ptr<PointerSampling> (*)(Platform&, Clock&, SamplingChoice,
                                                       std::vector<NoticeReport>&);

#if defined(KILOPIX_HAVE_DBUS)
template <class Backend>
std::unique_ptr<PointerSampling> compositor(Platform& desktop, Clock& clock, SamplingChoice,
                                            std::vector<NoticeReport>& notices)
{
    return CompositorSampling::start(desktop, clock, std::make_unique<Backend>(), notices);
}
#endif

// The event sources this build has, tried in order. In a Wayland session the
// compositors' come first: only they see the pointer over every window.
std::vector<Candidate> candidates()
{
    std::vector<Candidate> out;
#if defined(KILOPIX_HAVE_DBUS)
    if (isWaylandSession(currentSessionEnv())) {
        out.push_back(&compositor<KWinPointerScript>);
        out.push_back(&compositor<GnomeShellExtension>);
    }
#endif
#if defined(KILOPIX_HAVE_X11_EVENTS)
    out.push_back([](Platform& desktop, Clock& clock, SamplingChoice, std::vector<NoticeReport>& notices) {
        return X11EventSampling::start(desktop, clock, notices);
    });
#endif
#if defined(_WIN32)
    out.push_back([](Platform& desktop, Clock& clock, SamplingChoice choice, std::vector<NoticeReport>&) {
        const Win32Host host = choice.rawInputUnderWine ? Win32Host::Windows : currentWin32Host();
        return Win32EventSampling::startOn(host, desktop, clock);
    });
#endif
    return out;
}

} // namespace

std::unique_ptr<PointerSampling> startPointerSampling(Platform& desktop, Clock& clock, SamplingChoice choice)
{
    std::vector<NoticeReport> notices;
    std::unique_ptr<PointerSampling> sampling;
    for (const Candidate start : candidates()) {
        if ((sampling = start(desktop, clock, choice, notices)))
            break;
    }
    if (!sampling)
        sampling = std::make_unique<PointerSampling>(desktop, clock);
    for (NoticeReport& n : notices)
        sampling->report(std::move(n));
    return sampling;
}

} // namespace kilopix::ui
