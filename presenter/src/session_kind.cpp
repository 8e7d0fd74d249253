#include "presenter/session_kind.h"

#include <cstdlib>
#include <cstring>

namespace kilopix {

namespace {

bool set(const char* v) { return v && *v; }

} // namespace

SessionEnv currentSessionEnv()
{
    return {std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"), std::getenv("DISPLAY"),
            std::getenv("QT_QPA_PLATFORM")};
}

bool isWaylandSession(const SessionEnv& env)
{
    return set(env.waylandDisplay) || (set(env.sessionType) && std::strcmp(env.sessionType, "wayland") == 0);
}

const char* preferredQtPlatform(const SessionEnv& env)
{
    if (set(env.qtPlatform) || !set(env.display) || !isWaylandSession(env))
        return nullptr;
    return "xcb";
}

} // namespace kilopix
