#include "file_read_steps.h"

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <utility>

namespace kilopix::detail {

bool isTransient(int error)
{
    return error == EINTR || error == EMFILE || error == ENFILE || error == EAGAIN;
}

std::size_t firstRoom(std::uintmax_t fileSize, std::size_t maxBytes)
{
    constexpr std::size_t kAtLeast = 4096;
    const std::uintmax_t want = fileSize < kAtLeast ? kAtLeast : fileSize + 1;
    return want < maxBytes ? static_cast<std::size_t>(want) : maxBytes;
}

std::size_t moreRoom(std::size_t room, std::size_t maxBytes)
{
    return room < maxBytes / 2 ? room * 2 : maxBytes;
}

void pauseBefore(int attempt) { std::this_thread::sleep_for(std::chrono::milliseconds(5 << attempt)); }

int injected(const std::function<int()>& fault) { return fault ? fault() : 0; }

FileRead unreadable(std::string why)
{
    FileRead r;
    r.status = ReadStatus::Unreadable;
    r.error = std::move(why);
    return r;
}

} // namespace kilopix::detail
