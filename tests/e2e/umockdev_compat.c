/* Test-only preload for the libinput bed (Debian 12: umockdev 0.17.16, libseat
 * 0.7.0; Debian 13: umockdev 0.19.1, libseat 0.9.1). umockdev emulates an event
 * device as a pty but reports the pty's device number in fstat(), which libinput
 * compares with the udev device: report the emulated device's number from
 * umockdev's map instead. (And, where asked, reads such a device as a kernel
 * node is read: below.) */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

/* The device number ("major:minor") of the emulated node behind the pty `fd`,
 * from umockdev's map; false where `fd` is no such pty. */
static int emulated_devnum(int fd, char* devnum, size_t size)
{
    const char* dir = getenv("UMOCKDEV_DIR");
    if (!dir)
        return 0;
    char link[64], tty[256], map[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, tty, sizeof tty - 1);
    if (n <= 0 || strncmp(tty, "/dev/pts/", 9) != 0)
        return 0;
    tty[n] = '\0';
    for (char* p = tty; *p; ++p)
        if (*p == '/')
            *p = '_';
    snprintf(map, sizeof map, "%s/dev/.ptymap/%s", dir, tty);
    n = readlink(map, devnum, size - 1);
    if (n <= 0)
        return 0;
    devnum[n] = '\0';
    return 1;
}

static void emulated_rdev(int fd, struct stat* st)
{
    char devnum[32];
    unsigned maj, min;
    if (S_ISCHR(st->st_mode) && emulated_devnum(fd, devnum, sizeof devnum)
        && sscanf(devnum, "%u:%u", &maj, &min) == 2)
        st->st_rdev = makedev(maj, min);
}

/* With KILOPIX_BED_DEVICE_READS=DIR and KILOPIX_BED_DIRECT_READS=1 (umockdev
 * 0.17), a read of an emulated node goes straight to its pty, as a read of a
 * kernel event node is one system call: umockdev's
 * preload hands each read() of a node with emulated ioctls to umockdev-run and
 * waits for its answers twice, so a reader's context switches would count
 * those waits rather than its own wake-ups. The bytes are the same (umockdev-run
 * has the reader run the read itself). And each read that finds a node empty,
 * the end of one reading of it (libevdev reads until then), is counted in
 * DIR/PID: eight bytes, mapped, so counting costs no system call. */
#include <errno.h>
#include <stdint.h>
#include <sys/mman.h>
#include <sys/syscall.h>

static uint64_t* device_reads(const char* dir)
{
    static uint64_t* count;
    if (count)
        return count;
    char path[4096];
    snprintf(path, sizeof path, "%s/%ld", dir, (long)getpid());
    int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return NULL;
    void* m = MAP_FAILED;
    if (ftruncate(fd, sizeof *count) == 0)
        m = mmap(NULL, sizeof *count, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return count = m == MAP_FAILED ? NULL : (uint64_t*)m;
}

ssize_t read(int fd, void* buf, size_t count)
{
    static ssize_t (*real)(int, void*, size_t);
    if (!real)
        real = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
    const char* dir = getenv("KILOPIX_BED_DEVICE_READS");
    char devnum[32];
    if (!dir || !emulated_devnum(fd, devnum, sizeof devnum))
        return real(fd, buf, count);
    /* umockdev 0.18 and later replay a script only through their own read():
     * there the read goes through it (and the switches count its waits too). */
    ssize_t n = getenv("KILOPIX_BED_DIRECT_READS") ? syscall(SYS_read, fd, buf, count) : real(fd, buf, count);
    if (n < 0 && errno == EAGAIN) {
        int saved = errno;
        uint64_t* reads = device_reads(dir);
        if (reads)
            __atomic_add_fetch(reads, 1, __ATOMIC_RELAXED);
        errno = saved;
    }
    return n;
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

const char* libseat_seat_name(struct libseat* seat) { return noop_backend() ? "noop" : real_seat_name(seat); }

struct libseat* libseat_open_seat(const struct libseat_seat_listener* listener, void* data)
{
    static struct libseat* (*real)(const struct libseat_seat_listener*, void*);
    if (!real)
        real = (struct libseat * (*)(const struct libseat_seat_listener*, void*))
            dlsym(RTLD_NEXT, "libseat_open_seat");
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
