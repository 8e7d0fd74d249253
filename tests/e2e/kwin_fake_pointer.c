/* Moves the pointer of a KWin Wayland session through its fake-input protocol
 * (org_kde_kwin_fake_input), for the end-to-end tests and the benchmark.
 *
 *   kwin_fake_pointer [--every-us N] MOVE...
 *
 * MOVE is aX,Y (to a position, logical pixels) or rDX,DY (by a step); "-" reads
 * further moves from standard input, one per line. Each move is confirmed by a
 * round trip, so when the program ends KWin has carried out every move; with
 * --every-us a move starts every that many microseconds (on a fixed schedule, so
 * the round trips do not slow the rate; one that comes late starts the schedule
 * afresh rather than sending a burst). */

#include "fake-input-client-protocol.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

static struct org_kde_kwin_fake_input* fake;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version)
{
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 3)
        fake = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 3);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

static long every_us;
static struct timespec next_move;

static long long ns_of(const struct timespec* t) { return t->tv_sec * 1000000000LL + t->tv_nsec; }

static void pause_between(void)
{
    if (every_us <= 0)
        return;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long long next = (next_move.tv_sec == 0 ? ns_of(&now) : ns_of(&next_move)) + every_us * 1000LL;
    if (next < ns_of(&now))
        next = ns_of(&now);
    next_move.tv_sec = next / 1000000000LL;
    next_move.tv_nsec = next % 1000000000LL;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next_move, NULL) != 0)
        ;
}

static int move(struct wl_display* display, const char* text)
{
    int x, y;
    char kind, end;
    if (sscanf(text, "%c%d,%d%c", &kind, &x, &y, &end) != 3 || (kind != 'a' && kind != 'r')) {
        fprintf(stderr, "kwin_fake_pointer: not a move: %s\n", text);
        return 0;
    }
    if (kind == 'a')
        org_kde_kwin_fake_input_pointer_motion_absolute(fake, wl_fixed_from_int(x), wl_fixed_from_int(y));
    else
        org_kde_kwin_fake_input_pointer_motion(fake, wl_fixed_from_int(x), wl_fixed_from_int(y));
    if (wl_display_roundtrip(display) < 0) {
        fprintf(stderr, "kwin_fake_pointer: the compositor went away\n");
        return 0;
    }
    pause_between();
    return 1;
}

int main(int argc, char** argv)
{
    int first = 1;
    if (argc > 2 && strcmp(argv[1], "--every-us") == 0) {
        every_us = strtol(argv[2], NULL, 10);
        first = 3;
    }
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "kwin_fake_pointer: cannot connect to the Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!fake) {
        fprintf(stderr, "kwin_fake_pointer: the compositor offers no org_kde_kwin_fake_input\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake, "kilopix tests", "moves the pointer for the tests");
    for (int i = first; i < argc; ++i) {
        if (strcmp(argv[i], "-") == 0) {
            char line[64];
            while (fgets(line, sizeof line, stdin)) {
                line[strcspn(line, "\r\n")] = '\0';
                if (line[0] && !move(display, line))
                    return 1;
            }
        } else if (!move(display, argv[i])) {
            return 1;
        }
    }
    org_kde_kwin_fake_input_destroy(fake);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
