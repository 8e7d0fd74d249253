#include "posix_fd.h"

#include <cerrno>
#include <cstddef>
#include <sys/types.h>
#include <unistd.h>

namespace kilopix::detail {

Descriptor::~Descriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool Descriptor::close()
{
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
}

bool writeAllAt(int fd, const char* data, std::size_t size, long long at)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(at));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace kilopix::detail
