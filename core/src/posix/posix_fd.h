#pragma once
// A POSIX file descriptor closed on every way out, and a write that finishes.

#include <cstddef>

namespace kilopix::detail {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, so that a failing close can be reported.
    bool close();

private:
    int fd_;
};

// Writes all `size` bytes from offset `at`, through interruptions and short writes;
// false with errno set on an error.
bool writeAllAt(int fd, const char* data, std::size_t size, long long at);

} // namespace kilopix::detail
