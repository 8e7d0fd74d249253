/* Test-only Wayland client: transparent xdg-shell windows that print each
 * wl_pointer.enter and .motion as "motion <ms> <x> <y>" in raw wl_fixed units
 * (1/256 logical pixel) on standard output, one line each, flushed. It is where
 * the compositor puts the pointer: the bed's ground truth.
 * One window, which sway's config makes fullscreen over every output
 * (positions are surface-local, the layout's as the window starts at 0, 0), or
 * with "per-output" one window made fullscreen on each output, whose positions
 * are printed in the layout's coordinates: the surface's position plus its
 * output's logical position (xdg-output); each of those has the app id
 * APP_ID-OUTPUT ("kilopix-probe-HEADLESS-2"), the one on the output a client
 * learns of first (Qt's first screen) APP_ID-first. With "list" it prints the
 * outputs' names in that order and exits. With "fullscreen" the one window asks
 * to be fullscreen itself, where no rule of the compositor's makes it so, and
 * with "fullscreen=OUTPUT" on that output (positions surface-local).
 * Usage: wayland_pointer_probe APP_ID [per-output|list|fullscreen[=OUTPUT]] */
#include "xdg-output-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct xdg_wm_base* wm_base;
static struct wl_seat* seat;
static struct zxdg_output_manager_v1* output_manager;

/* One window; with per-output, one for each output. */
struct window {
    struct wl_output* output;
    int32_t ox, oy; /* the output's logical position */
    char name[32];  /* the output's name */
    struct wl_surface* surface;
    int width, height;
    int configured;
};
enum { kMaxWindows = 8 };
static struct window windows[kMaxWindows];
static int window_count;
static const struct window* under; /* the window the pointer is over */

static void print_position(const char* what, uint32_t ms, wl_fixed_t x, wl_fixed_t y)
{
    const int32_t ox = under ? under->ox : 0, oy = under ? under->oy : 0;
    printf("%s %u %d %d\n", what, ms, x + ox * 256, y + oy * 256);
    fflush(stdout);
}

static void pointer_enter(void* d, struct wl_pointer* p, uint32_t serial, struct wl_surface* s, wl_fixed_t x,
                          wl_fixed_t y)
{
    (void)d, (void)p, (void)serial;
    under = NULL;
    for (int i = 0; i < window_count; ++i)
        if (windows[i].surface == s)
            under = &windows[i];
    print_position("enter", 0, x, y);
}
static void pointer_leave(void* d, struct wl_pointer* p, uint32_t serial, struct wl_surface* s)
{
    (void)d, (void)p, (void)serial, (void)s;
    printf("leave\n");
    fflush(stdout);
}
static void pointer_motion(void* d, struct wl_pointer* p, uint32_t ms, wl_fixed_t x, wl_fixed_t y)
{
    (void)d, (void)p;
    print_position("motion", ms, x, y);
}
static void pointer_button(void* d, struct wl_pointer* p, uint32_t a, uint32_t b, uint32_t c, uint32_t e)
{
    (void)d, (void)p, (void)a, (void)b, (void)c, (void)e;
}
static void pointer_axis(void* d, struct wl_pointer* p, uint32_t a, uint32_t b, wl_fixed_t c)
{
    (void)d, (void)p, (void)a, (void)b, (void)c;
}
static void pointer_frame(void* d, struct wl_pointer* p) { (void)d, (void)p; }
static void pointer_axis_source(void* d, struct wl_pointer* p, uint32_t s) { (void)d, (void)p, (void)s; }
static void pointer_axis_stop(void* d, struct wl_pointer* p, uint32_t t, uint32_t a)
{
    (void)d, (void)p, (void)t, (void)a;
}
static void pointer_axis_discrete(void* d, struct wl_pointer* p, uint32_t a, int32_t v)
{
    (void)d, (void)p, (void)a, (void)v;
}
static const struct wl_pointer_listener pointer_listener = {
    .enter = pointer_enter,
    .leave = pointer_leave,
    .motion = pointer_motion,
    .button = pointer_button,
    .axis = pointer_axis,
    .frame = pointer_frame,
    .axis_source = pointer_axis_source,
    .axis_stop = pointer_axis_stop,
    .axis_discrete = pointer_axis_discrete,
};

