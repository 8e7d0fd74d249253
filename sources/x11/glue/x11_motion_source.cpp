#include "x11_motion_source.h"

#include "xcb_request.h"

#include <cstdlib>
#include <cstring>

namespace kilopix::ui {

namespace {

// A reply that frees itself.
template<typename Reply>
struct Owned {
    Reply* reply;
    explicit Owned(Reply* r) : reply(r) {}
    ~Owned() { std::free(reply); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Reply* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

// XInput 2's two requests Kilopix makes, and the events it selects, written out
// as the protocol defines them: XCB's XInput module would be a library of some
// hundred kilobytes in memory for these.

enum XInputRequest : std::uint8_t { kXISelectEvents = 46, kXIQueryVersion = 47 };
enum XInputEvent : std::uint16_t {
    kMotion = 6,
    kRawMotion = 17,
    kRawTouchBegin = 22,
    kRawTouchUpdate = 23,
    kRawTouchEnd = 24,
};
constexpr std::uint16_t kAllMasterDevices = 1;

struct QueryVersionRequest {
    std::uint8_t majorOpcode = 0; // both filled in by XCB, as the length is
    std::uint8_t minorOpcode = kXIQueryVersion;
    std::uint16_t length = 0;
    std::uint16_t majorVersion;
    std::uint16_t minorVersion;
};
static_assert(sizeof(QueryVersionRequest) == 8);

struct QueryVersionReply {
    std::uint8_t responseType;
    std::uint8_t pad0;
    std::uint16_t sequence;
    std::uint32_t length;
    std::uint16_t majorVersion;
    std::uint16_t minorVersion;
    std::uint8_t pad1[20];
};
static_assert(sizeof(QueryVersionReply) == 32);

struct SelectEventsRequest {
    std::uint8_t majorOpcode = 0;
    std::uint8_t minorOpcode = kXISelectEvents;
    std::uint16_t length = 0;
    std::uint32_t window;
    std::uint16_t numMasks = 1;
    std::uint16_t pad = 0;
    // The one mask: for which devices, its length in 4-byte units, its bits.
    std::uint16_t deviceId;
    std::uint16_t maskLength = 1;
    std::uint32_t bits;
};
static_assert(sizeof(SelectEventsRequest) == 20);

bool hasExtension(xcb_connection_t* c, const char* name)
{
    const Owned reply(xcb_query_extension_reply(
        c, xcb_query_extension(c, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply && reply->present;
}

} // namespace

std::unique_ptr<X11MotionSource> X11MotionSource::open(const char* displayName, std::string* why)
{
    auto fail = [why](const char* text) {
        if (why)
            *why = text;
        return nullptr;
    };
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(displayName, &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return fail("cannot connect to the X server");
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem <= 0) {
        xcb_disconnect(c);
        return fail("the X server has no such screen");
    }
    const std::uint32_t root = screens.data->root;

    // The version a client announces sets the rules the server follows for it:
    // from 2.1 on raw events come also while another program grabs the pointer
    // (a window being dragged, a menu held open), and 2.2 has touches.
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c, &xinputExtension);
    QueryVersionRequest query{};
    query.majorVersion = 2;
    query.minorVersion = 2;
    const Owned version(xi && xi->present ? static_cast<QueryVersionReply*>(
                                                xcb_wait_for_reply(c, sendRequest(c, &xinputExtension, &query, sizeof query, true, true), nullptr))
                                          : nullptr);
    if (!version || version->majorVersion < 2) {
        xcb_disconnect(c);
        return fail("the X server has no XInput 2");
    }
    const bool touches = version->majorVersion > 2 || version->minorVersion >= 2;

    // Raw events go to the root window only, whichever window has the pointer.
    // Plain motion reaches the root only where no window covers it, but there it
    // also reports warps, which send no raw event. A touchscreen moves the pointer
    // with raw touch events, not raw motion.
    SelectEventsRequest select{};
    select.window = root;
    select.deviceId = kAllMasterDevices;
    select.bits = 1u << kRawMotion | 1u << kMotion;
    if (touches)
        select.bits |= 1u << kRawTouchBegin | 1u << kRawTouchUpdate | 1u << kRawTouchEnd;
    sendRequest(c, &xinputExtension, &select, sizeof select, false, false);

    const bool xwayland = hasExtension(c, "XWAYLAND");
    xcb_flush(c);

    std::unique_ptr<X11MotionSource> source(new X11MotionSource(c, root, xi->major_opcode, xwayland));
    source->last_ = source->pointer();
    return source;
}

X11MotionSource::X11MotionSource(xcb_connection_t* connection, std::uint32_t root, int xiOpcode, bool xwayland)
    : connection_(connection), root_(root), xiOpcode_(xiOpcode), xwayland_(xwayland)
{
}

X11MotionSource::~X11MotionSource() { xcb_disconnect(connection_); }

int X11MotionSource::fd() const { return xcb_get_file_descriptor(connection_); }

bool X11MotionSource::broken() const { return xcb_connection_has_error(connection_) != 0; }

namespace {

bool isMotion(const xcb_generic_event_t* ev, int xiOpcode)
{
    if ((ev->response_type & 0x7f) != XCB_GE_GENERIC)
        return false;
    const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(ev);
    if (ge->extension != xiOpcode)
        return false;
    switch (ge->event_type) {
    case kRawMotion:
    case kMotion:
    case kRawTouchBegin:
    case kRawTouchUpdate:
    case kRawTouchEnd: return true;
    default: return false;
    }
}

} // namespace

// Events and errors alike are dropped: only whether motion was among them counts.
bool X11MotionSource::drain()
{
    bool motion = false;
    while (xcb_generic_event_t* ev = xcb_poll_for_queued_event(connection_)) {
        motion = motion || isMotion(ev, xiOpcode_);
        std::free(ev);
    }
    return motion;
}

bool X11MotionSource::takeMotion()
{
    // One read of the socket (the first poll reads when nothing is queued); the
    // loop then needs no system call.
    xcb_generic_event_t* first = xcb_poll_for_event(connection_);
    if (!first)
        return false;
    const bool motion = isMotion(first, xiOpcode_);
    std::free(first);
    return drain() || motion;
}

bool X11MotionSource::takeQueuedMotion() { return drain(); }

Point X11MotionSource::pointer()
{
    const Owned reply(xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
    if (reply && reply->same_screen)
        last_ = {reply->root_x, reply->root_y};
    return last_;
}

} // namespace kilopix::ui
