// sway's GET_INPUTS, GET_OUTPUTS and GET_VERSION replies: the settings of each
// pointer, the active outputs' layout, the placement rules of sway's wlroots,
// and the replies that are refused whole.

#include "libinput_source/sway_ipc.h"

#include "fixture_file.h"

#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <string>

namespace {

namespace sway = kilopix::libinput_source::sway;
using kilopix::libinput_source::AccelProfile;
using kilopix::libinput_source::AccelSettings;
using kilopix::libinput_source::PlacementRules;

struct PointerCase {
    const char* name;
    const char* identifier;
    std::optional<AccelSettings> settings;
};

// The row's name, not its bytes, in test names and failure messages.
void PrintTo(const PointerCase& c, std::ostream* os) { *os << c.name; }

class SwayPointer : public testing::TestWithParam<PointerCase> {};

TEST_P(SwayPointer, TakesTheSettingsOfThePointerEntry)
{
    const auto inputs = sway::parseInputs(fixtureText("sway-1.7-inputs.json"));
    ASSERT_TRUE(inputs);
    EXPECT_EQ(sway::pointerSettings(*inputs, GetParam().identifier), GetParam().settings);
}

INSTANTIATE_TEST_SUITE_P(
    Fixture, SwayPointer,
    testing::Values(PointerCase{"Mouse", "4660:22136:Kilopix_Test_Mouse",
                                AccelSettings{AccelProfile::Adaptive, 0.0}},
                    // sway's config keeps the speed as a float: 0.3 comes back as 0.30000001192092896.
                    PointerCase{"TouchpadFlat", "1267:12377:ELAN1300:00_04F3:3059_Touchpad",
                                AccelSettings{AccelProfile::Flat, static_cast<double>(0.3f)}},
                    PointerCase{"KeyboardWithTouchpadTakesItsPointerEntry", "1133:16505:Logitech_K400_Plus",
                                AccelSettings{AccelProfile::Adaptive, -0.5}},
                    PointerCase{"TabletPenHasNoAccel", "1386:890:Wacom_One_by_Wacom_S_Pen", AccelSettings{}},
                    PointerCase{"KeyboardIsNoPointer", "1:1:AT_Translated_Set_2_keyboard", std::nullopt},
                    PointerCase{"SwitchIsNoPointer", "0:5:Lid_Switch", std::nullopt},
                    PointerCase{"UnknownDevice", "1:2:Nothing", std::nullopt}),
    [](const testing::TestParamInfo<PointerCase>& i) { return std::string(i.param.name); });

struct InputsCase {
    const char* name;
    std::string json;
    std::optional<AccelSettings> first; // nothing: the reply is refused
};

void PrintTo(const InputsCase& c, std::ostream* os) { *os << c.name; }

class SwayInputs : public testing::TestWithParam<InputsCase> {};

TEST_P(SwayInputs, ReadsOrRefusesTheReply)
{
    const auto inputs = sway::parseInputs(GetParam().json);
    ASSERT_EQ(inputs.has_value(), GetParam().first.has_value());
    if (inputs && !inputs->empty()) {
        EXPECT_EQ(inputs->front().accel, *GetParam().first);
    }
}

std::string withLibinput(const std::string& body)
{
    return R"([{"identifier": "1:2:M", "type": "pointer", "libinput": {)" + body + "}}]";
}

INSTANTIATE_TEST_SUITE_P(
    Replies, SwayInputs,
    testing::Values(
        InputsCase{"EmptyList", "[]", AccelSettings{}},
        InputsCase{"SpeedAtTheUpperBound", withLibinput(R"("accel_speed": 1.0)"),
                   AccelSettings{std::nullopt, 1.0}},
        InputsCase{"SpeedAtTheLowerBound", withLibinput(R"("accel_speed": -1)"),
                   AccelSettings{std::nullopt, -1.0}},
        InputsCase{"SpeedBeyondTheBoundLeftOut", withLibinput(R"("accel_speed": 1.0000001)"),
                   AccelSettings{}},
        InputsCase{"SpeedAsTextLeftOut", withLibinput(R"("accel_speed": "0.5")"), AccelSettings{}},
        InputsCase{"ProfileNone", withLibinput(R"("accel_profile": "none")"),
                   AccelSettings{AccelProfile::None, {}}},
        InputsCase{"ProfileUnknownIsOther", withLibinput(R"("accel_profile": "custom")"),
                   AccelSettings{AccelProfile::Other, {}}},
        InputsCase{"ProfileNotTextLeftOut", withLibinput(R"("accel_profile": 2)"), AccelSettings{}},
        InputsCase{"LibinputNotAnObject", R"([{"identifier": "1:2:M", "type": "pointer", "libinput": []}])",
                   AccelSettings{}},
        InputsCase{"NotAnArray", R"({"identifier": "1:2:M"})", std::nullopt},
        InputsCase{"EntryNotAnObject", "[1]", std::nullopt},
        InputsCase{"NoIdentifier", R"([{"type": "pointer"}])", std::nullopt},
        InputsCase{"IdentifierNotText", R"([{"identifier": 5, "type": "pointer"}])", std::nullopt},
        InputsCase{"NoType", R"([{"identifier": "1:2:M"}])", std::nullopt},
        InputsCase{"Truncated", fixtureText("sway-1.7-inputs.json").substr(0, 300), std::nullopt},
        InputsCase{"NotJson", "error: unable to connect", std::nullopt}),
    [](const testing::TestParamInfo<InputsCase>& i) { return std::string(i.param.name); });

TEST(SwayOutputs, TheFixtureHasTwoActiveOutputsOfTwoScales)
{
    const auto outputs = sway::parseOutputs(fixtureText("sway-1.7-outputs.json"));
    ASSERT_TRUE(outputs);
    ASSERT_EQ(outputs->size(), 2u); // DP-1 is disabled
    EXPECT_EQ((*outputs)[0].name, "HEADLESS-1");
    EXPECT_EQ((*outputs)[1].name, "HEADLESS-2");
    EXPECT_EQ((*outputs)[1].x, 1280);
    EXPECT_EQ((*outputs)[1].width, 1280);
    EXPECT_EQ((*outputs)[1].height, 720);
    EXPECT_EQ((*outputs)[1].scale, 2.0);
}

struct OutputsCase {
    const char* name;
    std::string rect;
    std::string scale;
    bool accepted;
};

void PrintTo(const OutputsCase& c, std::ostream* os) { *os << c.name; }

class SwayOutputs : public testing::TestWithParam<OutputsCase> {};

TEST_P(SwayOutputs, RefusesAnActiveOutputBeyondTheRules)
{
    const std::string json = R"([{"name": "O", "active": true, "scale": )" + GetParam().scale
                             + R"(, "rect": )" + GetParam().rect + "}]";
    EXPECT_EQ(sway::parseOutputs(json).has_value(), GetParam().accepted) << json;
}

const char* kRect = R"({"x": 0, "y": 0, "width": 100, "height": 50})";

INSTANTIATE_TEST_SUITE_P(
    Outputs, SwayOutputs,
    testing::Values(
        OutputsCase{"Plain", kRect, "1.0", true}, OutputsCase{"FractionalScale", kRect, "1.25", true},
        OutputsCase{"ScaleAtTheBound", kRect, "16", true},
        OutputsCase{"ScaleBeyondTheBound", kRect, "16.5", false}, OutputsCase{"ScaleZero", kRect, "0", false},
        OutputsCase{"ScaleNegative", kRect, "-1", false}, OutputsCase{"ScaleAsText", kRect, "\"2\"", false},
        OutputsCase{"NegativeOrigin", R"({"x": -1920, "y": -50, "width": 1920, "height": 50})", "1", true},
        OutputsCase{"ZeroWidth", R"({"x": 0, "y": 0, "width": 0, "height": 50})", "1", false},
        OutputsCase{"FractionalRect", R"({"x": 0.5, "y": 0, "width": 100, "height": 50})", "1", false},
        OutputsCase{"RectBeyondTheBound", R"({"x": 999999, "y": 0, "width": 2, "height": 50})", "1", false},
        OutputsCase{"RectMissingHeight", R"({"x": 0, "y": 0, "width": 100})", "1", false},
        OutputsCase{"RectNotAnObject", "[0, 0, 100, 50]", "1", false}),
    [](const testing::TestParamInfo<OutputsCase>& i) { return std::string(i.param.name); });

TEST(SwayOutputs, NeedsTheActiveFlagButSkipsDisabledOutputsUnread)
{
    EXPECT_FALSE(sway::parseOutputs(R"([{"name": "O", "scale": 1, "rect": {}}])"));
    EXPECT_FALSE(sway::parseOutputs(R"([{"name": "O", "active": 1, "scale": 1, "rect": {}}])"));
    const auto none = sway::parseOutputs(R"([{"name": "O", "active": false, "scale": -1, "rect": null}])");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

struct VersionCase {
    const char* name;
    const char* json;
    std::optional<PlacementRules> rules;
};

void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

class SwayVersion : public testing::TestWithParam<VersionCase> {};

TEST_P(SwayVersion, GivesThePlacementRulesOfItsWlroots)
{
    EXPECT_EQ(sway::placementRules(GetParam().json), GetParam().rules);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, SwayVersion,
    testing::Values(VersionCase{"Sway17",
                                R"({"human_readable":"1.7","variant":"sway","major":1,"minor":7,"patch":0,)"
                                R"("loaded_config_file_name":"/etc/sway/config"})",
                                PlacementRules::Wlroots015},
                    VersionCase{"Sway19", R"({"major":1,"minor":9,"patch":0})", PlacementRules::Wlroots015},
                    VersionCase{
                        "Sway110",
                        R"({"human_readable":"1.10.1","variant":"sway","major":1,"minor":10,"patch":1,)"
                        R"("loaded_config_file_name":"/etc/sway/config"})",
                        PlacementRules::Wlroots018},
                    VersionCase{"Sway111", R"({"major":1,"minor":11,"patch":0})", PlacementRules::Wlroots020},
                    VersionCase{"Sway112",
                                R"({"human_readable":"1.12","variant":"sway","major":1,"minor":12,"patch":0,)"
                                R"("loaded_config_file_name":"/etc/sway/config"})",
                                PlacementRules::Wlroots020},
                    VersionCase{"Major2", R"({"major":2,"minor":0,"patch":0})", PlacementRules::Wlroots020},
                    VersionCase{"NoMinor", R"({"major":1})", std::nullopt},
                    VersionCase{"MinorNotAnInteger", R"({"major":1,"minor":"10"})", std::nullopt},
                    VersionCase{"NotAnObject", R"([1,10])", std::nullopt},
                    VersionCase{"NotJson", "sway 1.10", std::nullopt}),
    [](const testing::TestParamInfo<VersionCase>& i) { return std::string(i.param.name); });

struct IdentifierCase {
    const char* name;
    unsigned vendor, product;
    std::string deviceName;
    const char* identifier;
};

void PrintTo(const IdentifierCase& c, std::ostream* os) { *os << c.name; }

class SwayIdentifier : public testing::TestWithParam<IdentifierCase> {};

TEST_P(SwayIdentifier, AsSwayNamesTheDevice)
{
    const IdentifierCase& c = GetParam();
    EXPECT_EQ(sway::identifier(c.vendor, c.product, c.deviceName), c.identifier);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SwayIdentifier,
    testing::Values(IdentifierCase{"Plain", 1133, 16505, "Logitech K400 Plus",
                                   "1133:16505:Logitech_K400_Plus"},
                    IdentifierCase{"OuterWhiteSpaceCut", 1, 2, " \tMouse \n", "1:2:Mouse"},
                    IdentifierCase{"UnprintableByte", 1, 2,
                                   "A\x01"
                                   "B",
                                   "1:2:A_B"},
                    IdentifierCase{"NonAsciiBytes", 1, 2, "My\xc5\xa1", "1:2:My__"},
                    IdentifierCase{"Punctuation", 1267, 12377, "ELAN1300:00 04F3:3059 Touchpad",
                                   "1267:12377:ELAN1300:00_04F3:3059_Touchpad"},
                    IdentifierCase{"EmptyName", 0, 0, "", "0:0:"},
                    IdentifierCase{"OnlyWhiteSpace", 0, 0, "   ", "0:0:"}),
    [](const testing::TestParamInfo<IdentifierCase>& i) { return std::string(i.param.name); });

} // namespace
