#include "compositor_source/session_desktop.h"

#include <algorithm>
#include <cstdlib>

namespace kilopix::compositor {

namespace {

bool set(const char* v) { return v && *v; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool oneOf(std::string_view name, std::span<const std::string_view> names)
{
    return !name.empty()
           && std::any_of(names.begin(), names.end(), [&](std::string_view n) { return sameName(name, n); });
}

} // namespace

DesktopEnv currentDesktopEnv()
{
    return {std::getenv("XDG_CURRENT_DESKTOP"), std::getenv("XDG_SESSION_DESKTOP"),
            std::getenv("DESKTOP_SESSION")};
}

bool sessionSays(const DesktopEnv& env, const DesktopNames& desktop)
{
    if (set(env.currentDesktop)) {
        std::string_view list = env.currentDesktop;
        while (!list.empty()) {
            const std::size_t colon = list.find(':');
            if (oneOf(list.substr(0, colon), desktop.current))
                return true;
            list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        }
        return false;
    }
    if (set(env.sessionDesktop))
        return oneOf(env.sessionDesktop, desktop.sessions);
    if (set(env.desktopSession)) {
        std::string_view name = env.desktopSession;
        if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos)
            name.remove_prefix(slash + 1);
        return oneOf(name, desktop.sessions);
    }
    return false;
}

} // namespace kilopix::compositor
