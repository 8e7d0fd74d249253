// Test helper for the end-to-end tests: another program's window over the whole
// screen that selects pointer motion, so the root window sees no motion at all, and
// moves the pointer with XWarpPointer on command.
//
// Prints "ready" once the window is mapped. Then reads lines from standard input;
// each line is a list of steps "X Y MS": warp the pointer to X, Y on the root window,
// then wait MS milliseconds. After each line it prints "done".
// With --grab the window also grabs the pointer, as a window being dragged or an
// open menu does, for as long as it runs.
// Xlib only. Usage: kilopix_warp_window [--grab] < commands

#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <sstream>

namespace {

void sleepMs(long ms)
{
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0) {}
}

// Motion events pile up otherwise; their content does not matter.
void drainEvents(Display* dpy)
{
    XEvent ev;
    while (XPending(dpy) > 0)
        XNextEvent(dpy, &ev);
}

} // namespace

int main(int argc, char** argv)
{
    const bool grab = argc > 1 && std::strcmp(argv[1], "--grab") == 0;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fputs("kilopix_warp_window: cannot connect to the X server\n", stderr);
        return 1;
    }
    const int screen = DefaultScreen(dpy);
    const Window root = RootWindow(dpy, screen);
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True; // placed over everything, window manager or not
    attrs.event_mask = PointerMotionMask | StructureNotifyMask;
    attrs.background_pixel = BlackPixel(dpy, screen);
    const Window win = XCreateWindow(dpy, root, 0, 0, DisplayWidth(dpy, screen), DisplayHeight(dpy, screen),
                                     0, CopyFromParent, InputOutput, CopyFromParent,
                                     CWOverrideRedirect | CWEventMask | CWBackPixel, &attrs);
    XStoreName(dpy, win, "kilopix warp window");
    XMapRaised(dpy, win);
    XEvent ev;
    do
        XNextEvent(dpy, &ev);
    while (ev.type != MapNotify);
    if (grab
        && XGrabPointer(dpy, win, False, PointerMotionMask, GrabModeAsync, GrabModeAsync, None, None,
                        CurrentTime)
               != GrabSuccess) {
        std::fputs("kilopix_warp_window: cannot grab the pointer\n", stderr);
        return 1;
    }
    XSync(dpy, False);
    std::puts("ready");
    std::fflush(stdout);

    char buf[4096];
    while (std::fgets(buf, sizeof buf, stdin)) {
        std::istringstream steps(buf);
        int x = 0, y = 0;
        long ms = 0;
        while (steps >> x >> y >> ms) {
            XWarpPointer(dpy, None, root, 0, 0, 0, 0, x, y);
            XFlush(dpy);
            sleepMs(ms);
            drainEvents(dpy);
        }
        XSync(dpy, False);
        std::puts("done");
        std::fflush(stdout);
    }
    XCloseDisplay(dpy);
    return 0;
}
