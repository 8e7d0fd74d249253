#include "libinput_source/sway_connection.h"

#include "libinput_source/json.h"
#include "libinput_source/sway_ipc_frame.h"
#include "shared/unix_socket.h"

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
    bool inputAlone = false; // the subscription was refused and input events alone asked for
};

namespace {

// The reply of the given type on a connection that carries nothing else, by `end`.
std::optional<std::string> replyOf(int fd, std::uint32_t type, SocketClock::time_point end)
{
    FrameReader reader;
    char buffer[65536];
    for (;;) {
        while (auto m = reader.next())
            if (m->type == type)
                return std::move(m->payload);
        if (!waitFor(fd, POLLIN, end))
            return std::nullopt;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (n <= 0 || !reader.feed(std::string_view(buffer, static_cast<std::size_t>(n))))
            return std::nullopt;
    }
}

// sway's answer to the subscription: {"success": true}.
bool subscribed(std::string_view payload)
{
    const auto doc = parseJson(payload);
    const JsonValue* success = doc && doc->kind == JsonValue::Kind::Object ? doc->member("success") : nullptr;
    return success && success->kind == JsonValue::Kind::Bool && success->boolean;
}

} // namespace

std::unique_ptr<Connection> Connection::open(const std::string& socketPath, Deadline end)
{
    const int requests = connectOwned(socketPath, end);
    if (requests < 0)
        return nullptr;
    const int events = connectOwned(socketPath, end);
    if (events < 0) {
        ::close(requests);
        return nullptr;
    }
    std::unique_ptr<Connection> c(new Connection(socketPath, requests, events));
    if (!sendAll(events, encode(kSubscribe, kSubscription), end))
        return nullptr;
    return c;
}

Connection::Connection(std::string path, int requests, int events)
    : path_(std::move(path)), requests_(requests), events_(events), frames_(std::make_unique<Frames>())
{
}

Connection::~Connection()
{
    if (requests_ >= 0)
        ::close(requests_);
    ::close(events_);
}

std::optional<std::string> Connection::ask(unsigned type, Deadline end)
{
    // A question past the deadline would be asked of a socket that is never waited for.
    if (SocketClock::now() >= end)
        return std::nullopt;
    if (requests_ < 0 && (requests_ = connectOwned(path_, end)) < 0)
        return std::nullopt;
    std::optional<std::string> reply;
    if (sendAll(requests_, encode(type), end))
        reply = replyOf(requests_, type, end);
    if (!reply) {
        ::close(requests_);
        requests_ = -1;
    }
    return reply;
}

Connection::Wake Connection::readEvents()
{
    // One read a wake-up: the rest, if any, wakes the caller again.
    char buffer[kMaxEventBytesPerWake];
    ssize_t n = 0;
    do
        n = ::recv(events_, buffer, sizeof buffer, 0);
    while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return Wake::Nothing;
    if (n <= 0 || !frames_->reader.feed(std::string_view(buffer, static_cast<std::size_t>(n))))
        return Wake::Closed;
    Wake wake = Wake::Nothing;
    while (auto m = frames_->reader.next()) {
        if (m->type == kInputEvent || m->type == kOutputEvent)
            wake = Wake::Changed;
        else if (m->type == kSubscribe && !subscribed(m->payload)) {
            // sway 1.7 has no output events and refuses the whole subscription for them.
            if (frames_->inputAlone
                || !sendAll(events_, encode(kSubscribe, kInputSubscription),
                            SocketClock::now() + std::chrono::milliseconds(10)))
                return Wake::Closed;
            frames_->inputAlone = true;
        }
    }
    return wake;
}

} // namespace kilopix::libinput_source::sway
