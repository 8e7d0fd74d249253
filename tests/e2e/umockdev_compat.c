/* Test-only preload for the libinput bed (Debian 12: umockdev 0.17.16, libseat
 * 0.7.0; Debian 13: umockdev 0.19.1, libseat 0.9.1). umockdev emulates an event
 * device as a pty but reports the pty's device number in fstat(), which libinput
 * compares with the udev device: report the emulated device's number from
 * umockdev's map instead. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

static void emulated_rdev(int fd, struct stat* st)
{
    const char* dir = getenv("UMOCKDEV_DIR");
    if (!dir || !S_ISCHR(st->st_mode))
        return;
    char link[64], tty[256], map[4096], devnum[32];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, tty, sizeof tty - 1);
    if (n <= 0 || strncmp(tty, "/dev/pts/", 9) != 0)
        return;
    tty[n] = '\0';
    for (char* p = tty; *p; ++p)
        if (*p == '/')
            *p = '_';
    snprintf(map, sizeof map, "%s/dev/.ptymap/%s", dir, tty);
    n = readlink(map, devnum, sizeof devnum - 1);
    unsigned maj, min;
    if (n <= 0)
        return;
    devnum[n] = '\0';
    if (sscanf(devnum, "%u:%u", &maj, &min) == 2)
        st->st_rdev = makedev(maj, min);
}

int fstat(int fd, struct stat* st)
{
    static int (*real)(int, struct stat*);
    if (!real)
        real = (int (*)(int, struct stat*))dlsym(RTLD_NEXT, "fstat");
    int r = real(fd, st);
    if (r == 0)
        emulated_rdev(fd, st);
    return r;
}

int fstat64(int fd, struct stat64* st)
{
    static int (*real)(int, struct stat64*);
    if (!real)
        real = (int (*)(int, struct stat64*))dlsym(RTLD_NEXT, "fstat64");
    int r = real(fd, st);
    if (r == 0)
        emulated_rdev(fd, (struct stat*)st);
    return r;
}

/* libseat's noop backend, as a headless compositor in the bed needs it:
 * - its seat is "noop" on every version, so that the compositor takes only the
 *   mouse whose udev seat is "noop" (libseat 0.8.0 and later name it "seat0");
 * - a device is opened without blocking and following the node's symlink
 *   (umockdev's nodes are symlinks to ptys: libseat 0.8.0 and later open with
 *   O_NOFOLLOW and fail, 0.7.0 opens blocking); the id is the fd, as there;
 * - before 0.8.0 (the versions that name the seat "noop") the seat is never
 *   reported as enabled: here it is, at once. */
#include <fcntl.h>
struct libseat;
struct libseat_seat_listener {
    void (*enable_seat)(struct libseat*, void*);
    void (*disable_seat)(struct libseat*, void*);
};

static int noop_backend(void)
{
    const char* backend = getenv("LIBSEAT_BACKEND");
    return backend && strcmp(backend, "noop") == 0;
}

static const char* real_seat_name(struct libseat* seat)
{
    static const char* (*real)(struct libseat*);
    if (!real)
        real = (const char* (*)(struct libseat*))dlsym(RTLD_NEXT, "libseat_seat_name");
    return real(seat);
}

const char* libseat_seat_name(struct libseat* seat)
{
    return noop_backend() ? "noop" : real_seat_name(seat);
}

struct libseat* libseat_open_seat(const struct libseat_seat_listener* listener, void* data)
{
    static struct libseat* (*real)(const struct libseat_seat_listener*, void*);
    if (!real)
        real = (struct libseat * (*)(const struct libseat_seat_listener*, void*)) dlsym(RTLD_NEXT, "libseat_open_seat");
    struct libseat* seat = real(listener, data);
    if (seat && noop_backend() && strcmp(real_seat_name(seat), "noop") == 0)
        listener->enable_seat(seat, data);
    return seat;
}

int libseat_open_device(struct libseat* seat, const char* path, int* fd)
{
    static int (*real)(struct libseat*, const char*, int*);
    if (!real)
        real = (int (*)(struct libseat*, const char*, int*))dlsym(RTLD_NEXT, "libseat_open_device");
    if (!noop_backend())
        return real(seat, path, fd);
    int opened = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (opened < 0)
        return -1; /* errno as open() left it, as libseat does */
    *fd = opened;
    return opened;
}
