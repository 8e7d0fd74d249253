// The session kind and the Qt platform the windows use, from the environment.

#include "presenter/session_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kilopix::SessionEnv;

struct SessionCase {
    const char* name;
    SessionEnv env;
    bool wayland;
    const char* platform; // nullptr: Qt chooses
};

class Session : public testing::TestWithParam<SessionCase> {};

TEST_P(Session, WaylandWindowsGoThroughXwaylandUnlessTheUserChose)
{
    const SessionCase& c = GetParam();
    EXPECT_EQ(kilopix::isWaylandSession(c.env), c.wayland);
    const char* got = kilopix::preferredQtPlatform(c.env);
    EXPECT_EQ(got ? std::string(got) : std::string("(none)"), c.platform ? c.platform : "(none)");
}

INSTANTIATE_TEST_SUITE_P(
    Environments, Session,
    testing::Values(SessionCase{"X11Session", {nullptr, "x11", ":0", nullptr}, false, nullptr},
                    SessionCase{"NothingSet", {}, false, nullptr},
                    SessionCase{"WaylandWithXwayland", {"wayland-0", "wayland", ":0", nullptr}, true, "xcb"},
                    SessionCase{"WaylandDisplayOnly", {"wayland-0", nullptr, ":1", nullptr}, true, "xcb"},
                    SessionCase{"SessionTypeOnly", {nullptr, "wayland", ":1", nullptr}, true, "xcb"},
                    SessionCase{"EmptyWaylandDisplay", {"", "tty", ":0", nullptr}, false, nullptr},
                    SessionCase{
                        "WaylandWithoutXwayland", {"wayland-0", "wayland", nullptr, nullptr}, true, nullptr},
                    SessionCase{"WaylandEmptyDisplay", {"wayland-0", "wayland", "", nullptr}, true, nullptr},
                    SessionCase{"UserChoseWayland", {"wayland-0", "wayland", ":0", "wayland"}, true, nullptr},
                    SessionCase{"UserChoseXcb", {"wayland-0", "wayland", ":0", "xcb"}, true, nullptr},
                    SessionCase{"EmptyChoiceIsNoChoice", {"wayland-0", "wayland", ":0", ""}, true, "xcb"}),
    [](const testing::TestParamInfo<SessionCase>& i) { return std::string(i.param.name); });

} // namespace
