// Hyprland's getoption and monitors replies: the settings it gives every
// pointer, its enabled monitors' logical layout, the replies refused whole, and
// the instance signatures that name no plain folder.

#include "libinput_source/compositor_config.h"
#include "libinput_source/hyprland_ipc.h"

#include "fixture_file.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace hyprland = kilopix::libinput_source::hyprland;
using kilopix::libinput_source::AccelConfig;
using kilopix::libinput_source::AccelProfile;
using kilopix::libinput_source::AccelSettings;
using kilopix::libinput_source::Output;
using kilopix::libinput_source::PointerDevice;

// The replies as Hyprland formats them: {"option": "<name>", "<type>": <value>, "set": <bool> }.
std::string strReply(const std::string& name, const std::string& value)
{
    return R"({"option": ")" + name + R"(", "str": ")" + value + R"(", "set": true })";
}
std::string floatReply(const std::string& value)
{
    return R"({"option": "input:sensitivity", "float": )" + value + R"(, "set": true })";
}
std::string intReply(const std::string& value)
{
    return R"({"option": "input:force_no_accel", "int": )" + value + R"(, "set": false })";
}

const std::string kDefaultProfile = strReply("input:accel_profile", "");
const std::string kNoSensitivity = floatReply("0.000000");
const std::string kAccel = intReply("0");

