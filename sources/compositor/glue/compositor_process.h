#pragma once
// The facts about processes that tell a compositor's own bus connection from any
// other (see compositor_owner.h): who serves the session's Wayland display, and
// a process's parent. Bounded: one connect that never waits, one small read.

#include "compositor_source/compositor_owner.h"

#include <cstdint>
#include <optional>

namespace kilopix::ui {

// The process listening on the session's Wayland socket, $XDG_RUNTIME_DIR/
// $WAYLAND_DISPLAY (wayland-0 when unset, an absolute WAYLAND_DISPLAY as it is,
// as libwayland finds it), from the socket's peer credentials.
std::optional<compositor::ProcessId> waylandServer();

// The parent of process `pid`, from /proc.
std::optional<std::int64_t> parentPid(std::int64_t pid);

} // namespace kilopix::ui
