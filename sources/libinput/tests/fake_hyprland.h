#pragma once
// A stand-in for Hyprland's request socket: a listening socket in a fresh folder
// of this user's that answers each connection's one command, then closes it.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>

// A socket bound and listening at `path` (with room for `backlog` connections), or -1.
inline int listenAt(const std::string& path, int backlog = 8)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0
        || ::listen(fd, backlog) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

// A listening socket in a fresh folder, answering each connection with `answer(command)`.
class FakeHyprland {
public:
    explicit FakeHyprland(std::function<std::string(const std::string&)> answer, int connections)
    {
        char dir[] = "/tmp/kilopix-hypr-XXXXXX";
        dir_ = ::mkdtemp(dir);
        path_ = dir_ + "/.socket.sock";
        listener_ = listenAt(path_);
        EXPECT_GE(listener_, 0);
        thread_ = std::thread([this, answer, connections] {
            for (int i = 0; i < connections; ++i) {
                const int c = ::accept(listener_, nullptr, nullptr);
                if (c < 0)
                    return;
                char buffer[8192];
                const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
                const std::string command = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "";
                const std::string reply = answer(command);
                std::size_t sent = 0;
                while (sent < reply.size()) {
                    const ssize_t m = ::send(c, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                    if (m <= 0)
                        break;
                    sent += static_cast<std::size_t>(m);
                }
                ::close(c);
            }
        });
    }
    ~FakeHyprland()
    {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
        ::unlink(path_.c_str());
        ::rmdir(dir_.c_str());
    }
    const std::string& path() const { return path_; }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
    std::string path_;
    int listener_ = -1;
    std::thread thread_;
};

// Each command the map knows answered with its reply, any other as Hyprland
// answers a request it does not know.
inline std::function<std::string(const std::string&)> replying(std::map<std::string, std::string> replies)
{
    return [replies = std::move(replies)](const std::string& command) {
        const auto it = replies.find(command);
        return it == replies.end() ? std::string("unknown request") : it->second;
    };
}
