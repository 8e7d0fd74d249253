#include "file_read_steps.h"

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

namespace kilopix::detail {

bool isTransient(int error)
{
    return error == EINTR || error == EMFILE || error == ENFILE || error == EAGAIN;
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
