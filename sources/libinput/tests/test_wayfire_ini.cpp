// wayfire's wayfire.ini: which keys reach a mouse and a touchpad, how values
// are read as wf-config reads them, and where the file is looked for.

#include "libinput_source/wayfire_ini.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace wayfire = kilopix::libinput_source::wayfire;
using kilopix::libinput_source::AccelProfile;
using kilopix::libinput_source::AccelSettings;

struct IniCase {
    const char* name;
    const char* text;
    AccelSettings mouse;    // of a device named "M"
    AccelSettings touchpad; // of a device named "T"
};
void PrintTo(const IniCase& c, std::ostream* os) { *os << c.name; }

class WayfireIni : public testing::TestWithParam<IniCase> {};

TEST_P(WayfireIni, GivesWhatWayfireGives)
{
    // The reading is the C locale's whatever the program's is: pinned to one here.
    std::setlocale(LC_NUMERIC, "C");
    const wayfire::Settings s = wayfire::parseIni(GetParam().text);
    EXPECT_EQ(s.forDevice("M", false), GetParam().mouse);
    EXPECT_EQ(s.forDevice("T", true), GetParam().touchpad);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WayfireIni,
    testing::Values(
        IniCase{"Empty", "", {}, {}},
        IniCase{"BothKinds",
                "[input]\nmouse_accel_profile = flat\nmouse_cursor_speed = 0.5\n"
                "touchpad_accel_profile=adaptive\ntouchpad_cursor_speed=-0.25\n",
                {AccelProfile::Flat, 0.5},
                {AccelProfile::Adaptive, -0.25}},
        IniCase{"CommentsSpacesAndCarriageReturns",
                "# mine\r\n  [input]  \r\n\tmouse_cursor_speed =  0.3 # faster\r\nmouse_accel_profile = "
                "flat#\r\n",
                {AccelProfile::Flat, 0.3},
                {}},
        IniCase{"OtherSectionsAndKeysBeforeAnyAreIgnored",
                "mouse_cursor_speed = 0.9\n[core]\nmouse_cursor_speed = 0.8\n[input-device]\n"
                "mouse_cursor_speed = 0.7\n[input]\nmouse_scroll_speed = 2\n",
                {},
                {}},
        IniCase{"TheLastValidValueCounts",
                "[input]\nmouse_cursor_speed = 0.1\n[core]\n[input]\nmouse_cursor_speed = 0.2\n"
                "mouse_cursor_speed = fast\nmouse_cursor_speed = 0,4\nmouse_cursor_speed = 0.5x\n",
                {std::nullopt, 0.2},
                {}},
        IniCase{"SpeedsAsAStreamReadsThem",
                "[input]\nmouse_cursor_speed = +.5e0\ntouchpad_cursor_speed = -1.\n",
                {std::nullopt, 0.5},
                {std::nullopt, -1.0}},
        IniCase{"NoInfinityNanHexOrDoubleSign",
                "[input]\nmouse_cursor_speed = 0.5\nmouse_cursor_speed = inf\nmouse_cursor_speed = nan\n"
                "mouse_cursor_speed = 0x1p-1\nmouse_cursor_speed = --1\nmouse_cursor_speed = 1e999\n",
                {std::nullopt, 0.5},
                {}},
        IniCase{"SpeedsClampedToTheOptionsRange",
                "[input]\nmouse_cursor_speed = 3\ntouchpad_cursor_speed = -1e3\n",
                {std::nullopt, 1.0},
                {std::nullopt, -1.0}},
        // "default" and a name wayfire only logs leave libinput's default; "none" is kept.
        IniCase{"Profiles",
                "[input]\nmouse_accel_profile = flat\nmouse_accel_profile = default\n"
                "touchpad_accel_profile = Flat\n",
                {},
                {}},
        IniCase{
            "NoneIsKept", "[input]\ntouchpad_accel_profile = none\n", {}, {AccelProfile::None, std::nullopt}},
        IniCase{"EscapedSharpAndJoinedLines",
                "[input]\nmouse_accel_\\\nprofile = fl\\\nat\ntouchpad_cursor_speed = 0.2\\#x\n",
                {AccelProfile::Flat, std::nullopt},
                {}},
        IniCase{"AnEscapedBackslashJoinsNothing",
                "[input]\nmouse_accel_profile = flat\\\\\nmouse_cursor_speed = 0.5\n",
                {std::nullopt, 0.5},
                {}},
        // The device's own section replaces [input] whole, and goes on where it is named again.
        IniCase{"ADevicesOwnSection",
                "[input]\nmouse_accel_profile = flat\nmouse_cursor_speed = 0.5\ntouchpad_cursor_speed = 0.5\n"
                "[input:M]\nmouse_cursor_speed = -0.5\n[input:m]\nmouse_accel_profile = adaptive\n"
                "[input:M]\ntouchpad_cursor_speed = 0.9\n",
                {std::nullopt, -0.5},
                {std::nullopt, 0.5}},
        IniCase{"AnEmptyDeviceNameIsNoDevicesSection", "[input:]\nmouse_cursor_speed = 0.5\n", {}, {}}),
    [](const testing::TestParamInfo<IniCase>& i) { return std::string(i.param.name); });

struct PlaceCase {
    const char* name;
    const char* configFile;
    const char* xdgConfigHome;
    const char* home;
    std::vector<std::string> expected;
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class WayfirePlaces : public testing::TestWithParam<PlaceCase> {};

TEST_P(WayfirePlaces, AreWayfiresOwn)
{
    const PlaceCase& c = GetParam();
    EXPECT_EQ(wayfire::iniCandidates(c.configFile, c.xdgConfigHome, c.home), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, WayfirePlaces,
    testing::Values(PlaceCase{"TheFileWayfireNamed", "/etc/w.ini", "/x", "/home/u", {"/etc/w.ini"}},
                    PlaceCase{"ARelativeNamedFileIsNone", "w.ini", "/x", "/home/u", {}},
                    PlaceCase{
                        "ConfigHome", "", "/x", "/home/u", {"/x/wayfire/wayfire.ini", "/x/wayfire.ini"}},
                    PlaceCase{"Home",
                              "",
                              "",
                              "/home/u",
                              {"/home/u/.config/wayfire/wayfire.ini", "/home/u/.config/wayfire.ini"}},
                    PlaceCase{"ARelativeConfigHomeIsNone", "", "cfg", "/home/u", {}},
                    PlaceCase{"Nothing", "", "", "", {}}),
    [](const testing::TestParamInfo<PlaceCase>& i) { return std::string(i.param.name); });

} // namespace
