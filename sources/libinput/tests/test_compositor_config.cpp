// Whose settings Kilopix's context follows: the compositor named by the
// session's environment, and the settings it gave one device.

#include "libinput_source/compositor_config.h"
#include "libinput_source/devices_notice.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using kilopix::libinput_source::AccelConfig;
using kilopix::libinput_source::AccelProfile;
using kilopix::libinput_source::AccelSettings;
using kilopix::libinput_source::Compositor;
using kilopix::libinput_source::compositorOf;
using kilopix::libinput_source::PointerDevice;
using kilopix::libinput_source::SessionHints;
namespace sway = kilopix::libinput_source::sway;
namespace labwc = kilopix::libinput_source::labwc;

struct HintsCase {
    const char* name;
    SessionHints hints;
    Compositor expected;
};
void PrintTo(const HintsCase& c, std::ostream* os) { *os << c.name; }

class Hints : public testing::TestWithParam<HintsCase> {};

TEST_P(Hints, NameTheCompositor) { EXPECT_EQ(compositorOf(GetParam().hints), GetParam().expected); }

TEST(Compositor, OnlyKWinAndGnomeShellKeepThePointerToThemselves)
{
    using kilopix::libinput_source::followsThroughLibinput;
    EXPECT_FALSE(followsThroughLibinput(Compositor::KWin));
    EXPECT_FALSE(followsThroughLibinput(Compositor::GnomeShell));
    for (Compositor c :
         {Compositor::Sway, Compositor::Labwc, Compositor::Hyprland, Compositor::Wayfire, Compositor::Other})
        EXPECT_TRUE(followsThroughLibinput(c));
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, Hints,
    testing::Values(
        HintsCase{"NothingSaid", {}, Compositor::Other},
        HintsCase{"SwaySocket", {"/run/user/1000/sway-ipc.sock", {}, {}, "sway", {}, {}}, Compositor::Sway},
        HintsCase{"SwaySocketWinsOverADesktopName", {"/s", {}, {}, "labwc", {}, {}}, Compositor::Sway},
        HintsCase{"LabwcPid", {{}, "1234", {}, {}, {}, {}}, Compositor::Labwc},
        HintsCase{"LabwcAmongDesktopNames", {{}, {}, {}, "wlroots:labwc", {}, {}}, Compositor::Labwc},
        HintsCase{"LabwcNameIgnoresCase", {{}, {}, {}, "LabWC", {}, {}}, Compositor::Labwc},
        HintsCase{"HyprlandSignature", {{}, {}, "abc_123", {}, {}, {}}, Compositor::Hyprland},
        HintsCase{"HyprlandDesktopName", {{}, {}, {}, "Hyprland", {}, {}}, Compositor::Hyprland},
        HintsCase{
            "WayfireConfigFile", {{}, {}, {}, {}, {}, "/home/u/.config/wayfire.ini"}, Compositor::Wayfire},
        HintsCase{"WayfireDesktopName", {{}, {}, {}, "Wayfire", {}, {}}, Compositor::Wayfire},
        HintsCase{"HyprlandBeforeAWayfireFile", {{}, {}, "abc_123", {}, {}, "/w.ini"}, Compositor::Hyprland},
        HintsCase{"NiriIsOther", {{}, {}, {}, "niri", {}, {}}, Compositor::Other},
        HintsCase{"CosmicIsOther", {{}, {}, {}, "COSMIC", {}, {}}, Compositor::Other},
        HintsCase{"APrefixOfANameIsNoName", {{}, {}, {}, "labwcx:lab", {}, {}}, Compositor::Other},
        HintsCase{"GnomeAmongDesktopNames", {{}, {}, {}, "ubuntu:GNOME", {}, {}}, Compositor::GnomeShell},
        HintsCase{"GnomeWinsOverASwaySocket", {"/s", {}, {}, "GNOME", {}, {}}, Compositor::GnomeShell},
        HintsCase{"KdeDesktopName", {{}, {}, {}, "KDE", {}, {}}, Compositor::KWin},
        HintsCase{"KdeSessionVersion", {{}, {}, {}, {}, "6", {}}, Compositor::KWin}),
    [](const testing::TestParamInfo<HintsCase>& i) { return std::string(i.param.name); });

const PointerDevice kMouse{0x1234, 0x5678, "Kilopix Test Mouse", false, 0};
const PointerDevice kTouchpad{0x2, 0x7, "SynPS/2 Synaptics TouchPad", false, 2};
const PointerDevice kPen{0x56a, 0x357, "Wacom Pen", true, 0};

struct DeviceCase {
    const char* name;
    AccelConfig config;
    PointerDevice device;
    AccelSettings expected;
};
void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }

const std::vector<sway::Input> kSwayInputs{
    {"4660:22136:Kilopix_Test_Mouse", "keyboard", {AccelProfile::Adaptive, 0.9}},
    {"4660:22136:Kilopix_Test_Mouse", "pointer", {AccelProfile::Flat, 0.5}},
    {"2:7:SynPS/2_Synaptics_TouchPad", "touchpad", {AccelProfile::Other, 0.25}},
};