struct SettingsCase {
    const char* name;
    std::string profile;
    std::string sensitivity;
    std::string forceNoAccel;
    std::optional<AccelSettings> expected; // nothing: no settings, libinput's defaults
};
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class HyprlandSettings : public testing::TestWithParam<SettingsCase> {
protected:
    void SetUp() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(HyprlandSettings, ReadsTheGetoptionReplies)
{
    const SettingsCase& c = GetParam();
    EXPECT_EQ(hyprland::accelSettings(c.profile, c.sensitivity, c.forceNoAccel), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, HyprlandSettings,
    testing::Values(
        SettingsCase{"AdaptiveDefaultIsTheDevicesOwnProfile", kDefaultProfile, kNoSensitivity, kAccel,
                     AccelSettings{std::nullopt, 0.0}},
        SettingsCase{"HyprlangEmptyStringIsTheDevicesOwnProfile",
                     strReply("input:accel_profile", "[[EMPTY]]"), kNoSensitivity, kAccel,
                     AccelSettings{std::nullopt, 0.0}},
        SettingsCase{"FlatProfile", strReply("input:accel_profile", "flat"), floatReply("0.300000"), kAccel,
                     AccelSettings{AccelProfile::Flat, 0.3}},
        SettingsCase{"AdaptiveProfile", strReply("input:accel_profile", "adaptive"), floatReply("-0.500000"),
                     kAccel, AccelSettings{AccelProfile::Adaptive, -0.5}},
        SettingsCase{"CustomCurveIsOther", strReply("input:accel_profile", "custom 200 0.0 0.5 1.0"),
                     kNoSensitivity, kAccel, AccelSettings{AccelProfile::Other, 0.0}},
        SettingsCase{"UnknownProfileIsOther", strReply("input:accel_profile", "linear"), kNoSensitivity,
                     kAccel, AccelSettings{AccelProfile::Other, 0.0}},
        SettingsCase{"SensitivityAtTheLowerBound", kDefaultProfile, floatReply("-1.000000"), kAccel,
                     AccelSettings{std::nullopt, -1.0}},
        SettingsCase{"SensitivityAtTheUpperBound", kDefaultProfile, floatReply("1.000000"), kAccel,
                     AccelSettings{std::nullopt, 1.0}},
        SettingsCase{"SensitivityAboveIsClampedAsHyprlandDoes", kDefaultProfile, floatReply("2.500000"),
                     kAccel, AccelSettings{std::nullopt, 1.0}},
        SettingsCase{"SensitivityBelowIsClampedAsHyprlandDoes", kDefaultProfile, floatReply("-3.000000"),
                     kAccel, AccelSettings{std::nullopt, -1.0}},
        SettingsCase{"ForceNoAccelIsFlatAtSpeedZero", strReply("input:accel_profile", "adaptive"),
                     floatReply("0.800000"), intReply("1"), AccelSettings{AccelProfile::Flat, 0.0}},
        SettingsCase{"ForceNoAccelAsBool", kDefaultProfile, floatReply("0.800000"),
                     R"({"option": "input:force_no_accel", "bool": true, "set": true })",
                     AccelSettings{AccelProfile::Flat, 0.0}},
        SettingsCase{"MalformedJsonIsNoSettings", R"({"option": "input:accel_profile", "str": "flat")",
                     kNoSensitivity, kAccel, std::nullopt},
        SettingsCase{"NoSuchOptionIsNoSettings", kDefaultProfile, "no such option", kAccel, std::nullopt},
        SettingsCase{"EmptyReplyIsNoSettings", kDefaultProfile, kNoSensitivity, "", std::nullopt},
        SettingsCase{"SensitivityAsTextIsNoSettings", kDefaultProfile,
                     R"({"option": "input:sensitivity", "str": "0.5", "set": true })", kAccel, std::nullopt},
        SettingsCase{"ProfileAsNumberIsNoSettings",
                     R"({"option": "input:accel_profile", "int": 1, "set": true })", kNoSensitivity, kAccel,
                     std::nullopt},
        SettingsCase{"ReplyWithoutOptionNameIsNoSettings", R"({"str": "flat", "set": true })", kNoSensitivity,
                     kAccel, std::nullopt},
        SettingsCase{"ArrayIsNoSettings", "[]", kNoSensitivity, kAccel, std::nullopt}),
    [](const testing::TestParamInfo<SettingsCase>& i) { return std::string(i.param.name); });

TEST(HyprlandSettings, EveryPointerTakesThemButTablets)
{
    const AccelConfig config = AccelConfig::fromHyprland({AccelProfile::Flat, 0.25});
    EXPECT_EQ(config.forDevice(PointerDevice{1, 2, "Mouse", false, 0}),
              (AccelSettings{AccelProfile::Flat, 0.25}));
    EXPECT_EQ(config.forDevice(PointerDevice{3, 4, "Touchpad", false, 3}),
              (AccelSettings{AccelProfile::Flat, 0.25}));
    EXPECT_EQ(config.forDevice(PointerDevice{5, 6, "Pen", true, 0}), AccelSettings{});
    // A custom curve cannot be mirrored: the device's default profile, at the speed said.
    const AccelConfig custom = AccelConfig::fromHyprland({AccelProfile::Other, 0.5});
    EXPECT_EQ(custom.forDevice(PointerDevice{1, 2, "Mouse", false, 0}), (AccelSettings{std::nullopt, 0.5}));
}

TEST(HyprlandMonitors, TheFixtureHasAScaledATurnedAndADisabledMonitor)
{
    std::setlocale(LC_ALL, "C");
    const auto monitors = hyprland::parseMonitors(fixtureText("hyprland-monitors.json"));
    ASSERT_TRUE(monitors);
    // HDMI-A-1 is disabled: left out.
    const std::vector<Output> expected{{"eDP-1", 0, 0, 2560, 1440, 1.5}, {"DP-2", 2560, 0, 1080, 1920, 1.0}};
    EXPECT_EQ(*monitors, expected);
}

struct MonitorCase {
    const char* name;
    std::string entry;              // the members of one monitor
    std::optional<Output> expected; // nothing: the reply is refused
    bool leftOut = false;           // read, but not in the layout
};
void PrintTo(const MonitorCase& c, std::ostream* os) { *os << c.name; }

class HyprlandMonitor : public testing::TestWithParam<MonitorCase> {};

TEST_P(HyprlandMonitor, ReadsOrRefusesTheEntry)
{
    std::setlocale(LC_ALL, "C");
    const MonitorCase& c = GetParam();
    const auto monitors = hyprland::parseMonitors("[{" + c.entry + "}]");
    if (c.leftOut) {
        ASSERT_TRUE(monitors);
        EXPECT_TRUE(monitors->empty());
        return;
    }
    ASSERT_EQ(monitors.has_value(), c.expected.has_value()) << c.entry;
    if (monitors) {
        ASSERT_EQ(monitors->size(), 1u);
        EXPECT_EQ(monitors->front(), *c.expected);
    }
}

std::string monitor(const std::string& size, const std::string& scale, const std::string& transform,
                    const std::string& more = R"(, "disabled": false)")
{
    return R"("name": "M", "x": 10, "y": -20, )" + size + R"(, "scale": )" + scale + R"(, "transform": )"
           + transform + more;
}
const std::string kSize = R"("width": 1920, "height": 1080)";

INSTANTIATE_TEST_SUITE_P(
    Entries, HyprlandMonitor,
    testing::Values(
        MonitorCase{"Plain", monitor(kSize, "1.00", "0"), Output{"M", 10, -20, 1920, 1080, 1.0}},
        MonitorCase{"Scale1_5", monitor(kSize, "1.50", "0"), Output{"M", 10, -20, 1280, 720, 1.5}},
        MonitorCase{"Scale2", monitor(kSize, "2.00", "0"), Output{"M", 10, -20, 960, 540, 2.0}},
        MonitorCase{"Scale1_25RoundsToThePixel", monitor(R"("width": 2256, "height": 1504)", "1.25", "0"),
                    Output{"M", 10, -20, 1805, 1203, 1.25}},
        MonitorCase{"Transform1TurnsTheSize", monitor(kSize, "1.00", "1"),
                    Output{"M", 10, -20, 1080, 1920, 1.0}},
        MonitorCase{"Transform2KeepsTheSize", monitor(kSize, "1.00", "2"),
                    Output{"M", 10, -20, 1920, 1080, 1.0}},
        MonitorCase{"Transform3TurnsTheSize", monitor(kSize, "1.00", "3"),
                    Output{"M", 10, -20, 1080, 1920, 1.0}},
        MonitorCase{"Transform5FlippedTurnsTheSize", monitor(kSize, "1.00", "5"),
                    Output{"M", 10, -20, 1080, 1920, 1.0}},
        MonitorCase{"Transform1AtScale1_5", monitor(kSize, "1.50", "1"),
                    Output{"M", 10, -20, 720, 1280, 1.5}},
        MonitorCase{"OlderHyprlandWithoutDisabledFlag", monitor(kSize, "1.00", "0", ""),
                    Output{"M", 10, -20, 1920, 1080, 1.0}},
        MonitorCase{"DisabledMonitorIsLeftOut", monitor(kSize, "1.00", "0", R"(, "disabled": true)"),
                    std::nullopt, true},
        MonitorCase{"DisabledFlagNotBoolIsRefused", monitor(kSize, "1.00", "0", R"(, "disabled": 1)"),
                    std::nullopt},
        MonitorCase{"TransformBeyond7IsRefused", monitor(kSize, "1.00", "8"), std::nullopt},
        MonitorCase{"NegativeTransformIsRefused", monitor(kSize, "1.00", "-1"), std::nullopt},
        MonitorCase{"ScaleZeroIsRefused", monitor(kSize, "0", "0"), std::nullopt},
        MonitorCase{"ScaleBeyondTheBoundIsRefused", monitor(kSize, "16.50", "0"), std::nullopt},
        MonitorCase{"ScaleAsTextIsRefused", monitor(kSize, "\"1\"", "0"), std::nullopt},
        MonitorCase{"ZeroWidthIsRefused", monitor(R"("width": 0, "height": 1080)", "1.00", "0"),
                    std::nullopt},
        MonitorCase{"FractionalWidthIsRefused", monitor(R"("width": 1920.5, "height": 1080)", "1.00", "0"),
                    std::nullopt},
        MonitorCase{"MissingHeightIsRefused", monitor(R"("width": 1920)", "1.00", "0"), std::nullopt},
        MonitorCase{
            "PositionBeyondTheBoundIsRefused",
            R"("name": "M", "x": 999999, "y": 0, "width": 1920, "height": 1080, "scale": 1, "transform": 0)",
            std::nullopt},
        MonitorCase{"NameNotTextIsRefused",
                    R"("name": 3, "x": 0, "y": 0, "width": 1920, "height": 1080, "scale": 1, "transform": 0)",
                    std::nullopt}),
    [](const testing::TestParamInfo<MonitorCase>& i) { return std::string(i.param.name); });

TEST(HyprlandMonitors, MalformedRepliesAreRefusedWhole)
{
    EXPECT_FALSE(hyprland::parseMonitors(""));
    EXPECT_FALSE(hyprland::parseMonitors("no such monitor"));
    EXPECT_FALSE(hyprland::parseMonitors(fixtureText("hyprland-monitors.json").substr(0, 200)));
    EXPECT_FALSE(hyprland::parseMonitors(R"({"name": "M"})"));
    EXPECT_FALSE(hyprland::parseMonitors("[1]"));
    const auto none = hyprland::parseMonitors("[]");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

struct SignatureCase {
    const char* name;
    const char* signature;
    bool valid;
};
void PrintTo(const SignatureCase& c, std::ostream* os) { *os << c.name; }

class HyprlandSignature : public testing::TestWithParam<SignatureCase> {};

TEST_P(HyprlandSignature, NamesAPlainFolderOrNothing)
{
    const SignatureCase& c = GetParam();
    EXPECT_EQ(hyprland::isValidSignature(c.signature), c.valid);
    EXPECT_EQ(hyprland::socketCandidates("/run/user/1000", c.signature).empty(), !c.valid);
}

INSTANTIATE_TEST_SUITE_P(
    Signatures, HyprlandSignature,
    testing::Values(SignatureCase{"CommitTimeAndNumber",
                                  "4520b30d498daca8079365bdb909a8dea38e8d55_1715000000_123456789", true},
                    SignatureCase{"Empty", "", false}, SignatureCase{"WithSlashIsRefused", "abc/def", false},
                    SignatureCase{"LeadingSlashIsRefused", "/etc", false},
                    SignatureCase{"DotDotIsRefused", "..", false}, SignatureCase{"DotIsRefused", ".", false},
                    SignatureCase{"DotDotAndSlashIsRefused", "../../etc", false},
                    SignatureCase{"SpaceIsRefused", "a b", false},
                    SignatureCase{"NewlineIsRefused", "a\nb", false},
                    SignatureCase{"DotsWithinANameAreKept", "a..b", true}),
    [](const testing::TestParamInfo<SignatureCase>& i) { return std::string(i.param.name); });

TEST(HyprlandSocket, RuntimeFolderFirstThenTmp)
{
    const std::vector<std::string> both{"/run/user/1000/hypr/sig_1/.socket.sock",
                                        "/tmp/hypr/sig_1/.socket.sock"};
    EXPECT_EQ(hyprland::socketCandidates("/run/user/1000", "sig_1"), both);
    EXPECT_EQ(hyprland::socketCandidates("/run/user/1000/", "sig_1"), both);
    const std::vector<std::string> tmpOnly{"/tmp/hypr/sig_1/.socket.sock"};
    EXPECT_EQ(hyprland::socketCandidates("", "sig_1"), tmpOnly);
    EXPECT_EQ(hyprland::socketCandidates("run/user/1000", "sig_1"), tmpOnly);
}

} // namespace
