#include "x11_warp_watch.h"

#include "xcb_request.h"

#include <poll.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kilopix::ui {

namespace {

// RECORD's requests and its replies, written out as the protocol defines them,
// over plain XCB: Xlib's RECORD client would be two more libraries and two Xlib
// connections' buffers in memory for these.
xcb_extension_t recordExtension = {"RECORD", 0};

enum RecordRequest : std::uint8_t {
    kQueryVersion = 0,
    kCreateContext = 1,
    kEnableContext = 5,
    kDisableContext = 6,
    kFreeContext = 7,
};
enum RecordCategory : std::uint8_t { kFromServer = 0, kFromClient = 1 };
constexpr std::uint32_t kAllClients = 3;
constexpr std::uint8_t kCoreWarpPointer = 41;
constexpr std::uint8_t kXIWarpPointer = 41; // XInput 2 minor opcode
constexpr std::size_t kRangeSize = 24;
constexpr std::size_t kReplyHeader = 32;

// A request in our own byte order, as XCB sends it: it fills in the major opcode
// and the length itself.
class RequestBytes {
public:
    explicit RequestBytes(std::uint8_t minor) : bytes_(4, 0) { bytes_[1] = minor; }
    RequestBytes& u8(std::uint8_t v) { return put(&v, 1); }
    RequestBytes& u16(std::uint16_t v) { return put(&v, 2); }
    RequestBytes& u32(std::uint32_t v) { return put(&v, 4); }
    RequestBytes& zeros(std::size_t n)
    {
        bytes_.insert(bytes_.end(), n, 0);
        return *this;
    }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    RequestBytes& put(const void* v, std::size_t n)
    {
        const auto* p = static_cast<const std::uint8_t*>(v);
        bytes_.insert(bytes_.end(), p, p + n);
        return *this;
    }
    std::vector<std::uint8_t> bytes_;
};

unsigned int send(xcb_connection_t* c, RequestBytes& request, bool hasReply, bool checked)
{
    return sendRequest(c, &recordExtension, request.bytes().data(), request.bytes().size(), hasReply,
                       checked);
}

// A range of one request (a core request, or one of an extension's) and one
// device event.
void addRange(RequestBytes& r, std::uint8_t core, std::uint8_t extMajor, std::uint16_t extMinor,
              std::uint8_t deviceEvent = 0)
{
    const std::size_t start = r.bytes().size();
    r.u8(core).u8(core);                                     // core requests
    r.zeros(2);                                              // core replies
    r.u8(extMajor).u8(extMajor).u16(extMinor).u16(extMinor); // extension requests
    r.zeros(6 + 2);                                          // extension replies, delivered events
    r.u8(deviceEvent).u8(deviceEvent);                       // device events
    r.zeros(kRangeSize - (r.bytes().size() - start));        // errors, clients
}

} // namespace

std::unique_ptr<X11WarpWatch> X11WarpWatch::open(const char* displayName, bool motion, std::string* why)
{
    auto fail = [why](const char* text, xcb_connection_t* a, xcb_connection_t* b = nullptr) {
        if (a)
            xcb_disconnect(a);
        if (b)
            xcb_disconnect(b);
        if (why)
            *why = text;
        return nullptr;
    };
    int screenNumber = 0;
    xcb_connection_t* control = xcb_connect(displayName, &screenNumber);
    if (xcb_connection_has_error(control))
        return fail("cannot connect to the X server", control);
    const xcb_query_extension_reply_t* record = xcb_get_extension_data(control, &recordExtension);
    RequestBytes version(kQueryVersion);
    version.u16(1).u16(13);
    void* versionReply = record && record->present
                             ? xcb_wait_for_reply(control, send(control, version, true, true), nullptr)
                             : nullptr;
    std::free(versionReply);
    if (!versionReply)
        return fail("the X server has no RECORD extension", control);
    xcb_connection_t* data = xcb_connect(displayName, nullptr);
    if (xcb_connection_has_error(data))
        return fail("cannot connect to the X server", control, data);

    WarpProtocol protocol;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(control));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem <= 0)
        return fail("the X server has no such screen", control, data);
    protocol.root = screens.data->root;
    protocol.width = screens.data->width_in_pixels;
    protocol.height = screens.data->height_in_pixels;
    const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(control, &xinputExtension);
    protocol.xinputMajor = xinput && xinput->present ? xinput->major_opcode : -1;

    // The requests that warp the pointer, from every client, present and future,
    // and with `motion` the server's own motion events: the pointer's every move
    // and warp then come over one connection, in the order the server made them,
    // with no round trip to ask where the pointer went.
    const std::uint32_t context = xcb_generate_id(control);
    const std::uint32_t ranges = protocol.xinputMajor >= 0 ? 2 : 1;
    RequestBytes create(kCreateContext);
    create.u32(context).u8(0).zeros(3).u32(1).u32(ranges).u32(kAllClients);
    addRange(create, kCoreWarpPointer, 0, 0, motion ? kCoreMotionNotify : 0);
    if (protocol.xinputMajor >= 0)
        addRange(create, 0, static_cast<std::uint8_t>(protocol.xinputMajor), kXIWarpPointer);
    const xcb_void_cookie_t created{send(control, create, false, true)};
    if (xcb_generic_error_t* error = xcb_request_check(control, created)) {
        std::free(error);
        return fail("the X server refused a RECORD context", control, data);
    }

    // The recorded requests stream over the data connection as replies to this
    // one request, until the context is disabled.
    RequestBytes enable(kEnableContext);
    enable.u32(context);
    const unsigned int stream = send(data, enable, true, false);
    if (xcb_flush(data) <= 0)
        return fail("the X server did not start recording", control, data);
    return std::unique_ptr<X11WarpWatch>(new X11WarpWatch(control, data, context, stream, protocol, motion));
}

