#pragma once
// Whether the connection that owns a compositor's bus name is the compositor's
// own. Any program of the session may take a free well-known name, so the name
// alone proves nothing: its owner must be a process of this user that serves the
// session's Wayland display, or a child of the process that does (KWin runs
// under kwin_wayland_wrapper, which holds the socket and starts KWin again after
// a crash). Qt-free: the caller gathers the facts (the bus daemon's, the
// socket's and /proc's).

#include <cstdint>
#include <optional>

namespace kilopix::compositor {

struct ProcessId {
    std::int64_t pid = 0;
    std::uint32_t uid = 0;
};

struct OwnerFacts {
    std::uint32_t user = 0;                  // this process's user
    std::optional<ProcessId> owner;          // the name owner's process, from the bus daemon
    std::optional<std::int64_t> ownerParent; // that process's parent
    std::optional<ProcessId> wayland;        // who listens on the session's Wayland socket
};

// Only where every fact is known and they all agree.
bool ownerIsCompositor(const OwnerFacts& facts);

} // namespace kilopix::compositor
