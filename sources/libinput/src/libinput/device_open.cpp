#include "libinput/device_open.h"

#include <cerrno>
#include <fcntl.h>

namespace kilopix::libinput_source {

int openForReading(const char* path, int flags)
{
    // No O_CREAT or O_TRUNC from a caller's flags either: a node is only read.
    const int fd = ::open(path, (flags & ~(O_ACCMODE | O_CREAT | O_TRUNC | O_APPEND)) | O_RDONLY | O_NOCTTY);
    return fd < 0 ? -errno : fd;
}

} // namespace kilopix::libinput_source
