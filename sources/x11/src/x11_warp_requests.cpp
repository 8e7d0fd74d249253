#include "x11_source/x11_warp_requests.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace kilopix::ui {

namespace {

// Protocol numbers, from the core protocol and the XInput 2 extension.
constexpr unsigned char kCoreWarpPointer = 41;
constexpr unsigned char kXIWarpPointer = 41;
constexpr std::uint32_t kNone = 0;

constexpr std::size_t kCoreWarpSize = 24;
constexpr std::size_t kXIWarpSize = 36;

// Fixed-size fields of a request in the client's byte order.
class Fields {
public:
    Fields(const unsigned char* data, bool swapped) : data_(data), swapped_(swapped) {}

    std::uint32_t u32(std::size_t at) const { return static_cast<std::uint32_t>(bytes(at, 4)); }
    std::int32_t s32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
    std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(bytes(at, 2)); }
    std::int16_t s16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }

private:
    std::uint64_t bytes(std::size_t at, std::size_t n) const
    {
        // Ours is the host order; a swapped client sent the other one.
        const std::uint16_t probe = 1;
        const bool hostLittle = *reinterpret_cast<const unsigned char*>(&probe) == 1;
        const bool little = hostLittle != swapped_;
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t from = little ? at + n - 1 - i : at + i;
            v = (v << 8) | data_[from];
        }
        return v;
    }

    const unsigned char* data_;
    bool swapped_;
};

// A warp onto the root window followed, in its coordinates, with no source window
// condition, lands where it says, kept on the screen as the server keeps it.
RecordedWarp warpTo(std::uint32_t src, std::uint32_t dst, std::int64_t x, std::int64_t y,
                    const WarpProtocol& protocol)
{
    RecordedWarp warp{true, std::nullopt};
    if (src != kNone || dst != protocol.root || protocol.width <= 0 || protocol.height <= 0)
        return warp; // relative, conditional, or onto another window or screen
    const auto clamp = [](std::int64_t v, std::int32_t size) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, size - 1));
    };
    warp.target = Point{clamp(x, protocol.width), clamp(y, protocol.height)};
    return warp;
}

} // namespace

RecordedWarp decodeWarpRequest(const unsigned char* data, std::size_t size, bool swapped,
                               const WarpProtocol& protocol)
{
    if (!data || size < 4)
        return {};
    const Fields f(data, swapped);
    const int major = data[0];
    if (major == kCoreWarpPointer && size >= kCoreWarpSize)
        return warpTo(f.u32(4), f.u32(8), f.s16(20), f.s16(22), protocol);
    if (major == protocol.xinputMajor && data[1] == kXIWarpPointer && size >= kXIWarpSize) {
        // 16.16 fixed point; the server drops the fraction.
        return warpTo(f.u32(4), f.u32(8), f.s32(24) >> 16, f.s32(28) >> 16, protocol);
    }
    return {};
}

bool forEachRecordedRequest(const unsigned char* data, std::size_t size, bool swapped,
                            const std::function<void(const unsigned char*, std::size_t)>& each)
{
    while (size > 0) {
        if (!data || size < 4)
            return false;
        const Fields f(data, swapped);
        std::uint64_t length = f.u16(2); // in units of four bytes, the header included
        if (length == 0) {
            // BIG-REQUESTS: a zero, then the length in four bytes of its own.
            if (size < 8)
                return false;
            length = f.u32(4);
            if (length < 2)
                return false;
        }
        const std::uint64_t bytes = length * 4;
        if (bytes > size)
            return false;
        each(data, static_cast<std::size_t>(bytes));
        data += bytes;
        size -= static_cast<std::size_t>(bytes);
    }
    return true;
}

std::optional<RecordedMotion> decodeRecordedMotion(const unsigned char* event, std::size_t size,
                                                   std::uint32_t root)
{
    // The core MotionNotify: type, detail, sequence, time, root, event, child,
    // root x and y, event x and y, state, same-screen. The server fills in only
    // what the device event has: root and its coordinates, time and state.
    if (!event || size < kRecordedEventSize || (event[0] & 0x7f) != kCoreMotionNotify)
        return std::nullopt;
    const Fields f(event, false);
    if (f.u32(8) != root)
        return std::nullopt;
    return RecordedMotion{Point{f.s16(20), f.s16(22)}, f.u32(4)};
}

void RecordedPositions::push(const Waiting& w)
{
    if (count_ == kMaxWaiting) {
        first_ = (first_ + 1) % kMaxWaiting;
        --count_;
    }
    slot(count_++) = w;
}

void RecordedPositions::addWarp(Point target) { push({target, false, 0}); }

void RecordedPositions::addMotion(const RecordedMotion& motion)
{
    if (count_ > 0 && slot(count_ - 1).motion && slot(count_ - 1).timeMs == motion.timeMs)
        slot(count_ - 1).at = motion.at;
    else
        push({motion.at, true, motion.timeMs});
}

std::optional<Point> RecordedPositions::take()
{
    if (count_ == 0)
        return std::nullopt;
    const Point p = slot(0).at;
    first_ = (first_ + 1) % kMaxWaiting;
    --count_;
    return p;
}

} // namespace kilopix::ui
