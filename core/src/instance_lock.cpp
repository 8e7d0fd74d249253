#include "kilopix/instance_lock.h"

#include "error_text.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <cwctype>
#include <windows.h>
#elif defined(__linux__)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace kilopix {

namespace {

constexpr std::intptr_t kNoHandle = -1;

// FNV-1a, 64 bits, over the bytes of the path as the system spells it.
std::uint64_t fnv1a(const void* data, std::size_t size)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ULL;
    }
    return h;
}

} // namespace

std::string InstanceLock::nameFor(const std::filesystem::path& canonicalFolder)
{
    auto text = canonicalFolder.native();
#ifdef _WIN32
    // Windows names are the same in any case.
    for (auto& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
#endif
    const std::uint64_t h = fnv1a(text.data(), text.size() * sizeof(text[0]));
    static const char digits[] = "0123456789abcdef";
    std::string name = "kilopix-";
    for (int shift = 60; shift >= 0; shift -= 4)
        name += digits[(h >> shift) & 0xf];
    return name;
}

InstanceLock::InstanceLock(State state, std::intptr_t handle, std::string error)
    : state_(state), handle_(handle), error_(std::move(error))
{
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : state_(other.state_), handle_(std::exchange(other.handle_, kNoHandle)), error_(std::move(other.error_))
{
    other.state_ = State::Unavailable;
}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept
{
    if (this != &other) {
        release();
        state_ = std::exchange(other.state_, State::Unavailable);
        handle_ = std::exchange(other.handle_, kNoHandle);
        error_ = std::move(other.error_);
    }
    return *this;
}

InstanceLock::~InstanceLock() { release(); }

InstanceLock InstanceLock::acquire(const std::filesystem::path& folder)
{
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::canonical(folder, ec);
    if (ec)
        return InstanceLock(State::Unavailable, kNoHandle, "cannot resolve the folder: " + ec.message());
    const std::string name = nameFor(canonical);

#ifdef _WIN32
    const std::wstring wide = L"Local\\" + std::wstring(name.begin(), name.end());
    HANDLE h = CreateMutexW(nullptr, FALSE, wide.c_str());
    if (!h)
        return InstanceLock(State::Unavailable, kNoHandle, detail::lastErrorText("cannot create the lock"));
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(h);
        return InstanceLock(State::HeldElsewhere, kNoHandle, {});
    }
    return InstanceLock(State::Held, reinterpret_cast<std::intptr_t>(h), {});
#elif defined(__linux__)
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return InstanceLock(State::Unavailable, kNoHandle,
                            detail::errnoText("cannot create the lock", errno));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // A leading NUL puts the name in the abstract namespace: no file, gone with the process.
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), length) != 0) {
        const int e = errno;
        ::close(fd);
        if (e == EADDRINUSE)
            return InstanceLock(State::HeldElsewhere, kNoHandle, {});
        return InstanceLock(State::Unavailable, kNoHandle, detail::errnoText("cannot take the lock", e));
    }
    return InstanceLock(State::Held, fd, {});
#else
    (void)name;
    return InstanceLock(State::Unavailable, kNoHandle, "no lock on this system");
#endif
}

void InstanceLock::release()
{
    if (handle_ == kNoHandle)
        return;
#ifdef _WIN32
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
#elif defined(__linux__)
    ::close(static_cast<int>(handle_));
#endif
    handle_ = kNoHandle;
}

} // namespace kilopix
