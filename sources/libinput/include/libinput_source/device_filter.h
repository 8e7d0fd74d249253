#pragma once
// Which input devices Kilopix's own libinput context may open, decided from the
// udev properties before the node is opened (libinput's open_restricted), and
// which of their events count. Keyboards are never opened: an open event node
// would deliver every key. A node that is a pointer and a keyboard at once is
// opened only for its pointer events, and only where the user can already read
// it (the shipped udev rule never grants such a node).

#include <string_view>

namespace kilopix::libinput_source {

// The ID_INPUT_* properties udev's input_id builtin sets on an event node.
struct UdevInputTags {
    bool input = false; // ID_INPUT: udev has classified the node at all
    bool mouse = false;
    bool touchpad = false;
    bool pointingStick = false;
    bool trackball = false;
    bool tablet = false;
    bool tabletPad = false;
    bool touchscreen = false;
    bool joystick = false;
    bool key = false;
    bool keyboard = false;
    bool switchDevice = false;
};

// Sets the tag a property names when its value is "1"; other names change nothing.
void applyUdevProperty(UdevInputTags& tags, std::string_view name, std::string_view value);

enum class DeviceUse {
    Refuse,            // never opened: no pointer, or a keyboard without one
    Pointer,           // a pointer-only node: opened
    PointerOfKeyboard, // pointer and keys in one node: opened for its pointer events only
};

DeviceUse deviceUse(const UdevInputTags& tags);

// The libinput events of a taken device that move the pointer. Key events, and
// everything else that does not move the pointer, are dropped unread.
enum class EventKind {
    PointerMotion,         // LIBINPUT_EVENT_POINTER_MOTION: accelerated delta
    PointerMotionAbsolute, // LIBINPUT_EVENT_POINTER_MOTION_ABSOLUTE
    TabletToolAxis,        // LIBINPUT_EVENT_TABLET_TOOL_AXIS / _PROXIMITY / _TIP: a position
    TabletToolProximity,
    TabletToolTip,
    KeyboardKey,
    Other, // buttons, scrolling, gestures, touch, switches, device added/removed
};

bool movesPointer(EventKind kind);

} // namespace kilopix::libinput_source
