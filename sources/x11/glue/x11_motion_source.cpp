#include "x11_motion_source.h"

#include "xcb_request.h"
#include "xinput_requests.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace kilopix::ui {

namespace {

// A reply that frees itself.
template <typename Reply>
struct Owned {
    Reply* reply;
    explicit Owned(Reply* r) : reply(r) {}
    ~Owned() { std::free(reply); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Reply* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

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

    const int version = announceXInput(c);
    if (version == 0) {
        xcb_disconnect(c);
        return fail("the X server has no XInput 2");
    }
    const bool touches = version >= 202;
    const bool xwayland = hasExtension(c, "XWAYLAND");

    const int xiOpcode = xcb_get_extension_data(c, &xinputExtension)->major_opcode;
    std::unique_ptr<X11MotionSource> source(new X11MotionSource(c, root, xiOpcode, xwayland, touches));
    source->selectMotion(true);
    source->last_ = source->pointer();
    return source;
}

X11MotionSource::X11MotionSource(xcb_connection_t* connection, std::uint32_t root, int xiOpcode,
                                 bool xwayland, bool touches)
    : connection_(connection), root_(root), xiOpcode_(xiOpcode), xwayland_(xwayland), touches_(touches)
{
}

void X11MotionSource::selectMotion(bool plain)
{
    // Raw events go to the root window only, whichever window has the pointer.
    // Plain motion reaches the root only where no window covers it, but there it
    // also reports warps, which send no raw event. A touchscreen moves the pointer
    // with raw touch events, not raw motion. A new selection replaces the old.
    std::uint32_t bits = xinputBit(kXIRawMotion) | (plain ? xinputBit(kXIMotion) : 0);
    if (touches_)
        bits |= xinputBit(kXIRawTouchBegin) | xinputBit(kXIRawTouchUpdate) | xinputBit(kXIRawTouchEnd);
    selectXInputEvents(connection_, root_, bits);
    xcb_flush(connection_);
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
    case kXIRawMotion:
    case kXIMotion:
    case kXIRawTouchBegin:
    case kXIRawTouchUpdate:
    case kXIRawTouchEnd: return true;
    default: return false;
    }
}

bool isTouch(const xcb_generic_event_t* ev)
{
    const auto type = reinterpret_cast<const xcb_ge_generic_event_t*>(ev)->event_type;
    return type == kXIRawTouchBegin || type == kXIRawTouchUpdate || type == kXIRawTouchEnd;
}

} // namespace

// Events and errors alike are dropped: only whether motion, and touches, were
// among them counts.
bool X11MotionSource::drain(bool& touched)
{
    bool motion = false;
    while (xcb_generic_event_t* ev = xcb_poll_for_queued_event(connection_)) {
        if (isMotion(ev, xiOpcode_)) {
            motion = true;
            touched = touched || isTouch(ev);
        }
        std::free(ev);
    }
    return motion;
}

bool X11MotionSource::takeEvents(bool& touched)
{
    touched = false;
    // One read of the socket (the first poll reads when nothing is queued); the
    // loop then needs no system call.
    xcb_generic_event_t* first = xcb_poll_for_event(connection_);
    if (!first)
        return false;
    const bool motion = isMotion(first, xiOpcode_);
    touched = motion && isTouch(first);
    std::free(first);
    return drain(touched) || motion;
}

bool X11MotionSource::takeMotion()
{
    bool touched = false;
    return takeEvents(touched);
}

bool X11MotionSource::takeQueuedMotion()
{
    bool touched = false;
    return drain(touched);
}

Point X11MotionSource::pointer()
{
    const Owned reply(xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
    if (reply && reply->same_screen)
        last_ = {reply->root_x, reply->root_y};
    return last_;
}

} // namespace kilopix::ui
