// Test helper for the end-to-end tests: tells where the pointer was when the first
// top-level window was mapped (on a display without a window manager, where
// top-level windows are children of the root).
//
// Prints "ready" once it listens, then, at the first such map, "X Y": the pointer's
// position on the root window, read right after the map. A program that read the
// pointer before it mapped its window read it no later than that.
// Xlib only. Usage: kilopix_map_pointer

#include <X11/Xlib.h>

#include <cstdio>

int main()
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fputs("map_pointer: cannot open the display\n", stderr);
        return 1;
    }
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type != MapNotify || ev.xmap.event != root)
            continue;
        Window rootReturn = 0;
        Window child = 0;
        int x = 0;
        int y = 0;
        int wx = 0;
        int wy = 0;
        unsigned int mask = 0;
        XQueryPointer(dpy, root, &rootReturn, &child, &x, &y, &wx, &wy, &mask);
        std::printf("%d %d\n", x, y);
        std::fflush(stdout);
        XCloseDisplay(dpy);
        return 0;
    }
}
