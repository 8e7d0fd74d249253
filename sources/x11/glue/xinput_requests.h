#pragma once
// XInput 2's two requests Kilopix makes, and the events it selects, written out
// as the protocol defines them: XCB's XInput module would be a library of some
// hundred kilobytes in memory for these.

#include <xcb/xcb.h>

#include <cstdint>

namespace kilopix::ui {

enum XInputEvent : std::uint16_t {
    kXIMotion = 6,
    kXIRawMotion = 17,
    kXIRawTouchBegin = 22,
    kXIRawTouchUpdate = 23,
    kXIRawTouchEnd = 24,
};

constexpr std::uint32_t xinputBit(XInputEvent e) { return 1u << e; }

// Announces XInput 2.2 on `c` and returns the version the server grants as
// major * 100 + minor, or 0 without XInput 2. The version a client announces sets
// the rules the server follows for it: from 2.1 on raw events come also while
// another program grabs the pointer (a window being dragged, a menu held open),
// and 2.2 has touches.
int announceXInput(xcb_connection_t* c);

// Selects the events in `bits` (see xinputBit) of all master devices on `window`;
// a new selection replaces the old. Not flushed.
void selectXInputEvents(xcb_connection_t* c, std::uint32_t window, std::uint32_t bits);

} // namespace kilopix::ui
