// labwc's rc.xml: which settings reach each kind of device, how the values are
// read, and where the file is looked for.

#include "libinput_source/labwc_rc.h"

#include "fixture_file.h"

#include <gtest/gtest.h>

#include <ostream>

#include <clocale>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace labwc = kilopix::libinput_source::labwc;
using kilopix::libinput_source::AccelProfile;
using kilopix::libinput_source::AccelSettings;
using kilopix::libinput_source::PlacementRules;

struct LabwcDeviceCase {
    const char* name;
    const char* deviceName;
    labwc::DeviceKind kind;
    AccelSettings settings;
};

// The row's name, not its bytes, in test names and failure messages.
void PrintTo(const LabwcDeviceCase& c, std::ostream* os) { *os << c.name; }

class LabwcDevice : public testing::TestWithParam<LabwcDeviceCase> {};

TEST_P(LabwcDevice, GetsTheCategoryLabwcPicks)
{
    const auto rc = labwc::parseRc(fixtureText("labwc-rc.xml"));
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->forDevice(GetParam().deviceName, GetParam().kind), GetParam().settings);
}

INSTANTIATE_TEST_SUITE_P(
    Fixture, LabwcDevice,
    testing::Values(
        // "0,3": labwc takes a comma as the decimal mark too, and keeps a float.
        LabwcDeviceCase{"TouchpadCategory", "ELAN Touchpad", labwc::DeviceKind::Touchpad,
                        AccelSettings{AccelProfile::Flat, static_cast<double>(0.3f)}},
        LabwcDeviceCase{"NonTouchFromAttributes", "Some Mouse", labwc::DeviceKind::NonTouch,
                        AccelSettings{AccelProfile::Flat, 0.5}},
        // Two categories name it (in other cases): the last one wins, alone.
        LabwcDeviceCase{"NamedCategoryBeatsItsKind", "Logitech USB Receiver Mouse",
                        labwc::DeviceKind::NonTouch, AccelSettings{AccelProfile::Adaptive, std::nullopt}},
        // Its empty pointerSpeed and unknown accelProfile are ignored: libinput's defaults.
        LabwcDeviceCase{"TouchCategoryWithNothingValid", "Wacom Pen", labwc::DeviceKind::Touch,
                        AccelSettings{}}),
    [](const testing::TestParamInfo<LabwcDeviceCase>& i) { return std::string(i.param.name); });

TEST(LabwcRc, TheDefaultCategoryIsTheFallback)
{
    const auto rc = labwc::parseRc(R"(<labwc_config><libinput>
        <device category="default"><pointerSpeed>0.25</pointerSpeed></device>
        <device category="touchpad"><accelProfile>flat</accelProfile></device>
        <device><pointerSpeed>-0.5</pointerSpeed></device>
      </libinput></labwc_config>)");
    ASSERT_TRUE(rc);
    // The last default (the one without a category attribute) wins.
    EXPECT_EQ(rc->forDevice("Mouse", labwc::DeviceKind::NonTouch), (AccelSettings{std::nullopt, -0.5}));
    EXPECT_EQ(rc->forDevice("Pad", labwc::DeviceKind::Touchpad),
              (AccelSettings{AccelProfile::Flat, std::nullopt}));
}

TEST(LabwcRc, NoLibinputSectionMeansLibinputsDefaults)
{
    const auto rc = labwc::parseRc("<?xml version=\"1.0\"?><openbox_config><core/></openbox_config>");
    ASSERT_TRUE(rc);
    EXPECT_TRUE(rc->categories.empty());
    EXPECT_EQ(rc->forDevice("Mouse", labwc::DeviceKind::NonTouch), AccelSettings{});
}

TEST(LabwcRc, RefusesAnotherRootOrABrokenFile)
{
    EXPECT_FALSE(labwc::parseRc("<config><libinput/></config>"));
    EXPECT_FALSE(labwc::parseRc("<labwc_config><libinput></labwc_config>"));
    EXPECT_FALSE(labwc::parseRc(""));
}

struct SpeedCase {
    const char* name;
    const char* text;
    std::optional<double> speed;
};

void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }

class LabwcSpeed : public testing::TestWithParam<SpeedCase> {};

TEST_P(LabwcSpeed, ReadsThePointerSpeedAsLabwcDoes)
{
    // Pinned to a decimal-comma locale: the reading must not follow it.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "cs_CZ.UTF-8");
    const auto rc = labwc::parseRc(std::string("<labwc_config><libinput><device><pointerSpeed>")
                                   + GetParam().text + "</pointerSpeed></device></libinput></labwc_config>");
    std::setlocale(LC_ALL, before.c_str());
    ASSERT_TRUE(rc);
    ASSERT_EQ(rc->categories.size(), 1u);
    EXPECT_EQ(rc->categories[0].accel.speed, GetParam().speed);
}

constexpr double f(float v) { return static_cast<double>(v); }

