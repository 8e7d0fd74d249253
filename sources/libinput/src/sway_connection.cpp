#include "libinput_source/sway_connection.h"

#include "libinput_source/sway_ipc_frame.h"
#include "unix_socket.h"

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace kilopix::libinput_source::sway {

struct Connection::Frames {
    FrameReader reader;
};

namespace {

constexpr int kReplyMs = 1000;

// The reply of the given type on a connection that carries nothing else, within the time.
std::optional<std::string> replyOf(int fd, std::uint32_t type)
{
    FrameReader reader;
    const auto end = SocketClock::now() + std::chrono::milliseconds(kReplyMs);
    char buffer[65536];
    for (;;) {
        while (auto m = reader.next())
            if (m->type == type)
                return std::move(m->payload);
        if (!waitFor(fd, POLLIN, end))
            return std::nullopt;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !reader.feed(std::string_view(buffer, static_cast<std::size_t>(n))))
            return std::nullopt;
    }
}

} // namespace

std::unique_ptr<Connection> Connection::open(const std::string& socketPath)
{
    const int requests = connectUnix(socketPath);
    if (requests < 0)
        return nullptr;
    const int events = connectUnix(socketPath);
    if (events < 0) {
        ::close(requests);
        return nullptr;
    }
    std::unique_ptr<Connection> c(new Connection(requests, events));
    if (!sendAll(events, encode(kSubscribe, kSubscription),
                 SocketClock::now() + std::chrono::milliseconds(kReplyMs))
        || !replyOf(events, kSubscribe))
        return nullptr;
    ::fcntl(events, F_SETFL, ::fcntl(events, F_GETFL) | O_NONBLOCK);
    return c;
}

Connection::Connection(int requests, int events)
    : requests_(requests), events_(events), frames_(std::make_unique<Frames>())
{
}

Connection::~Connection()
{
    ::close(requests_);
    ::close(events_);
}

std::optional<std::string> Connection::ask(unsigned type)
{
    if (!sendAll(requests_, encode(type), SocketClock::now() + std::chrono::milliseconds(kReplyMs)))
        return std::nullopt;
    return replyOf(requests_, type);
}

Connection::Wake Connection::readEvents()
{
    Wake wake = Wake::Nothing;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(events_, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0 || !frames_->reader.feed(std::string_view(buffer, static_cast<std::size_t>(n))))
            return Wake::Closed;
    }
    while (auto m = frames_->reader.next())
        if (m->type == kInputEvent || m->type == kOutputEvent)
            wake = Wake::Changed;
    return wake;
}

} // namespace kilopix::libinput_source::sway
