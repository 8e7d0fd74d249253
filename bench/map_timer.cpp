// Starts a program and prints, in milliseconds, how long it took until it mapped
// its first top-level window; then leaves it running and exits.
// Usage: map_timer PROGRAM [ARGS...]   (on the display in $DISPLAY, without a
// window manager, where top-level windows are mapped as children of the root)

#include <X11/Xlib.h>

#include <cstdio>
#include <ctime>
#include <poll.h>
#include <unistd.h>

namespace {

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: map_timer PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fputs("map_timer: cannot open the display\n", stderr);
        return 1;
    }
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);

    const double start = nowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        close(ConnectionNumber(dpy));
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    const double deadline = start + 10000;
    while (nowMs() < deadline) {
        while (XPending(dpy) > 0) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify) {
                std::printf("%.1f\n", nowMs() - start);
                return 0;
            }
        }
        pollfd pfd{ConnectionNumber(dpy), POLLIN, 0};
        poll(&pfd, 1, 100);
    }
    std::fputs("map_timer: no window mapped within 10 s\n", stderr);
    return 1;
}