INSTANTIATE_TEST_SUITE_P(
    Speeds, LabwcSpeed,
    testing::Values(SpeedCase{"FullStop", "0.3", f(0.3f)}, SpeedCase{"Comma", "-0,3", f(-0.3f)},
                    SpeedCase{"Integer", "1", 1.0}, SpeedCase{"PlusSign", "+0.5", 0.5},
                    SpeedCase{"Exponent", "1e-1", f(0.1f)}, SpeedCase{"LeadingSpace", " 0.5", 0.5},
                    SpeedCase{"AboveClampedToOne", "1.7", 1.0},
                    SpeedCase{"BelowClampedToMinusOne", "-3", -1.0},
                    SpeedCase{"TrailingSpaceIgnored", "0.5 ", std::nullopt},
                    SpeedCase{"TwoMarksIgnored", "1.2.3", std::nullopt},
                    SpeedCase{"FullStopAndCommaIgnored", "1,2.3", std::nullopt},
                    SpeedCase{"WordIgnored", "fast", std::nullopt},
                    SpeedCase{"NaNIgnored", "nan", std::nullopt},
                    SpeedCase{"OnlyAMarkIgnored", ".", std::nullopt}),
    [](const testing::TestParamInfo<SpeedCase>& i) { return std::string(i.param.name); });

struct CandidatesCase {
    const char* name;
    const char* xdgConfigHome;
    const char* home;
    const char* xdgConfigDirs;
    std::vector<std::string> files;
};

void PrintTo(const CandidatesCase& c, std::ostream* os) { *os << c.name; }

class LabwcCandidates : public testing::TestWithParam<CandidatesCase> {};

TEST_P(LabwcCandidates, FollowTheXdgOrder)
{
    const CandidatesCase& c = GetParam();
    EXPECT_EQ(labwc::rcCandidates(c.xdgConfigHome, c.home, c.xdgConfigDirs), c.files);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, LabwcCandidates,
    testing::Values(
        CandidatesCase{
            "Defaults", "", "/home/u", "", {"/home/u/.config/labwc/rc.xml", "/etc/xdg/labwc/rc.xml"}},
        CandidatesCase{"ConfigHomeReplacesDotConfig",
                       "/cfg",
                       "/home/u",
                       "",
                       {"/cfg/labwc/rc.xml", "/etc/xdg/labwc/rc.xml"}},
        CandidatesCase{"ConfigDirsReplaceEtcXdg",
                       "",
                       "/home/u",
                       "/a:/b",
                       {"/home/u/.config/labwc/rc.xml", "/a/labwc/rc.xml", "/b/labwc/rc.xml"}},
        CandidatesCase{"RelativeAndEmptyFoldersSkipped", "rel", "", "x::/c", {"/c/labwc/rc.xml"}}),
    [](const testing::TestParamInfo<CandidatesCase>& i) { return std::string(i.param.name); });

struct LabwcVersionCase {
    const char* name;
    const char* version; // LABWC_VER
    PlacementRules rules;
};

void PrintTo(const LabwcVersionCase& c, std::ostream* os) { *os << c.name; }

class LabwcVersion : public testing::TestWithParam<LabwcVersionCase> {};

TEST_P(LabwcVersion, GivesThePlacementRulesOfItsWlroots)
{
    EXPECT_EQ(labwc::placementRules(GetParam().version), GetParam().rules);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, LabwcVersion,
    testing::Values(LabwcVersionCase{"NoneSaid", "", PlacementRules::Wlroots015},
                    LabwcVersionCase{"Labwc07", "0.7.4", PlacementRules::Wlroots015},
                    LabwcVersionCase{"Labwc083", "0.8.3", PlacementRules::Wlroots018},
                    LabwcVersionCase{"Labwc08WithoutPatch", "0.8", PlacementRules::Wlroots018},
                    LabwcVersionCase{"Labwc092", "0.9.2", PlacementRules::Wlroots020},
                    LabwcVersionCase{"Labwc09WithoutPatch", "0.9", PlacementRules::Wlroots020},
                    LabwcVersionCase{"Labwc093TellsTheLastPixelWhole", "0.9.3", PlacementRules::Labwc093},
                    LabwcVersionCase{"Labwc020", "0.20.2", PlacementRules::Labwc093},
                    LabwcVersionCase{"DevelopmentBuild", "0.20.0-dev", PlacementRules::Labwc093},
                    LabwcVersionCase{"Major1", "1.0.0", PlacementRules::Labwc093},
                    LabwcVersionCase{"FourParts", "0.9.3.1", PlacementRules::Wlroots015},
                    LabwcVersionCase{"NoMinor", "0", PlacementRules::Wlroots015},
                    LabwcVersionCase{"NotANumber", "zero.eight", PlacementRules::Wlroots015},
                    LabwcVersionCase{"TrailingWord", "0.20beta", PlacementRules::Wlroots015},
                    LabwcVersionCase{"Negative", "-1.9", PlacementRules::Wlroots015}),
    [](const testing::TestParamInfo<LabwcVersionCase>& i) { return std::string(i.param.name); });

} // namespace
