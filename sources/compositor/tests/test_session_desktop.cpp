// Which desktop the session says it is: KWin's source starts only where it says
// KDE, from the first of the session's variables that is set.

#include "compositor_source/session_desktop.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace cp = kilopix::compositor;

struct DesktopCase {
    const char* name;
    cp::DesktopEnv env; // XDG_CURRENT_DESKTOP, XDG_SESSION_DESKTOP, DESKTOP_SESSION
    bool kde;
};

class Desktop : public testing::TestWithParam<DesktopCase> {};

TEST_P(Desktop, KdeOnlyWhereTheSessionSaysSo)
{
    const DesktopCase& c = GetParam();
    EXPECT_EQ(cp::sessionSays(c.env, cp::kKde), c.kde);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, Desktop,
    testing::Values(
        DesktopCase{"PlasmaSixWayland", {"KDE", "KDE", "plasma"}, true},
        DesktopCase{"PlasmaFiveWayland", {"KDE", "KDE", "plasmawayland"}, true},
        DesktopCase{"CurrentDesktopOnly", {"KDE", nullptr, nullptr}, true},
        DesktopCase{"KdeInAList", {"Custom:KDE", nullptr, nullptr}, true},
        DesktopCase{"KdeFirstInAList", {"KDE:Custom", nullptr, nullptr}, true},
        DesktopCase{"OtherCase", {"kde", nullptr, nullptr}, true},
        DesktopCase{"SessionDesktopOnly", {nullptr, "KDE", nullptr}, true},
        DesktopCase{"DesktopSessionOnly", {"", "", "plasma"}, true},
        DesktopCase{"DesktopSessionAsAPath", {nullptr, nullptr, "/usr/share/wayland-sessions/plasma"}, true},
        DesktopCase{"Sway", {"sway", nullptr, nullptr}, false},
        DesktopCase{"SwayWhateverTheRestSays", {"sway", "KDE", "plasma"}, false},
        DesktopCase{"SessionDesktopSaysSway", {nullptr, "sway", "plasma"}, false},
        DesktopCase{"Gnome", {"ubuntu:GNOME", "ubuntu", "ubuntu"}, false},
        DesktopCase{"NameWithKdeInIt", {"KDEX:NOTKDE", nullptr, nullptr}, false},
        DesktopCase{"EmptyEntries", {"::", nullptr, nullptr}, false},
        DesktopCase{"PlasmaIsNoCurrentDesktopName", {"plasma", nullptr, nullptr}, false},
        DesktopCase{"NothingSet", {}, false}, DesktopCase{"AllEmpty", {"", "", ""}, false}),
    [](const testing::TestParamInfo<DesktopCase>& i) { return std::string(i.param.name); });

} // namespace
