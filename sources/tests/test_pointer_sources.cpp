// The sources a build registered, in the order a session tries them.

#include "pointer_sources.inc"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace kilopix::ui {
namespace {

struct Place {
    std::string_view name;
    SourceSessions sessions;
};

// The sources of today's builds, in order: in a Wayland session the compositors'
// reports, then Kilopix's own libinput context; X11 and Windows in any session.
// A source added later takes its place by its rank alone.
constexpr Place kOrder[] = {
    {"kwin", SourceSessions::Wayland},     {"gnome", SourceSessions::Wayland},
    {"libinput", SourceSessions::Wayland}, {"x11", SourceSessions::Any},
    {"win32", SourceSessions::Any},
};

TEST(PointerSources, AreTriedInTheirOrderAndOnlyInTheirSessions)
{
    std::size_t next = 0; // the first place of kOrder the next known source may take
    for (const PointerSourceEntry& source : kPointerSources) {
        EXPECT_NE(source.start, nullptr) << source.name;
        const auto place = std::find_if(std::begin(kOrder), std::end(kOrder),
                                        [&](const Place& p) { return p.name == source.name; });
        if (place == std::end(kOrder))
            continue;
        const auto at = static_cast<std::size_t>(place - std::begin(kOrder));
        EXPECT_GE(at, next) << source.name << " is tried too late";
        EXPECT_TRUE(source.sessions == place->sessions) << source.name;
        next = at + 1;
    }
}

#if defined(_WIN32)
TEST(PointerSources, WindowsHasRawInput)
{
    EXPECT_TRUE(std::any_of(kPointerSources.begin(), kPointerSources.end(),
                            [](const PointerSourceEntry& s) { return s.name == "win32"; }));
}
#endif

} // namespace
} // namespace kilopix::ui
