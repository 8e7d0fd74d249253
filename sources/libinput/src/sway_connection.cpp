#include "libinput_source/sway_connection.h"

#include "libinput_source/sway_ipc_frame.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kilopix::libinput_source::sway {

struct Connection::Frames {
    FrameReader reader;
};

namespace {

constexpr int kReplyMs = 1000;

int connectTo(const std::string& path)
{
    sockaddr_un addr{};
    if (path.empty() || path.size() >= sizeof addr.sun_path)
        return -1;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The reply of the given type on a connection that carries nothing else, within the time.
std::optional<std::string> replyOf(int fd, std::uint32_t type)
{
    FrameReader reader;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyMs);
    char buffer[65536];
    for (;;) {
        while (auto m = reader.next())
            if (m->type == type)
                return std::move(m->payload);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                .count();
        if (left <= 0)
            return std::nullopt;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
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
    const int requests = connectTo(socketPath);
    if (requests < 0)
        return nullptr;
    const int events = connectTo(socketPath);
    if (events < 0) {
        ::close(requests);
        return nullptr;
    }
    std::unique_ptr<Connection> c(new Connection(requests, events));
    if (!sendAll(events, encode(kSubscribe, kSubscription)) || !replyOf(events, kSubscribe))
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
    if (!sendAll(requests_, encode(type)))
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
