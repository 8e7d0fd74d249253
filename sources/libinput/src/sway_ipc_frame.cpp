#include "libinput_source/sway_ipc_frame.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kilopix::libinput_source::sway {

namespace {

constexpr std::string_view kMagic = "i3-ipc";

void putWord(std::string& out, std::uint32_t v)
{
    char bytes[4];
    std::memcpy(bytes, &v, sizeof v);
    out.append(bytes, sizeof bytes);
}

std::uint32_t word(const char* at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, at, sizeof v);
    return v;
}

} // namespace

std::string encode(std::uint32_t type, std::string_view payload)
{
    std::string out(kMagic);
    putWord(out, static_cast<std::uint32_t>(payload.size()));
    putWord(out, type);
    out.append(payload);
    return out;
}

bool FrameReader::feed(std::string_view bytes)
{
    if (broken_)
        return false;
    buffer_.append(bytes);
    while (buffer_.size() >= kHeaderSize) {
        if (std::string_view(buffer_).substr(0, kMagic.size()) != kMagic) {
            broken_ = true;
            break;
        }
        const std::uint32_t length = word(buffer_.data() + 6);
        if (length > kMaxPayload) {
            broken_ = true;
            break;
        }
        if (buffer_.size() < kHeaderSize + length)
            break;
        ready_.push_back({word(buffer_.data() + 10), buffer_.substr(kHeaderSize, length)});
        buffer_.erase(0, kHeaderSize + length);
    }
    if (broken_)
        buffer_.clear();
    return !broken_;
}

std::optional<Message> FrameReader::next()
{
    if (taken_ == ready_.size()) {
        ready_.clear();
        taken_ = 0;
        return std::nullopt;
    }
    return std::move(ready_[taken_++]);
}

} // namespace kilopix::libinput_source::sway
