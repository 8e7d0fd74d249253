#pragma once
// Two connections to sway's IPC socket: one asks (GET_INPUTS, GET_OUTPUTS), one
// is subscribed to the input and output events that say the answers changed.
// The caller watches eventFd(); nothing is read at rest. Everything here runs on
// the caller's thread, so each step is bounded by a deadline or a byte count.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace kilopix::libinput_source::sway {

// What one readEvents() takes from the event connection at most: a stream that
// never pauses is read over several wake-ups, between the program's other work.
inline constexpr std::size_t kMaxEventBytesPerWake = 64 * 1024;

class Connection {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    // Nothing when the socket is not this user's (see isOwnSocketPath in
    // unix_socket.h), does not accept both connections at once (a full backlog is
    // no connection) or the subscription cannot be sent by `end`. sway's answer to
    // the subscription is read with the events.
    static std::unique_ptr<Connection> open(const std::string& socketPath, Deadline end);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The reply's payload, or nothing when sway did not answer by `end`. A late
    // reply would be taken for the next question's, so the request connection is
    // then made anew on the next ask.
    std::optional<std::string> ask(unsigned type, Deadline end);

    int eventFd() const { return events_; }
    enum class Wake { Nothing, Changed, Closed };
    // Reads at most kMaxEventBytesPerWake of what the event connection has:
    // Changed when an input or output event came, Closed when sway closed it, broke
    // the framing or refused the subscription of input events alone, which is
    // asked for where the first one is refused.
    Wake readEvents();

private:
    Connection(std::string path, int requests, int events);
    std::string path_;
    int requests_; // -1 after a question went unanswered
    int events_;
    struct Frames;
    std::unique_ptr<Frames> frames_; // the event connection's partial frames
};

} // namespace kilopix::libinput_source::sway
