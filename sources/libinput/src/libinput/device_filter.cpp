#include "libinput_source/device_filter.h"

#include <string_view>

namespace kilopix::libinput_source {

void applyUdevProperty(UdevInputTags& tags, std::string_view name, std::string_view value)
{
    if (value != "1")
        return;
    struct Row {
        std::string_view name;
        bool UdevInputTags::*tag;
    };
    static constexpr Row rows[] = {
        {"ID_INPUT", &UdevInputTags::input},
        {"ID_INPUT_MOUSE", &UdevInputTags::mouse},
        {"ID_INPUT_TOUCHPAD", &UdevInputTags::touchpad},
        {"ID_INPUT_POINTINGSTICK", &UdevInputTags::pointingStick},
        {"ID_INPUT_TRACKBALL", &UdevInputTags::trackball},
        {"ID_INPUT_TABLET", &UdevInputTags::tablet},
        {"ID_INPUT_TABLET_PAD", &UdevInputTags::tabletPad},
        {"ID_INPUT_TOUCHSCREEN", &UdevInputTags::touchscreen},
        {"ID_INPUT_JOYSTICK", &UdevInputTags::joystick},
        {"ID_INPUT_KEY", &UdevInputTags::key},
        {"ID_INPUT_KEYBOARD", &UdevInputTags::keyboard},
        {"ID_INPUT_SWITCH", &UdevInputTags::switchDevice},
    };
    for (const Row& r : rows)
        if (r.name == name)
            tags.*r.tag = true;
}

DeviceUse deviceUse(const UdevInputTags& t)
{
    // A tablet's pad has buttons only; a joystick moves no pointer on these desktops.
    const bool pointer =
        t.mouse || t.touchpad || t.pointingStick || t.trackball || (t.tablet && !t.tabletPad);
    if (!t.input || !pointer || t.joystick)
        return DeviceUse::Refuse;
    return t.key || t.keyboard ? DeviceUse::PointerOfKeyboard : DeviceUse::Pointer;
}

bool movesPointer(EventKind kind)
{
    switch (kind) {
    case EventKind::PointerMotion:
    case EventKind::PointerMotionAbsolute:
    case EventKind::TabletToolAxis:
    case EventKind::TabletToolProximity:
    case EventKind::TabletToolTip: return true;
    case EventKind::KeyboardKey:
    case EventKind::Other: return false;
    }
    return false;
}

} // namespace kilopix::libinput_source
