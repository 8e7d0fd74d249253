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

// Whether `path` names a socket of this user in a folder no one else can
// change: the socket itself (not a link) owned by this user, its folder owned by
// this user or root and writable by neither group nor others, and no link on the
// way owned by another user. Another user's socket would hand Kilopix that
// user's settings and outputs.
bool isOwnSocketPath(const std::string& path);

// Whether the process that listens at the other end of a connected `fd` runs as
// this user (SO_PEERCRED): the path's checks cannot see a socket swapped after them.
bool peerIsOwnUser(int fd);

// A non-blocking connection (as connectUnix) to a socket isOwnSocketPath accepts
// and whose listener peerIsOwnUser accepts, within `end`; else -1.
int connectOwned(const std::string& path, SocketClock::time_point end);

// Waits for `events` on `fd` until `end`; false on a time-out or an error.
bool waitFor(int fd, short events, SocketClock::time_point end);

// Sends all of `bytes`; a non-blocking socket that is full is waited for until `end`.
bool sendAll(int fd, std::string_view bytes, SocketClock::time_point end);

} // namespace kilopix::libinput_source
