#include "shared/unix_socket.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kilopix::libinput_source {

int connectUnix(const std::string& path, bool nonBlocking, SocketClock::time_point end)
{
    sockaddr_un addr{};
    if (path.empty() || path.size() >= sizeof addr.sun_path)
        return -1;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0)
        return fd;
    // A compositor too busy to accept makes a non-blocking connect wait, not Kilopix.
    int error = 0;
    socklen_t length = sizeof error;
    if (nonBlocking && (errno == EINPROGRESS || errno == EINTR) && waitFor(fd, POLLOUT, end)
        && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
        return fd;
    ::close(fd);
    return -1;
}

bool isOwnSocketPath(const std::string& path)
{
    if (path.empty() || path.front() != '/')
        return false;
    const uid_t me = ::geteuid();
    // Each link on the way: one of another user could point anywhere at any time.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        struct stat st {};
        if (::lstat(path.substr(0, slash).c_str(), &st) != 0)
            return false;
        if (S_ISLNK(st.st_mode) && st.st_uid != me && st.st_uid != 0)
            return false;
    }
    struct stat sock {};
    if (::lstat(path.c_str(), &sock) != 0 || !S_ISSOCK(sock.st_mode) || sock.st_uid != me)
        return false;
    const std::size_t last = path.rfind('/');
    struct stat dir {};
    if (::stat(last == 0 ? "/" : path.substr(0, last).c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode))
        return false;
    return (dir.st_uid == me || dir.st_uid == 0) && (dir.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool peerIsOwnUser(int fd)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof peer
           && peer.uid == ::geteuid();
}

int connectOwned(const std::string& path, SocketClock::time_point end)
{
    if (!isOwnSocketPath(path))
        return -1;
    const int fd = connectUnix(path, true, end);
    if (fd >= 0 && !peerIsOwnUser(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool waitFor(int fd, short events, SocketClock::time_point end)
{
    for (;;) {
        // Rounded up, so a time-out means the deadline has passed.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - SocketClock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{fd, events, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

bool sendAll(int fd, std::string_view bytes, SocketClock::time_point end)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd, POLLOUT, end))
                return false;
            continue;
        }
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace kilopix::libinput_source
