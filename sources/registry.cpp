#include "registry.h"

// Which sources a build has: each source's glue target defines its KILOPIX_HAVE_...
#if defined(KILOPIX_HAVE_KWIN)
#include "kwin_pointer_script.h"
#endif
#if defined(KILOPIX_HAVE_GNOME)
#include "gnome_shell_extension.h"
#endif
#if defined(KILOPIX_HAVE_KWIN) || defined(KILOPIX_HAVE_GNOME)
#include "compositor_source/compositor_sampling.h"
#include "dbus_transport.h"
#endif
#if defined(KILOPIX_HAVE_LIBINPUT)
#include "libinput_sampling.h"
#endif
#if defined(KILOPIX_HAVE_X11_EVENTS)
#include "x11_event_sampling.h"
#endif
#if defined(_WIN32)
#include "win32_event_sampling.h"
#endif

#include "presenter/session_kind.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace kilopix::ui {

namespace {

using Candidate = std::unique_ptr<PointerSampling> (*)(Platform&, Clock&, SamplingChoice,
                                                       std::vector<NoticeReport>&);

#if defined(KILOPIX_HAVE_KWIN) || defined(KILOPIX_HAVE_GNOME)
// A compositor that reports over the session bus.
template <class Compositor>
std::unique_ptr<PointerSampling> overSessionBus(Platform& desktop, Clock& clock, SamplingChoice,
                                                std::vector<NoticeReport>& notices)
{
    return compositor::CompositorSampling::start(
        desktop, clock, std::make_unique<DBusTransport>(std::make_unique<Compositor>()), notices);
}
#endif

#if defined(KILOPIX_HAVE_X11_EVENTS)
// The one text that names the desktops where Wayland counts all movement: it
// follows this list.
NoticeReport pointerNotFollowed()
{
    return {Notice::PointerNotFollowed,
            "V této relaci Wayland vidí Kilopix ukazatel myši jen nad svými vlastními okny, a proto "
            "počítá jen pohyb nad nimi. Veškerý pohyb myši počítá v relaci Wayland prostředí KDE Plasma "
            "a GNOME se zapnutým rozšířením Kilopix; jinde se přihlaste do relace X11 (Xorg).",
            "Kilopix: in this Wayland session a program cannot see the pointer outside its own\n"
            "windows, so only movement over Kilopix's windows is counted. On Wayland, Kilopix counts\n"
            "all movement on KDE Plasma (through a KWin script it loads itself) and on GNOME with\n"
            "the Kilopix extension enabled; elsewhere log in to an X11 (Xorg) session.\n"};
}

std::unique_ptr<PointerSampling> x11(Platform& desktop, Clock& clock, SamplingChoice,
                                     std::vector<NoticeReport>& notices)
{
    bool ownWindowsOnly = false;
    std::unique_ptr<PointerSampling> sampling = X11EventSampling::start(desktop, clock, ownWindowsOnly);
    if (ownWindowsOnly)
        notices.push_back(pointerNotFollowed());
    return sampling;
}
#endif

#if defined(KILOPIX_HAVE_LIBINPUT)
std::unique_ptr<PointerSampling> libinput(Platform& desktop, Clock& clock, SamplingChoice,
                                          std::vector<NoticeReport>& notices)
{
    return LibinputSampling::start(desktop, clock, notices);
}
#endif

#if defined(_WIN32)
std::unique_ptr<PointerSampling> win32(Platform& desktop, Clock& clock, SamplingChoice choice,
                                       std::vector<NoticeReport>&)
{
    const Win32Host host = choice.rawInputUnderWine ? Win32Host::Windows : currentWin32Host();
    return Win32EventSampling::startOn(host, desktop, clock);
}
#endif

// The event sources this build has, in the order they are tried. In a Wayland
// session the compositors' come first: only they see the pointer over every window.
std::vector<Candidate> candidates()
{
    std::vector<Candidate> out;
    [[maybe_unused]] const bool wayland = isWaylandSession(currentSessionEnv());
#if defined(KILOPIX_HAVE_KWIN)
    if (wayland)
        out.push_back(&overSessionBus<KWinPointerScript>);
#endif
#if defined(KILOPIX_HAVE_GNOME)
    if (wayland)
        out.push_back(&overSessionBus<GnomeShellExtension>);
#endif
#if defined(KILOPIX_HAVE_LIBINPUT)
    // Kilopix's own libinput context, for the compositors that report no pointer.
    if (wayland)
        out.push_back(&libinput);
#endif
#if defined(KILOPIX_HAVE_X11_EVENTS)
    out.push_back(&x11);
#endif
#if defined(_WIN32)
    out.push_back(&win32);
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
    // Where the pointer devices are closed or libinput is missing, that notice
    // says all the general one would, and what to do.
    const auto has = [&](Notice kind) {
        return std::any_of(notices.begin(), notices.end(),
                           [&](const NoticeReport& n) { return n.kind == kind; });
    };
    if (has(Notice::PointerDevicesClosed) || has(Notice::PointerLibrariesMissing))
        std::erase_if(notices, [](const NoticeReport& n) { return n.kind == Notice::PointerNotFollowed; });
    for (NoticeReport& n : notices)
        sampling->report(std::move(n));
    return sampling;
}

} // namespace kilopix::ui
