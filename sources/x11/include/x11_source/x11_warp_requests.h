#pragma once
// Requests of other X clients that warp the pointer, as the X RECORD extension
// reports them: the core WarpPointer and XInput 2's XIWarpPointer. Over another
// program's window a warp sends no motion event to a program that listens on the
// root window, so these requests are the only news of it; where the request alone
// tells where the pointer lands, that target is a sample of its own. (XTest's fake
// motion, absolute or relative, sends raw motion like a real device.)
// Qt-free and free of X headers: the bytes are decoded by hand.

#include "kilopix/meter_state.h"

#include <cstddef>
#include <cstdint>
#include <deque>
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

// Warp targets waiting to be sampled, oldest first. Every target counts, however
// briefly it held: the server's clock cannot tell, since a busy server carries out
// warps sent 20 ms apart within one of its milliseconds.
class WarpTargets {
public:
    static constexpr std::size_t kMaxWaiting = 1024; // beyond this the oldest go

    void add(Point target);
    std::optional<Point> take();
    bool empty() const { return waiting_.empty(); }

private:
    std::deque<Point> waiting_;
};

} // namespace kilopix::ui