X11WarpWatch::X11WarpWatch(xcb_connection_t* control, xcb_connection_t* data, std::uint32_t context,
                           unsigned int stream, const WarpProtocol& protocol, bool motion)
    : control_(control), data_(data), context_(context), stream_(stream), protocol_(protocol), motion_(motion)
{
}

X11WarpWatch::~X11WarpWatch()
{
    // Disabling goes over the control connection; the data one then ends its
    // stream. The server frees the context with its client anyway.
    RequestBytes disable(kDisableContext);
    disable.u32(context_);
    send(control_, disable, false, false);
    RequestBytes free(kFreeContext);
    free.u32(context_);
    send(control_, free, false, false);
    xcb_flush(control_);
    xcb_disconnect(data_);
    xcb_disconnect(control_);
}

int X11WarpWatch::fd() const { return xcb_get_file_descriptor(data_); }

bool X11WarpWatch::broken() const { return xcb_connection_has_error(data_) != 0; }

void X11WarpWatch::read()
{
    sizeKnown_ = false;
    // One read of the socket without blocking (nothing but errors comes as events
    // here), then every recorded reply it completed.
    while (xcb_generic_event_t* ev = xcb_poll_for_event(data_))
        std::free(ev);
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    while (xcb_poll_for_reply(data_, stream_, &reply, &error) && reply) {
        const auto* bytes = static_cast<const unsigned char*>(reply);
        std::uint32_t units = 0;
        std::memcpy(&units, bytes + 4, sizeof units);
        const bool swapped = bytes[9] != 0;
        const unsigned char* elements = bytes + kReplyHeader;
        const std::size_t size = std::size_t{units} * 4;
        if (bytes[1] == kFromClient)
            forEachRecordedRequest(elements, size, swapped,
                                   [this, swapped](const unsigned char* request, std::size_t n) {
                                       recorded(request, n, swapped);
                                   });
        else if (bytes[1] == kFromServer)
            for (std::size_t at = 0; at + kRecordedEventSize <= size; at += kRecordedEventSize)
                if (const std::optional<RecordedMotion> m =
                        decodeRecordedMotion(elements + at, kRecordedEventSize, protocol_.root))
                    positions_.addMotion(*m);
        std::free(reply);
        reply = nullptr;
    }
    std::free(error);
}

std::optional<Point> X11WarpWatch::nextPosition()
{
    // Asked before every sample. A poll that does not wait costs one system call,
    // as the read would, but none of XCB's reply handling when nothing was
    // recorded, which is nearly always. A reply only partly read leaves the rest
    // to come, which makes the socket readable again.
    pollfd watched{fd(), POLLIN, 0};
    if (::poll(&watched, 1, 0) != 0)
        read();
    return positions_.take();
}

std::optional<Point> X11WarpWatch::nextReadPosition() { return positions_.take(); }

bool X11WarpWatch::takeUntargetedWarp() { return std::exchange(untargeted_, false); }

void X11WarpWatch::recorded(const unsigned char* request, std::size_t size, bool swapped)
{
    // The screen may have been resized since the last warp; the server keeps the
    // pointer inside its present size.
    if (!sizeKnown_)
        refreshScreenSize();
    const RecordedWarp warp = decodeWarpRequest(request, size, swapped, protocol_);
    if (warp.target)
        positions_.addWarp(*warp.target);
    else if (warp.moves)
        untargeted_ = true;
}

void X11WarpWatch::refreshScreenSize()
{
    if (xcb_get_geometry_reply_t* g =
            xcb_get_geometry_reply(control_, xcb_get_geometry(control_, protocol_.root), nullptr)) {
        protocol_.width = g->width;
        protocol_.height = g->height;
        std::free(g);
    }
    sizeKnown_ = true;
}

} // namespace kilopix::ui