static void seat_capabilities(void* d, struct wl_seat* s, uint32_t caps)
{
    (void)d;
    static struct wl_pointer* pointer;
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !pointer) {
        pointer = wl_seat_get_pointer(s);
        wl_pointer_add_listener(pointer, &pointer_listener, NULL);
    }
}
static void seat_name(void* d, struct wl_seat* s, const char* n) { (void)d, (void)s, (void)n; }
static const struct wl_seat_listener seat_listener = {.capabilities = seat_capabilities, .name = seat_name};

static void wm_ping(void* d, struct xdg_wm_base* b, uint32_t serial)
{
    (void)d;
    xdg_wm_base_pong(b, serial);
}
static const struct xdg_wm_base_listener wm_listener = {.ping = wm_ping};

static void global(void* d, struct wl_registry* r, uint32_t name, const char* iface, uint32_t version)
{
    (void)d;
    if (strcmp(iface, wl_compositor_interface.name) == 0)
        compositor = wl_registry_bind(r, name, &wl_compositor_interface, 4);
    else if (strcmp(iface, wl_shm_interface.name) == 0)
        shm = wl_registry_bind(r, name, &wl_shm_interface, 1);
    else if (strcmp(iface, xdg_wm_base_interface.name) == 0) {
        wm_base = wl_registry_bind(r, name, &xdg_wm_base_interface, 1);
        xdg_wm_base_add_listener(wm_base, &wm_listener, NULL);
    } else if (strcmp(iface, wl_seat_interface.name) == 0) {
        seat = wl_registry_bind(r, name, &wl_seat_interface, 5);
        wl_seat_add_listener(seat, &seat_listener, NULL);
    } else if (strcmp(iface, wl_output_interface.name) == 0 && window_count < kMaxWindows) {
        windows[window_count++].output = wl_registry_bind(r, name, &wl_output_interface, 1);
    } else if (strcmp(iface, zxdg_output_manager_v1_interface.name) == 0) {
        output_manager =
            wl_registry_bind(r, name, &zxdg_output_manager_v1_interface, version < 2 ? version : 2);
    }
}
static void global_remove(void* d, struct wl_registry* r, uint32_t name) { (void)d, (void)r, (void)name; }
static const struct wl_registry_listener registry_listener = {.global = global,
                                                              .global_remove = global_remove};

static void logical_position(void* d, struct zxdg_output_v1* o, int32_t x, int32_t y)
{
    (void)o;
    struct window* w = d;
    w->ox = x;
    w->oy = y;
}
static void logical_size(void* d, struct zxdg_output_v1* o, int32_t w, int32_t h)
{
    (void)d, (void)o, (void)w, (void)h;
}
static void xdg_output_done(void* d, struct zxdg_output_v1* o) { (void)d, (void)o; }
static void xdg_output_name(void* d, struct zxdg_output_v1* o, const char* n)
{
    (void)o;
    struct window* w = d;
    snprintf(w->name, sizeof w->name, "%s", n);
}
static void xdg_output_description(void* d, struct zxdg_output_v1* o, const char* n)
{
    (void)d, (void)o, (void)n;
}
static const struct zxdg_output_v1_listener xdg_output_listener = {
    .logical_position = logical_position,
    .logical_size = logical_size,
    .done = xdg_output_done,
    .name = xdg_output_name,
    .description = xdg_output_description,
};

/* A transparent buffer of the configured size, so the window takes the pointer. */
static void draw(struct window* w)
{
    const int stride = w->width * 4, size = stride * w->height;
    char path[] = "/tmp/probe-shm-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0 || ftruncate(fd, size) < 0)
        exit(1);
    unlink(path);
    struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    struct wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, w->width, w->height, stride, WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_surface_attach(w->surface, buffer, 0, 0);
    wl_surface_damage(w->surface, 0, 0, w->width, w->height);
    wl_surface_commit(w->surface);
}

