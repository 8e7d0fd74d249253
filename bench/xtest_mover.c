// Moves the X pointer by XTest at a steady rate, for the benchmarks under Wine:
// straight runs of `per` steps of (3, 4) there and back, a rest of 20 ms at each
// turn, from where the pointer is. Each step is 5 px, so the path's length is
// 5 px a step whichever steps a sampler merges within a run. Prints the steps
// made, their length and the rate reached.
// Usage: xtest_mover HZ SECONDS [PER]
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static void add_ns(struct timespec* t, long ns)
{
    t->tv_nsec += ns;
    while (t->tv_nsec >= 1000000000L) {
        t->tv_nsec -= 1000000000L;
        ++t->tv_sec;
    }
}

static double seconds(const struct timespec* a, const struct timespec* b)
{
    return (double)(b->tv_sec - a->tv_sec) + (double)(b->tv_nsec - a->tv_nsec) / 1e9;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: xtest_mover HZ SECONDS [PER]\n");
        return 2;
    }
    const long hz = atol(argv[1]);
    const double secs = atof(argv[2]);
    const int per = argc > 3 ? atoi(argv[3]) : 60;
    Display* d = XOpenDisplay(NULL);
    if (!d || hz <= 0) {
        fprintf(stderr, "xtest_mover: no display, or no rate\n");
        return 1;
    }
    Window root, child;
    int x, y, wx, wy;
    unsigned int mask;
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &wx, &wy, &mask);
    const long period = 1000000000L / hz;
    struct timespec start, next, now;
    clock_gettime(CLOCK_MONOTONIC, &start);
    next = start;
    long steps = 0;
    int dir = 1, run = 0;
    for (;;) {
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (seconds(&start, &now) >= secs)
            break;
        x += 3 * dir;
        y += 4 * dir;
        XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
        XFlush(d);
        ++steps;
        if (++run == per) {
            run = 0;
            dir = -dir;
            add_ns(&next, 20000000L);
        }
        add_ns(&next, period);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
    }
    XSync(d, False);
    clock_gettime(CLOCK_MONOTONIC, &now);
    printf("steps %ld length %ld rate %.0f\n", steps, steps * 5, steps / seconds(&start, &now));
    XCloseDisplay(d);
    return 0;
}
