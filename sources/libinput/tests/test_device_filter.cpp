// Which event nodes Kilopix's libinput context may open, from their udev
// properties, and which events of a taken device count.

#include "libinput_source/device_filter.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <utility>
#include <vector>

namespace {

using kilopix::libinput_source::applyUdevProperty;
using kilopix::libinput_source::DeviceUse;
using kilopix::libinput_source::deviceUse;
using kilopix::libinput_source::EventKind;
using kilopix::libinput_source::movesPointer;
using kilopix::libinput_source::UdevInputTags;

struct FilterCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> properties;
    DeviceUse use;
};

// The row's name, not its bytes, in test names and failure messages.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class Filter : public testing::TestWithParam<FilterCase> {};

TEST_P(Filter, TakesPointersNeverKeyboards)
{
    UdevInputTags tags;
    for (const auto& [name, value] : GetParam().properties)
        applyUdevProperty(tags, name, value);
    EXPECT_EQ(deviceUse(tags), GetParam().use);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, Filter,
    testing::Values(
        FilterCase{"Mouse", {{"ID_INPUT", "1"}, {"ID_INPUT_MOUSE", "1"}}, DeviceUse::Pointer},
        FilterCase{"Touchpad", {{"ID_INPUT", "1"}, {"ID_INPUT_TOUCHPAD", "1"}}, DeviceUse::Pointer},
        FilterCase{"PointingStick", {{"ID_INPUT", "1"}, {"ID_INPUT_POINTINGSTICK", "1"}}, DeviceUse::Pointer},
        FilterCase{"Trackball",
                   {{"ID_INPUT", "1"}, {"ID_INPUT_MOUSE", "1"}, {"ID_INPUT_TRACKBALL", "1"}},
                   DeviceUse::Pointer},
        FilterCase{"TabletPen", {{"ID_INPUT", "1"}, {"ID_INPUT_TABLET", "1"}}, DeviceUse::Pointer},
        FilterCase{"TabletPad",
                   {{"ID_INPUT", "1"}, {"ID_INPUT_TABLET", "1"}, {"ID_INPUT_TABLET_PAD", "1"}},
                   DeviceUse::Refuse},
        FilterCase{"Keyboard",
                   {{"ID_INPUT", "1"}, {"ID_INPUT_KEY", "1"}, {"ID_INPUT_KEYBOARD", "1"}},
                   DeviceUse::Refuse},
        FilterCase{"PowerButton", {{"ID_INPUT", "1"}, {"ID_INPUT_KEY", "1"}}, DeviceUse::Refuse},
        FilterCase{"KeyboardWithTouchpadInOneNode",
                   {{"ID_INPUT", "1"},
                    {"ID_INPUT_KEY", "1"},
                    {"ID_INPUT_KEYBOARD", "1"},
                    {"ID_INPUT_TOUCHPAD", "1"}},
                   DeviceUse::PointerOfKeyboard},
        FilterCase{"MouseWithExtraKeys",
                   {{"ID_INPUT", "1"}, {"ID_INPUT_MOUSE", "1"}, {"ID_INPUT_KEY", "1"}},
                   DeviceUse::PointerOfKeyboard},
        FilterCase{"Touchscreen", {{"ID_INPUT", "1"}, {"ID_INPUT_TOUCHSCREEN", "1"}}, DeviceUse::Refuse},
        FilterCase{"Joystick", {{"ID_INPUT", "1"}, {"ID_INPUT_JOYSTICK", "1"}}, DeviceUse::Refuse},
        FilterCase{"JoystickClaimingMouse",
                   {{"ID_INPUT", "1"}, {"ID_INPUT_JOYSTICK", "1"}, {"ID_INPUT_MOUSE", "1"}},
                   DeviceUse::Refuse},
        FilterCase{"LidSwitch", {{"ID_INPUT", "1"}, {"ID_INPUT_SWITCH", "1"}}, DeviceUse::Refuse},
        FilterCase{"NotClassifiedByUdev", {{"ID_INPUT_MOUSE", "1"}}, DeviceUse::Refuse},
        FilterCase{"TagValueNotOne", {{"ID_INPUT", "1"}, {"ID_INPUT_MOUSE", "0"}}, DeviceUse::Refuse},
        FilterCase{"UnknownPropertyIgnored",
                   {{"ID_INPUT", "1"}, {"ID_INPUT_MOUSE", "1"}, {"ID_INPUT_KEYBOARDX", "1"}},
                   DeviceUse::Pointer},
        FilterCase{"NoProperties", {}, DeviceUse::Refuse}),
    [](const testing::TestParamInfo<FilterCase>& i) { return std::string(i.param.name); });

struct EventCase {
    const char* name;
    EventKind kind;
    bool moves;
};

void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class Events : public testing::TestWithParam<EventCase> {};

TEST_P(Events, OnlyPointerMotionCounts) { EXPECT_EQ(movesPointer(GetParam().kind), GetParam().moves); }

INSTANTIATE_TEST_SUITE_P(Kinds, Events,
                         testing::Values(EventCase{"RelativeMotion", EventKind::PointerMotion, true},
                                         EventCase{"AbsoluteMotion", EventKind::PointerMotionAbsolute, true},
                                         EventCase{"TabletAxis", EventKind::TabletToolAxis, true},
                                         EventCase{"TabletProximity", EventKind::TabletToolProximity, true},
                                         EventCase{"TabletTip", EventKind::TabletToolTip, true},
                                         EventCase{"KeyOfACombinedDevice", EventKind::KeyboardKey, false},
                                         EventCase{"Other", EventKind::Other, false}),
                         [](const testing::TestParamInfo<EventCase>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
