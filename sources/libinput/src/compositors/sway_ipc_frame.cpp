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
    // The whole frames are taken from an offset and the rest moved to the front
    // once: an erase per frame would move the rest once for each.
    std::size_t at = 0;
    while (buffer_.size() - at >= kHeaderSize) {
        const char* frame = buffer_.data() + at;
        if (std::string_view(frame, kMagic.size()) != kMagic) {
            broken_ = true;
            break;
        }
        const std::uint32_t length = word(frame + 6);
        if (length > kMaxPayload) {
            broken_ = true;
            break;
        }
        if (buffer_.size() - at < kHeaderSize + length)
            break;
        ready_.push_back({word(frame + 10), std::string(frame + kHeaderSize, length)});
        at += kHeaderSize + length;
    }
    if (broken_)
        buffer_.clear();
    else
        buffer_.erase(0, at);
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