labwc::Settings labwcSettings()
{
    labwc::Settings s;
    s.categories.push_back({labwc::Category::Kind::Default, {}, {AccelProfile::Flat, -0.5}});
    s.categories.push_back({labwc::Category::Kind::Touchpad, {}, {AccelProfile::Adaptive, 0.3}});
    return s;
}

kilopix::libinput_source::wayfire::Settings wayfireSettings()
{
    kilopix::libinput_source::wayfire::Settings s;
    s.input = {{AccelProfile::Flat, -0.5}, {AccelProfile::Adaptive, 0.3}};
    s.named.push_back({"Kilopix Test Mouse", {{AccelProfile::None, 0.25}, {}}});
    return s;
}

class Device : public testing::TestWithParam<DeviceCase> {};

TEST_P(Device, GetsTheSettingsItsCompositorGaveIt)
{
    EXPECT_EQ(GetParam().config.forDevice(GetParam().device), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, Device,
    testing::Values(DeviceCase{"NothingSaidIsLibinputsDefault", AccelConfig{}, kMouse, {}},
                    DeviceCase{"SwayPointerEntryNotItsKeyboardOne",
                               AccelConfig::fromSway(kSwayInputs),
                               kMouse,
                               {AccelProfile::Flat, 0.5}},
                    DeviceCase{"SwayProfileKilopixCannotMirrorKeepsTheSpeed",
                               AccelConfig::fromSway(kSwayInputs),
                               kTouchpad,
                               {std::nullopt, 0.25}},
                    DeviceCase{"SwayDoesNotListTheDevice", AccelConfig::fromSway(kSwayInputs), kPen, {}},
                    DeviceCase{"LabwcTouchpadCategory",
                               AccelConfig::fromLabwc(labwcSettings()),
                               kTouchpad,
                               {AccelProfile::Adaptive, 0.3}},
                    DeviceCase{"LabwcMouseTakesTheDefaultCategory",
                               AccelConfig::fromLabwc(labwcSettings()),
                               kMouse,
                               {AccelProfile::Flat, -0.5}},
                    DeviceCase{"WayfireTouchpadKeys",
                               AccelConfig::fromWayfire(wayfireSettings()),
                               kTouchpad,
                               {AccelProfile::Adaptive, 0.3}},
                    // Its own section; "none" cannot be mirrored, its speed is kept.
                    DeviceCase{"WayfireMouseOfItsOwnSection",
                               AccelConfig::fromWayfire(wayfireSettings()),
                               kMouse,
                               {std::nullopt, 0.25}},
                    DeviceCase{
                        "WayfireLeavesTabletsAlone", AccelConfig::fromWayfire(wayfireSettings()), kPen, {}}),
    [](const testing::TestParamInfo<DeviceCase>& i) { return std::string(i.param.name); });

TEST(DevicesNotice, NamesTheOneCommandThatTurnsTheRuleOn)
{
    const auto n = kilopix::libinput_source::devicesClosedNotice("/usr/share/kilopix/udev/70-k.rules");
    EXPECT_EQ(n.kind, kilopix::Notice::PointerDevicesClosed);
    const std::string command =
        "sudo groupadd -f --system kilopix-pointer && sudo usermod -aG kilopix-pointer \"$USER\" && "
        "sudo cp /usr/share/kilopix/udev/70-k.rules /etc/udev/rules.d/ && sudo udevadm "
        "control --reload && sudo udevadm trigger --subsystem-match=input --action=change";
    EXPECT_EQ(kilopix::libinput_source::activationCommand("/usr/share/kilopix/udev/70-k.rules"), command);
    EXPECT_NE(n.text.find(command), std::string::npos);
    EXPECT_NE(n.text.find("počítá jen pohyb nad svými vlastními okny"), std::string::npos);
    EXPECT_NE(n.text.find("platí od příštího přihlášení"), std::string::npos);
    EXPECT_NE(n.log.find(command), std::string::npos);
    EXPECT_NE(n.log.find("log out and in again"), std::string::npos);
    EXPECT_EQ(n.log.back(), '\n');
}

TEST(DevicesNotice, MissingLibrariesNameThePackagesAndKeepTheReasonForTheLog)
{
    const auto n = kilopix::libinput_source::librariesMissingNotice(
        "cannot open libinput.so.10: libinput.so.10: cannot open shared object file");
    EXPECT_EQ(n.kind, kilopix::Notice::PointerLibrariesMissing);
    const std::string command = "sudo apt install libinput10 libudev1";
    EXPECT_NE(n.text.find(command), std::string::npos);
    EXPECT_NE(n.text.find("nepodařilo se načíst knihovnu libinput nebo libudev"), std::string::npos);
    EXPECT_NE(n.text.find("počítá jen pohyb nad svými vlastními okny"), std::string::npos);
    EXPECT_EQ(n.text.find("cannot open"), std::string::npos);
    EXPECT_NE(n.log.find("(cannot open libinput.so.10: libinput.so.10: cannot open shared object file)"),
              std::string::npos);
    EXPECT_NE(n.log.find(command), std::string::npos);
    EXPECT_EQ(n.log.back(), '\n');
}

} // namespace
