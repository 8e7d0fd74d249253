#pragma once
// One request on Hyprland's request socket, as hyprctl sends it: a connection,
// one write, the reply read until Hyprland closes the connection.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kilopix::libinput_source::hyprland {

// A reply beyond this is no answer Kilopix asked for (the JSON reader's bound).
inline constexpr std::size_t kMaxReplyBytes = 1024 * 1024;

// The reply, or nothing when the socket is not this user's (isOwnSocketPath and
// the listener's user, unix_socket.h) or cannot be reached, when Hyprland does
// not accept, answer and close by `end`, or the reply is larger than the bound.
std::optional<std::string> request(
    const std::string& socketPath, std::string_view command,
    std::chrono::steady_clock::time_point end = std::chrono::steady_clock::now() + std::chrono::seconds(1));

} // namespace kilopix::libinput_source::hyprland
