#include "compositor_process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kilopix::ui {

namespace {

std::string waylandSocketPath()
{
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (!display || !*display)
        display = "wayland-0";
    if (display[0] == '/')
        return display;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return {};
    return std::string(runtime) + '/' + display;
}

} // namespace

std::optional<compositor::ProcessId> waylandServer()
{
    const std::string path = waylandSocketPath();
    sockaddr_un addr{};
    if (path.empty() || path.size() >= sizeof(addr.sun_path))
        return std::nullopt;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return std::nullopt;
    std::optional<compositor::ProcessId> server;
    ucred cred{};
    socklen_t size = sizeof cred;
    // The credentials are the listener's, taken when it called listen().
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0
        && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && size == sizeof cred && cred.pid > 0)
        server = compositor::ProcessId{cred.pid, cred.uid};
    close(fd);
    return server;
}

std::optional<std::int64_t> parentPid(std::int64_t pid)
{
    if (pid <= 0)
        return std::nullopt;
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char buf[1024];
    ssize_t n;
    do
        n = read(fd, buf, sizeof buf - 1);
    while (n < 0 && errno == EINTR);
    close(fd);
    if (n <= 0)
        return std::nullopt;
    buf[n] = '\0';
    // "PID (COMM) STATE PPID ...": the name may hold anything, ")" too.
    const char* paren = std::strrchr(buf, ')');
    if (!paren || paren[1] != ' ' || !paren[2] || paren[3] != ' ')
        return std::nullopt;
    char* end = nullptr;
    const long long parent = std::strtoll(paren + 4, &end, 10);
    if (end == paren + 4 || *end != ' ' || parent < 0)
        return std::nullopt;
    return parent;
}

} // namespace kilopix::ui
