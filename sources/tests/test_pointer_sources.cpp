// The sources a build registered, in the order a session tries them.

#include "pointer_sources.inc"

#include <gtest/gtest.h>

#include <iterator>
#include <string_view>

namespace kilopix::ui {
namespace {

struct Place {
    std::string_view name;
    SourceSessions sessions;
};

// Every source a build may have, in order: in a Wayland session the compositors'
// reports, then Kilopix's own libinput context; X11 and Windows in any session.
constexpr Place kOrder[] = {
    {"kwin", SourceSessions::Wayland},     {"gnome", SourceSessions::Wayland},
    {"libinput", SourceSessions::Wayland}, {"x11", SourceSessions::Any},
    {"win32", SourceSessions::Any},
};

TEST(PointerSources, AreTriedInTheirOrderAndOnlyInTheirSessions)
{
    std::size_t next = 0;
    for (const PointerSourceEntry& source : kPointerSources) {
        while (next < std::size(kOrder) && kOrder[next].name != source.name)
            ++next;
        ASSERT_LT(next, std::size(kOrder)) << source.name << " is out of order or unknown";
        EXPECT_TRUE(source.sessions == kOrder[next].sessions) << source.name;
        EXPECT_NE(source.start, nullptr) << source.name;
        ++next;
    }
}

#if defined(_WIN32)
TEST(PointerSources, WindowsHasRawInput)
{
    ASSERT_EQ(kPointerSources.size(), 1u);
    EXPECT_EQ(kPointerSources[0].name, "win32");
}
#endif

} // namespace
} // namespace kilopix::ui
