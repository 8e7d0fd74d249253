#pragma once
// Pointer warps by any X client, as the X RECORD extension reports them: the
// server copies each WarpPointer and XIWarpPointer request of every client to us
// before it carries it out. A warp onto another program's window sends us no
// motion event at all, so this is how a warp wakes a sample, and where the request
// tells its target exactly, several warps between two samples are each counted
// too. It can record the pointer's motion as well: the server's own motion
// events, with the position each move took the pointer to.
// Own connections (a control one and the one the recorded data streams over), so
// nothing else is slowed down. Qt-free; the caller watches fd() for readability.

#include "x11_source/x11_warp_requests.h"
#include "kilopix/meter_state.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct xcb_connection_t;

namespace kilopix::ui {

class X11WarpWatch {
public:
    // Connects to `displayName` (nullptr: $DISPLAY) and starts recording warps, and
    // with `motion` the pointer's motion too. Returns nothing, with `why` set, when
    // there is no X server or it lacks RECORD.
    static std::unique_ptr<X11WarpWatch> open(const char* displayName, bool motion = false,
                                              std::string* why = nullptr);

    ~X11WarpWatch();
    X11WarpWatch(const X11WarpWatch&) = delete;
    X11WarpWatch& operator=(const X11WarpWatch&) = delete;

    // Motion is recorded too.
    bool recordsMotion() const { return motion_; }

    // The data connection's socket; readable when warps or motion were recorded.
    int fd() const;

    // The data connection broke: its socket stays readable for good.
    bool broken() const;

    // Reads what the socket holds without blocking.
    void read();

    // The oldest recorded position not yet sampled (a warp target or where motion
    // went), after reading the socket. A warp whose target the request does not
    // tell (relative, onto another window) leaves none: the next pointer query
    // sees where it went.
    std::optional<Point> nextPosition();
    // The same without reading the socket: what the last read() left.
    std::optional<Point> nextReadPosition();
    // True, once, when a warp whose target is not known was recorded since.
    bool takeUntargetedWarp();

private:
    X11WarpWatch(xcb_connection_t* control, xcb_connection_t* data, std::uint32_t context,
                 unsigned int stream, const WarpProtocol& protocol, bool motion);
    // One recorded request of `size` bytes.
    void recorded(const unsigned char* request, std::size_t size, bool swapped);
    void refreshScreenSize();

    xcb_connection_t* control_;
    xcb_connection_t* data_;
    std::uint32_t context_;
    unsigned int stream_; // the request the recorded data answers
    WarpProtocol protocol_;
    bool motion_;
    RecordedPositions positions_;
    bool untargeted_ = false; // a warp to somewhere the request does not tell
    bool sizeKnown_ = false;  // screen size read during this read()
};

} // namespace kilopix::ui
