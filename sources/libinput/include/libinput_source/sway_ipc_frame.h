#pragma once
// sway's IPC framing (i3's): the magic "i3-ipc", the payload's length and the
// message type as 32-bit integers of the host's byte order, then the payload.
// Replies carry the request's type; events have the high bit set.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kilopix::libinput_source::sway {

inline constexpr std::uint32_t kGetOutputs = 3;
inline constexpr std::uint32_t kGetVersion = 7;
inline constexpr std::uint32_t kSubscribe = 2;
inline constexpr std::uint32_t kGetInputs = 100;
inline constexpr std::uint32_t kEventBit = 0x80000000u;
inline constexpr std::uint32_t kOutputEvent = kEventBit | 1u;
inline constexpr std::uint32_t kInputEvent = kEventBit | 21u;
// A reply beyond this is no list of inputs or outputs (the JSON reader's bound):
// the connection is given up.
inline constexpr std::size_t kMaxPayload = 1u << 20;
inline constexpr std::size_t kHeaderSize = 14;

std::string encode(std::uint32_t type, std::string_view payload = {});

struct Message {
    std::uint32_t type = 0;
    std::string payload;
};

// Takes the bytes of a stream as they arrive and hands out whole messages.
class FrameReader {
public:
    // False, for good, once the stream breaks the framing (a wrong magic, a
    // payload beyond kMaxPayload).
    bool feed(std::string_view bytes);
    // The next whole message, in order, or nothing yet.
    std::optional<Message> next();
    bool broken() const { return broken_; }

private:
    std::string buffer_;
    std::vector<Message> ready_;
    std::size_t taken_ = 0;
    bool broken_ = false;
};

// The subscription Kilopix sends: device settings and outputs.
inline constexpr std::string_view kSubscription = R"(["input","output"])";
// What is asked for where sway refuses that (sway 1.7 has no output events).
inline constexpr std::string_view kInputSubscription = R"(["input"])";

} // namespace kilopix::libinput_source::sway
