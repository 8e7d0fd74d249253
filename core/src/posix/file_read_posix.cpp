// Reading a small file on POSIX systems without ever blocking on a FIFO or device.
#include "kilopix/file_read.h"

#include "error_text.h"
#include "file_read_steps.h"
#include "posix_fd.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kilopix {

using namespace detail; // the steps both systems share

FileRead readSmallFile(const std::filesystem::path& file, std::size_t maxBytes, const ReadFaults& faults)
{
    // A look first: a FIFO would block an open for reading until a writer came.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        const int e = errno;
        if (e == ENOENT)
            return {};
        return unreadable(errnoText("cannot look at the file", e));
    }
    if (S_ISDIR(st.st_mode))
        return unreadable(kDirectory);
    if (!S_ISREG(st.st_mode))
        return unreadable(kNotAFile);

    int fd = -1;
    for (int attempt = 0;; ++attempt) {
        int e = injected(faults.open);
        if (e == 0) {
            // Non-blocking all the same: the name may have changed to a FIFO since the look.
            fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd >= 0)
                break;
            e = errno;
            if (e == ENOENT)
                return {};
        }
        if (!isTransient(e) || attempt + 1 == kTransientAttempts)
            return unreadable(errnoText("cannot open", e));
        pauseBefore(attempt);
    }
    const Descriptor descriptor(fd);
    if (::fstat(fd, &st) != 0)
        return unreadable(errnoText("cannot look at the file", errno));
    if (!S_ISREG(st.st_mode))
        return unreadable(kNotAFile);

    FileRead r;
    r.bytes.resize(firstRoom(static_cast<std::uintmax_t>(st.st_size), maxBytes));
    std::size_t got = 0;
    int transientFaults = 0;
    while (got < maxBytes) {
        if (got == r.bytes.size())
            r.bytes.resize(moreRoom(r.bytes.size(), maxBytes));
        int e = injected(faults.read);
        if (e == 0) {
            const ssize_t n = ::read(fd, r.bytes.data() + got, r.bytes.size() - got);
            if (n == 0)
                break;
            if (n > 0) {
                got += static_cast<std::size_t>(n);
                continue;
            }
            e = errno;
        }
        if (!isTransient(e) || ++transientFaults == kTransientAttempts)
            return unreadable(errnoText("cannot read", e));
    }
    r.bytes.resize(got);
    r.status = ReadStatus::Read;
    return r;
}

} // namespace kilopix