static void toplevel_configure(void* d, struct xdg_toplevel* t, int32_t width, int32_t height,
                               struct wl_array* states)
{
    (void)t, (void)states;
    struct window* w = d;
    if (width > 0 && height > 0) {
        w->width = width;
        w->height = height;
    }
}
static void toplevel_close(void* d, struct xdg_toplevel* t) { (void)d, (void)t; }
static const struct xdg_toplevel_listener toplevel_listener = {.configure = toplevel_configure,
                                                               .close = toplevel_close};

static void surface_configure(void* d, struct xdg_surface* s, uint32_t serial)
{
    struct window* w = d;
    xdg_surface_ack_configure(s, serial);
    draw(w);
    if (!w->configured) {
        w->configured = 1;
        fprintf(stderr, "probe: mapped %dx%d at %d,%d\n", w->width, w->height, w->ox, w->oy);
    }
}
static const struct xdg_surface_listener surface_listener = {.configure = surface_configure};

static void open_window(struct window* w, const char* app_id, int fullscreen, struct wl_output* fullscreen_on)
{
    w->width = w->height = 1;
    w->surface = wl_compositor_create_surface(compositor);
    struct xdg_surface* xs = xdg_wm_base_get_xdg_surface(wm_base, w->surface);
    xdg_surface_add_listener(xs, &surface_listener, w);
    struct xdg_toplevel* top = xdg_surface_get_toplevel(xs);
    xdg_toplevel_add_listener(top, &toplevel_listener, w);
    xdg_toplevel_set_app_id(top, app_id);
    if (fullscreen)
        xdg_toplevel_set_fullscreen(top, fullscreen_on);
    wl_surface_commit(w->surface);
}

int main(int argc, char** argv)
{
    const char* app_id = argc > 1 ? argv[1] : "kilopix-probe";
    const int fullscreen = argc > 2 && strncmp(argv[2], "fullscreen", 10) == 0;
    const char* wanted = fullscreen && argv[2][10] == '=' ? argv[2] + 11 : NULL;
    const int per_output =
        argc > 2 && (strcmp(argv[2], "per-output") == 0 || strcmp(argv[2], "list") == 0 || wanted);
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "probe: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!compositor || !shm || !wm_base || !seat || (per_output && (!output_manager || window_count == 0))) {
        fprintf(stderr, "probe: missing globals\n");
        return 1;
    }
    if (per_output) {
        for (int i = 0; i < window_count; ++i)
            zxdg_output_v1_add_listener(
                zxdg_output_manager_v1_get_xdg_output(output_manager, windows[i].output),
                &xdg_output_listener, &windows[i]);
        wl_display_roundtrip(display); /* the outputs' logical positions */
        if (wanted) {
            for (int i = 0; i < window_count; ++i)
                if (strcmp(windows[i].name, wanted) == 0) {
                    windows[0] = windows[i];
                    windows[0].ox = windows[0].oy = 0;
                    window_count = 1;
                    open_window(&windows[0], app_id, 1, windows[0].output);
                    while (wl_display_dispatch(display) != -1) {}
                    return 0;
                }
            fprintf(stderr, "probe: no output %s\n", wanted);
            return 1;
        }
        if (strcmp(argv[2], "list") == 0) {
            for (int i = 0; i < window_count; ++i)
                printf("%s\n", windows[i].name);
            return 0;
        }
        for (int i = 0; i < window_count; ++i) {
            char id[96];
            snprintf(id, sizeof id, "%s-%s", app_id, i == 0 ? "first" : windows[i].name);
            open_window(&windows[i], id, 1, windows[i].output);
        }
    } else {
        window_count = 1;
        open_window(&windows[0], app_id, fullscreen, NULL);
    }
    while (wl_display_dispatch(display) != -1) {}
    return 0;
}
