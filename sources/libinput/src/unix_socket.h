#pragma once
// What the compositors' request sockets share: a Unix stream connection, and
// waiting and sending within a deadline.

#include <chrono>
#include <string>
#include <string_view>

namespace kilopix::libinput_source {

using SocketClock = std::chrono::steady_clock;

// A connected stream socket (close-on-exec), or -1. `nonBlocking`: the socket is
// non-blocking, and a connect the other side does not accept at once is waited
// for until `end` (a full backlog is no connection).
int connectUnix(const std::string& path, bool nonBlocking = false,
                SocketClock::time_point end = SocketClock::time_point::min());

// Waits for `events` on `fd` until `end`; false on a time-out or an error.
bool waitFor(int fd, short events, SocketClock::time_point end);

// Sends all of `bytes`; a non-blocking socket that is full is waited for until `end`.
bool sendAll(int fd, std::string_view bytes, SocketClock::time_point end);

} // namespace kilopix::libinput_source
