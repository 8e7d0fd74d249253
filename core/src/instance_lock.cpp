#include "kilopix/instance_lock.h"

#include <cstdint>
#include <string>
#include <utility>

namespace kilopix {

namespace {

void appendHex(std::string& out, std::uint64_t v)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    do {
        text.insert(text.begin(), digits[v & 0xf]);
        v >>= 4;
    } while (v != 0);
    out += text;
}

} // namespace

std::string InstanceLock::nameFor(const char* kind, std::uint64_t device, std::uint64_t inode)
{
    std::string name = "kilopix-";
    name += kind;
    name += '-';
    appendHex(name, device);
    name += '-';
    appendHex(name, inode);
    return name;
}

InstanceLock::InstanceLock(State state, std::string error) : state_(state), error_(std::move(error)) {}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : state_(std::exchange(other.state_, State::Unavailable)), holds_(std::exchange(other.holds_, {})),
      error_(std::move(other.error_))
{
}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept
{
    if (this != &other) {
        release();
        state_ = std::exchange(other.state_, State::Unavailable);
        holds_ = std::exchange(other.holds_, {});
        error_ = std::move(other.error_);
    }
    return *this;
}

InstanceLock::~InstanceLock() { release(); }

} // namespace kilopix
