#include "libinput_source/hyprland_connection.h"

#include "shared/unix_socket.h"

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace kilopix::libinput_source::hyprland {

namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

std::optional<std::string> request(const std::string& socketPath, std::string_view command,
                                   std::chrono::steady_clock::time_point end)
{
    // Past the deadline nothing is asked: a silent Hyprland is asked once a re-read.
    if (command.empty() || SocketClock::now() >= end)
        return std::nullopt;
    const Fd fd(connectOwned(socketPath, end));
    if (fd.get() < 0 || !sendAll(fd.get(), command, end))
        return std::nullopt;

    std::string reply;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(fd.get(), buffer, sizeof buffer, 0);
        if (n == 0)
            return reply; // Hyprland closes the connection after its reply
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd.get(), POLLIN, end))
                return std::nullopt;
            continue;
        }
        if (n < 0)
            return std::nullopt;
        reply.append(buffer, static_cast<std::size_t>(n));
        if (reply.size() > kMaxReplyBytes)
            return std::nullopt;
    }
}

} // namespace kilopix::libinput_source::hyprland
