#pragma once
// Two connections to sway's IPC socket: one asks (GET_INPUTS, GET_OUTPUTS), one
// is subscribed to the input and output events that say the answers changed.
// The caller watches eventFd(); nothing is read at rest.

#include <memory>
#include <optional>
#include <string>

namespace kilopix::libinput_source::sway {

class Connection {
public:
    // Nothing when the socket cannot be reached or refuses the subscription.
    static std::unique_ptr<Connection> open(const std::string& socketPath);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The reply's payload, or nothing when sway did not answer within a second.
    std::optional<std::string> ask(unsigned type);

    int eventFd() const { return events_; }
    enum class Wake { Nothing, Changed, Closed };
    // Reads what the event connection has: Changed when an input or output event came.
    Wake readEvents();

private:
    Connection(int requests, int events);
    int requests_;
    int events_;
    struct Frames;
    std::unique_ptr<Frames> frames_; // the event connection's partial frames
};

} // namespace kilopix::libinput_source::sway
