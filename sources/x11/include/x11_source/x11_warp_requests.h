#pragma once
// Requests of other X clients that warp the pointer, as the X RECORD extension
// reports them: the core WarpPointer and XInput 2's XIWarpPointer. Over another
// program's window a warp sends no motion event to a program that listens on the
// root window, so these requests are the only news of it; where the request alone
// tells where the pointer lands, that target is a sample of its own. The motion
// of input devices (XTest's fake ones too) is recorded as the server's own events.
// Qt-free and free of X headers: the bytes are decoded by hand.

#include "kilopix/meter_state.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace kilopix::ui {

// What decoding needs to know of the server.
struct WarpProtocol {
    std::uint32_t root = 0; // the root window of the screen followed
    std::int32_t width = 0; // its size: the server keeps the pointer inside it
    std::int32_t height = 0;
    int xinputMajor = -1; // major opcode of XInput, -1 when absent
};

// One recorded request.
struct RecordedWarp {
    bool moves = false;          // it warps or moves the pointer (or may)
    std::optional<Point> target; // where to, when the request alone tells exactly
};

// `data` holds one request as the client sent it, `size` bytes; `swapped`: the
// client's byte order is the opposite of ours.
RecordedWarp decodeWarpRequest(const unsigned char* data, std::size_t size, bool swapped,
                               const WarpProtocol& protocol);

// The requests one recorded reply carries, back to back: each is handed to `each`
// with the size its own length field gives (in BIG-REQUESTS' long form too).
// False when the data ends inside a request or a length is impossible; the rest
// is then dropped.
bool forEachRecordedRequest(const unsigned char* data, std::size_t size, bool swapped,
                            const std::function<void(const unsigned char*, std::size_t)>& each);

// Pointer motion as RECORD reports the server's own input events: the core
// MotionNotify it makes of each move of the pointer (a real device's or XTest's),
// whichever window it is over and whoever grabs it, with where the pointer is
// then. Events come in the recording client's byte order, which is ours.
struct RecordedMotion {
    Point at;
    std::uint32_t timeMs = 0; // the server's clock
};

constexpr std::uint8_t kCoreMotionNotify = 6;
constexpr std::size_t kRecordedEventSize = 32; // a core event, as recorded

// One recorded device event of `size` bytes: the motion it tells, if it is a
// motion of the pointer on the screen of `root`.
std::optional<RecordedMotion> decodeRecordedMotion(const unsigned char* event, std::size_t size,
                                                   std::uint32_t root);

// Recorded positions waiting to be sampled, oldest first, in the order the server
// saw them. Every warp target counts, however briefly it held: the server's clock
// cannot tell, since a busy server carries out warps sent 20 ms apart within one of
// its milliseconds. Of the motion within one of its milliseconds only the last
// position counts, as a sampler reading the pointer each millisecond sees it.
class RecordedPositions {
public:
    static constexpr std::size_t kMaxWaiting = 1024; // beyond this the oldest go

    void addWarp(Point target);
    void addMotion(const RecordedMotion& motion);
    std::optional<Point> take();
    bool empty() const { return count_ == 0; }

private:
    struct Waiting {
        Point at;
        bool motion;
        std::uint32_t timeMs;
    };
    void push(const Waiting& w);
    Waiting& slot(std::size_t i) { return ring_[(first_ + i) % kMaxWaiting]; }
    // A ring of fixed room: nothing is allocated for a move.
    std::array<Waiting, kMaxWaiting> ring_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

} // namespace kilopix::ui
