#include "x11_motion_source.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace kilopix::ui {

std::unique_ptr<X11MotionSource> X11MotionSource::open(const char* displayName, std::string* why)
{
    auto fail = [why](const char* text) {
        if (why)
            *why = text;
        return nullptr;
    };
    Display* dpy = XOpenDisplay(displayName);
    if (!dpy)
        return fail("cannot connect to the X server");

    int opcode = 0, event = 0, error = 0;
    int major = 2, minor = 0;
    if (!XQueryExtension(dpy, "XInputExtension", &opcode, &event, &error)
        || XIQueryVersion(dpy, &major, &minor) != Success) {
        XCloseDisplay(dpy);
        return fail("the X server has no XInput 2");
    }

    // Raw events go to the root window only, whichever window has the pointer.
    // Plain motion reaches the root only where no window covers it, but there it
    // also reports warps, which send no raw event.
    unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(mask, XI_RawMotion);
    XISetMask(mask, XI_Motion);
    XIEventMask em{};
    em.deviceid = XIAllMasterDevices;
    em.mask_len = sizeof mask;
    em.mask = mask;
    XISelectEvents(dpy, DefaultRootWindow(dpy), &em, 1);

    int dummy = 0;
    const bool xwayland = XQueryExtension(dpy, "XWAYLAND", &dummy, &dummy, &dummy);
    XFlush(dpy);

    std::unique_ptr<X11MotionSource> source(new X11MotionSource(dpy, opcode, xwayland));
    source->last_ = source->pointer();
    return source;
}

X11MotionSource::X11MotionSource(Display* dpy, int xiOpcode, bool xwayland)
    : dpy_(dpy), root_(DefaultRootWindow(dpy)), xiOpcode_(xiOpcode), xwayland_(xwayland)
{
}

X11MotionSource::~X11MotionSource() { XCloseDisplay(dpy_); }

int X11MotionSource::fd() const { return ConnectionNumber(dpy_); }

bool X11MotionSource::drain()
{
    bool motion = false;
    XEvent ev;
    while (XEventsQueued(dpy_, QueuedAlready) > 0) {
        XNextEvent(dpy_, &ev);
        // The raw values themselves are not needed, so the cookie is never fetched;
        // Xlib frees unclaimed cookie data on the next XNextEvent.
        if (ev.type == GenericEvent && ev.xcookie.extension == xiOpcode_
            && (ev.xcookie.evtype == XI_RawMotion || ev.xcookie.evtype == XI_Motion))
            motion = true;
    }
    return motion;
}

bool X11MotionSource::takeMotion()
{
    // Reads the socket once without blocking; the loop then needs no system call.
    XEventsQueued(dpy_, QueuedAfterReading);
    return drain();
}

bool X11MotionSource::takeQueuedMotion() { return drain(); }

Point X11MotionSource::pointer()
{
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int buttons = 0;
    if (XQueryPointer(dpy_, root_, &root, &child, &rootX, &rootY, &winX, &winY, &buttons))
        last_ = {rootX, rootY};
    return last_;
}

} // namespace kilopix::ui
