#include "x11_warp_watch.h"

#include <poll.h>

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

namespace kilopix::ui {

namespace {

constexpr unsigned char kXIWarpPointer = 41; // XInput 2 minor opcode

// A failed request on our own connections must not end the program: Xlib's default
// handler exits. Only errors while recording is set up are expected at all.
int setupErrors = 0;
int countError(Display*, XErrorEvent*)
{
    ++setupErrors;
    return 0;
}

int majorOpcode(Display* dpy, const char* extension)
{
    int major = 0, event = 0, error = 0;
    return XQueryExtension(dpy, extension, &major, &event, &error) ? major : -1;
}

} // namespace

// Xlib calls back with C linkage conventions; this forwards to the watch.
struct WarpWatchCallback {
    static void intercepted(XPointer closure, XRecordInterceptData* data)
    {
        auto* watch = reinterpret_cast<X11WarpWatch*>(closure);
        if (data->category == XRecordFromClient && data->data)
            watch->recorded(data->data, data->data_len * 4, data->client_swapped);
        XRecordFreeData(data);
    }
};

std::unique_ptr<X11WarpWatch> X11WarpWatch::open(const char* displayName, std::string* why)
{
    auto fail = [why](const char* text) {
        if (why)
            *why = text;
        return nullptr;
    };
    Display* control = XOpenDisplay(displayName);
    if (!control)
        return fail("cannot connect to the X server");
    int major = 0, minor = 0;
    if (majorOpcode(control, "RECORD") < 0 || !XRecordQueryVersion(control, &major, &minor)) {
        XCloseDisplay(control);
        return fail("the X server has no RECORD extension");
    }
    Display* data = XOpenDisplay(displayName);
    if (!data) {
        XCloseDisplay(control);
        return fail("cannot connect to the X server");
    }

    WarpProtocol protocol;
    protocol.root = static_cast<std::uint32_t>(DefaultRootWindow(control));
    protocol.width = DisplayWidth(control, DefaultScreen(control));
    protocol.height = DisplayHeight(control, DefaultScreen(control));
    protocol.xinputMajor = majorOpcode(control, "XInputExtension");

    // Only the requests that warp the pointer, from every client, present and
    // future. XTest's fake motion is left out: it sends raw motion, which the motion
    // source samples already, and recording it too would wake us twice per move.
    XRecordRange* ranges[2] = {};
    int count = 0;
    if (XRecordRange* r = XRecordAllocRange()) {
        r->core_requests.first = r->core_requests.last = X_WarpPointer;
        ranges[count++] = r;
    }
    if (protocol.xinputMajor >= 0) {
        if (XRecordRange* r = XRecordAllocRange()) {
            r->ext_requests.ext_major.first = r->ext_requests.ext_major.last =
                static_cast<unsigned char>(protocol.xinputMajor);
            r->ext_requests.ext_minor.first = r->ext_requests.ext_minor.last = kXIWarpPointer;
            ranges[count++] = r;
        }
    }

    XRecordClientSpec clients = XRecordAllClients;
    setupErrors = 0;
    XErrorHandler previous = XSetErrorHandler(countError);
    XRecordContext context = XRecordCreateContext(control, 0, &clients, 1, ranges, count);
    XSync(control, False);
    XSetErrorHandler(previous);
    for (int i = 0; i < count; ++i)
        XFree(ranges[i]);
    if (!context || setupErrors > 0 || count == 0) {
        XCloseDisplay(data);
        XCloseDisplay(control);
        return fail("the X server refused a RECORD context");
    }

    std::unique_ptr<X11WarpWatch> watch(new X11WarpWatch(control, data, context, protocol));
    if (!XRecordEnableContextAsync(data, context, &WarpWatchCallback::intercepted,
                                   reinterpret_cast<XPointer>(watch.get())))
        return fail("the X server did not start recording");
    XFlush(data);
    return watch;
}

X11WarpWatch::X11WarpWatch(Display* control, Display* data, unsigned long context,
                           const WarpProtocol& protocol)
    : control_(control), data_(data), context_(context), protocol_(protocol)
{
}

X11WarpWatch::~X11WarpWatch()
{
    // Disabling goes over the control connection; the data one then ends its stream.
    // A context that never got enabled makes the server complain, harmlessly.
    XErrorHandler previous = XSetErrorHandler(countError);
    XRecordDisableContext(control_, context_);
    XRecordFreeContext(control_, context_);
    XSync(control_, False);
    XSetErrorHandler(previous);
    XCloseDisplay(data_);
    XCloseDisplay(control_);
}

int X11WarpWatch::fd() const { return ConnectionNumber(data_); }

bool X11WarpWatch::read()
{
    warped_ = false;
    sizeKnown_ = false;
    // Reads the socket once without blocking and hands each recorded request to
    // the callback.
    XRecordProcessReplies(data_);
    return warped_;
}

std::optional<Point> X11WarpWatch::nextTarget()
{
    // Asked before every sample. A poll that does not wait costs one system call,
    // as the read would, but none of Xlib's reply handling when nothing was
    // recorded, which is nearly always. Xlib keeps nothing unread between two
    // reads, so a quiet socket means no warp is waiting.
    pollfd watched{fd(), POLLIN, 0};
    if (::poll(&watched, 1, 0) != 0)
        read();
    return targets_.take();
}

void X11WarpWatch::recorded(const unsigned char* request, std::size_t size, bool swapped)
{
    // The screen may have been resized since the last warp; the server keeps the
    // pointer inside its present size.
    if (!sizeKnown_)
        refreshScreenSize();
    const RecordedWarp warp = decodeWarpRequest(request, size, swapped, protocol_);
    warped_ = warped_ || warp.moves;
    if (warp.target)
        targets_.add(*warp.target);
}

void X11WarpWatch::refreshScreenSize()
{
    Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (XGetGeometry(control_, protocol_.root, &root, &x, &y, &width, &height, &border, &depth)) {
        protocol_.width = static_cast<std::int32_t>(width);
        protocol_.height = static_cast<std::int32_t>(height);
    }
    sizeKnown_ = true;
}

} // namespace kilopix::ui
