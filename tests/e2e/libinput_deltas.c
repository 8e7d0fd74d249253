/* Test-only: a libinput context of its own, as Kilopix's source will have one,
 * on the udev seat given, with each pointer's acceleration set to the profile
 * and speed given. Prints every accelerated relative motion as
 * "delta <usec> <dx> <dy>" (%.17g) on standard output, flushed, until killed.
 * Usage: libinput_deltas SEAT flat|adaptive SPEED */
#include <libinput.h>
#include <libudev.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int open_restricted(const char* path, int flags, void* data)
{
    (void)data;
    int fd = open(path, flags);
    return fd < 0 ? -errno : fd;
}
static void close_restricted(int fd, void* data)
{
    (void)data;
    close(fd);
}
static const struct libinput_interface iface = {.open_restricted = open_restricted,
                                                .close_restricted = close_restricted};

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: libinput_deltas SEAT flat|adaptive SPEED\n");
        return 2;
    }
    const enum libinput_config_accel_profile profile = strcmp(argv[2], "flat") == 0
                                                           ? LIBINPUT_CONFIG_ACCEL_PROFILE_FLAT
                                                           : LIBINPUT_CONFIG_ACCEL_PROFILE_ADAPTIVE;
    const double speed = strtod(argv[3], NULL);
    struct udev* udev = udev_new();
    struct libinput* li = libinput_udev_create_context(&iface, NULL, udev);
    if (!li || libinput_udev_assign_seat(li, argv[1]) != 0) {
        fprintf(stderr, "libinput_deltas: no seat %s\n", argv[1]);
        return 1;
    }
    struct pollfd pfd = {.fd = libinput_get_fd(li), .events = POLLIN};
    for (;;) {
        libinput_dispatch(li);
        struct libinput_event* ev;
        while ((ev = libinput_get_event(li))) {
            switch (libinput_event_get_type(ev)) {
            case LIBINPUT_EVENT_DEVICE_ADDED: {
                struct libinput_device* dev = libinput_event_get_device(ev);
                if (libinput_device_config_accel_is_available(dev)) {
                    libinput_device_config_accel_set_profile(dev, profile);
                    libinput_device_config_accel_set_speed(dev, speed);
                }
                fprintf(stderr, "libinput_deltas: %s, profile %d speed %g\n", libinput_device_get_name(dev),
                        (int)libinput_device_config_accel_get_profile(dev),
                        libinput_device_config_accel_get_speed(dev));
                break;
            }
            case LIBINPUT_EVENT_POINTER_MOTION: {
                struct libinput_event_pointer* p = libinput_event_get_pointer_event(ev);
                printf("delta %llu %.17g %.17g\n",
                       (unsigned long long)libinput_event_pointer_get_time_usec(p),
                       libinput_event_pointer_get_dx(p), libinput_event_pointer_get_dy(p));
                fflush(stdout);
                break;
            }
            default: break;
            }
            libinput_event_destroy(ev);
        }
        if (poll(&pfd, 1, -1) < 0 && errno != EINTR)
            return 1;
    }
}
