// Starts a program and writes its process id and the milliseconds it took until it
// mapped its first top-level window into RESULT_FILE; then leaves it running.
// Usage: map_timer RESULT_FILE PROGRAM [ARGS...]   (on the display in $DISPLAY,
// without a window manager, where top-level windows are children of the root)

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
    if (argc < 3) {
        std::fputs("usage: map_timer RESULT_FILE PROGRAM [ARGS...]\n", stderr);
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
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    const double deadline = start + 10000;
    while (nowMs() < deadline) {
        while (XPending(dpy) > 0) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify) {
                const double ms = nowMs() - start;
                std::FILE* out = std::fopen(argv[1], "w");
                if (!out)
                    return 1;
                std::fprintf(out, "%d %.1f\n", static_cast<int>(pid), ms);
                return std::fclose(out) == 0 ? 0 : 1;
            }
        }
        pollfd pfd{ConnectionNumber(dpy), POLLIN, 0};
        poll(&pfd, 1, 100);
    }
    std::fputs("map_timer: no window mapped within 10 s\n", stderr);
    return 1;
}
