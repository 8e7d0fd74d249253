#pragma once
// Pointer motion and position from the X server over a connection of our own.
// XInput2 raw motion, selected on the root window, tells that the pointer moved
// anywhere on the desktop (plain motion on the root adds warps over the bare
// desktop); the position itself is one QueryPointer round trip.
// Qt's own X connection is not used: its reader thread costs a handful of futex
// wake-ups on every query. Plain XCB rather than Xlib: Xlib's reply handling
// reads the socket again and again around each round trip (five reads a query
// where one or two do), and that query is made on every move.
// Qt-free; the caller watches fd() for readability.
//
// Raw motion comes from input devices (XTest's fake ones too): a pointer warped
// by a program (XWarpPointer) onto a window sends none, so RECORD or a slow poll
// must find it.

#include "kilopix/meter_state.h"

#include <cstdint>
#include <memory>
#include <string>

struct xcb_connection_t;

namespace kilopix::ui {

class X11MotionSource {
public:
    // Connects to `displayName` (nullptr: $DISPLAY) and selects raw motion. Returns
    // nothing, with `why` set, when there is no X server or it lacks XInput 2.0.
    static std::unique_ptr<X11MotionSource> open(const char* displayName, std::string* why = nullptr);

    ~X11MotionSource();
    X11MotionSource(const X11MotionSource&) = delete;
    X11MotionSource& operator=(const X11MotionSource&) = delete;

    // The connection's socket; readable when events are waiting.
    int fd() const;

    // Reads whatever the socket holds without blocking and empties the event queue.
    // True when motion was among the events.
    bool takeMotion();

    // Empties only the events already read (a round trip reads the events queued
    // before its reply); no system call. True when motion was among them.
    bool takeQueuedMotion();

    // Pointer position in root window coordinates, one round trip. When the server
    // cannot tell (the pointer is on another screen of a multi-screen display), the
    // last position read is returned, so the step sees no movement instead of a leap.
    Point pointer();

    // Selects raw motion and touches, and with `plain` plain motion on the root
    // too (which reports warps over the bare desktop).
    void selectMotion(bool plain);

    // Reads the socket without blocking and empties the event queue. True when
    // motion or touches were among the events; `touched` tells touches.
    bool takeEvents(bool& touched);

    // The X server is Xwayland: the pointer is seen only over X11 windows.
    bool isXwayland() const { return xwayland_; }

    // The connection broke (the server went away): the socket stays readable for
    // good, so the caller stops watching it.
    bool broken() const;

private:
    X11MotionSource(xcb_connection_t* connection, std::uint32_t root, int xiOpcode, bool xwayland,
                    bool touches);
    bool drain(bool& touched);

    xcb_connection_t* connection_;
    std::uint32_t root_;
    int xiOpcode_;
    bool xwayland_;
    bool touches_; // XInput 2.2: raw touches can be selected
    Point last_{};
};

} // namespace kilopix::ui
