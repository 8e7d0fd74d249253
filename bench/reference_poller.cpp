// The reference for the whole-program benchmark: the least a 1 ms polling odometer
// can do on X11. Queries the pointer every millisecond over a bare Xlib connection,
// adds the whole-pixel step, and draws the total into a small window whenever it
// changes. Prints the total in pixels to stdout when terminated (SIGTERM/SIGINT).

#include <X11/Xlib.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

volatile std::sig_atomic_t stop = 0;

void onSignal(int) { stop = 1; }

} // namespace

int main()
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fputs("reference_poller: cannot open the display\n", stderr);
        return 1;
    }
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);

    const int scr = DefaultScreen(dpy);
    const Window root = RootWindow(dpy, scr);
    const Window win =
        XCreateSimpleWindow(dpy, root, 200, 200, 181, 15, 0, BlackPixel(dpy, scr), BlackPixel(dpy, scr));
    XStoreName(dpy, win, "reference_poller");
    XMapWindow(dpy, win);
    const GC gc = XCreateGC(dpy, win, 0, nullptr);
    XSetForeground(dpy, gc, WhitePixel(dpy, scr));

    Window r = 0, c = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    XQueryPointer(dpy, root, &r, &c, &x, &y, &wx, &wy, &mask);
    long long total = 0, shown = -1;
    char text[32];
    const timespec tick{0, 1000000};

    while (!stop) {
        int nx = x, ny = y;
        XQueryPointer(dpy, root, &r, &c, &nx, &ny, &wx, &wy, &mask);
        const long long dx = nx - x, dy = ny - y;
        total += static_cast<long long>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
        x = nx;
        y = ny;
        while (XPending(dpy) > 0) { // Expose and the like; nothing to handle
            XEvent ev;
            XNextEvent(dpy, &ev);
        }
        if (total != shown) {
            shown = total;
            const int n = std::snprintf(text, sizeof text, "%lld", total);
            XClearWindow(dpy, win);
            XDrawString(dpy, win, gc, 8, 12, text, n);
            XFlush(dpy);
        }
        nanosleep(&tick, nullptr);
    }
    std::printf("%lld\n", total);
    XCloseDisplay(dpy);
    return 0;
}
