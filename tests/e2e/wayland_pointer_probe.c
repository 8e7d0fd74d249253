/* Test-only Wayland client: one xdg-shell window (the bed's sway config makes
 * it fullscreen over every output), transparent, that prints each
 * wl_pointer.enter and .motion as "motion <ms> <x> <y>" in raw wl_fixed units
 * (1/256 logical pixel, surface-local) on standard output, one line each,
 * flushed. It is where the compositor puts the pointer: the bed's ground truth.
 * Usage: wayland_pointer_probe APP_ID [fullscreen[=OUTPUT]]
 * "fullscreen": the window asks for it itself (on the output of that name),
 * where no rule of the compositor's gives it. */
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
static struct wl_surface* surface;
static int width = 1, height = 1;
static int configured;
static const char* wanted_output; /* the output named by fullscreen=NAME */
static struct wl_output* outputs[8];
static struct wl_output* fullscreen_on;

static void print_position(const char* what, uint32_t ms, wl_fixed_t x, wl_fixed_t y)
{
    printf("%s %u %d %d\n", what, ms, x, y);
    fflush(stdout);
}

static void pointer_enter(void* d, struct wl_pointer* p, uint32_t serial, struct wl_surface* s, wl_fixed_t x,
                          wl_fixed_t y)
{
    (void)d, (void)p, (void)serial, (void)s;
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
    .enter = pointer_enter, .leave = pointer_leave, .motion = pointer_motion,
    .button = pointer_button, .axis = pointer_axis, .frame = pointer_frame,
    .axis_source = pointer_axis_source, .axis_stop = pointer_axis_stop,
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

static void output_name(void* d, struct wl_output* o, const char* name)
{
    (void)d;
    if (wanted_output && strcmp(name, wanted_output) == 0)
        fullscreen_on = o;
}
static void output_geometry(void* d, struct wl_output* o, int32_t x, int32_t y, int32_t pw, int32_t ph,
                            int32_t sub, const char* make, const char* model, int32_t transform)
{
    (void)d, (void)o, (void)x, (void)y, (void)pw, (void)ph, (void)sub, (void)make, (void)model, (void)transform;
}
static void output_mode(void* d, struct wl_output* o, uint32_t flags, int32_t w, int32_t h, int32_t refresh)
{
    (void)d, (void)o, (void)flags, (void)w, (void)h, (void)refresh;
}
static void output_done(void* d, struct wl_output* o) { (void)d, (void)o; }
static void output_scale(void* d, struct wl_output* o, int32_t f) { (void)d, (void)o, (void)f; }
static void output_description(void* d, struct wl_output* o, const char* text) { (void)d, (void)o, (void)text; }
static const struct wl_output_listener output_listener = {.geometry = output_geometry, .mode = output_mode,
                                                          .done = output_done, .scale = output_scale,
                                                          .name = output_name, .description = output_description};

static void global(void* d, struct wl_registry* r, uint32_t name, const char* iface, uint32_t version)
{
    (void)d, (void)version;
    if (strcmp(iface, wl_compositor_interface.name) == 0)
        compositor = wl_registry_bind(r, name, &wl_compositor_interface, 4);
    else if (strcmp(iface, wl_shm_interface.name) == 0)
        shm = wl_registry_bind(r, name, &wl_shm_interface, 1);
    else if (strcmp(iface, xdg_wm_base_interface.name) == 0) {
        wm_base = wl_registry_bind(r, name, &xdg_wm_base_interface, 1);
        xdg_wm_base_add_listener(wm_base, &wm_listener, NULL);
    } else if (wanted_output && strcmp(iface, wl_output_interface.name) == 0 && version >= 4) {
        for (int i = 0; i < 8; ++i)
            if (!outputs[i]) {
                outputs[i] = wl_registry_bind(r, name, &wl_output_interface, 4);
                wl_output_add_listener(outputs[i], &output_listener, NULL);
                break;
            }
    } else if (strcmp(iface, wl_seat_interface.name) == 0) {
        seat = wl_registry_bind(r, name, &wl_seat_interface, 5);
        wl_seat_add_listener(seat, &seat_listener, NULL);
    }
}
static void global_remove(void* d, struct wl_registry* r, uint32_t name) { (void)d, (void)r, (void)name; }
static const struct wl_registry_listener registry_listener = {.global = global, .global_remove = global_remove};

/* A transparent buffer of the configured size, so the window takes the pointer. */
static void draw(void)
{
    const int stride = width * 4, size = stride * height;
    char path[] = "/tmp/probe-shm-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0 || ftruncate(fd, size) < 0)
        exit(1);
    unlink(path);
    struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    struct wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage(surface, 0, 0, width, height);
    wl_surface_commit(surface);
}

static void toplevel_configure(void* d, struct xdg_toplevel* t, int32_t w, int32_t h, struct wl_array* states)
{
    (void)d, (void)t, (void)states;
    if (w > 0 && h > 0) {
        width = w;
        height = h;
    }
}
static void toplevel_close(void* d, struct xdg_toplevel* t) { (void)d, (void)t; }
static const struct xdg_toplevel_listener toplevel_listener = {.configure = toplevel_configure,
                                                               .close = toplevel_close};

static void surface_configure(void* d, struct xdg_surface* s, uint32_t serial)
{
    (void)d;
    xdg_surface_ack_configure(s, serial);
    draw();
    if (!configured) {
        configured = 1;
        fprintf(stderr, "probe: mapped %dx%d\n", width, height);
    }
}
static const struct xdg_surface_listener surface_listener = {.configure = surface_configure};

int main(int argc, char** argv)
{
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "probe: no Wayland display\n");
        return 1;
    }
    if (argc > 2 && strncmp(argv[2], "fullscreen=", 11) == 0)
        wanted_output = argv[2] + 11;
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    wl_display_roundtrip(display); /* the outputs' names */
    if (wanted_output && !fullscreen_on) {
        fprintf(stderr, "probe: no output %s\n", wanted_output);
        return 1;
    }
    if (!compositor || !shm || !wm_base || !seat) {
        fprintf(stderr, "probe: missing globals\n");
        return 1;
    }
    surface = wl_compositor_create_surface(compositor);
    struct xdg_surface* xs = xdg_wm_base_get_xdg_surface(wm_base, surface);
    xdg_surface_add_listener(xs, &surface_listener, NULL);
    struct xdg_toplevel* top = xdg_surface_get_toplevel(xs);
    xdg_toplevel_add_listener(top, &toplevel_listener, NULL);
    xdg_toplevel_set_app_id(top, argc > 1 ? argv[1] : "kilopix-probe");
    if (argc > 2 && strncmp(argv[2], "fullscreen", 10) == 0)
        xdg_toplevel_set_fullscreen(top, fullscreen_on);
    wl_surface_commit(surface);
    while (wl_display_dispatch(display) != -1) {
    }
    return 0;
}
