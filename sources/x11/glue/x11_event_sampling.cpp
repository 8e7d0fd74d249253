#include "x11_event_sampling.h"

#include "presenter/session_kind.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kilopix::ui {

namespace {

constexpr int kRecordedRestPollMs = 5000;
constexpr int kBatchMs = 20;
// The connections open at the latest this long after the start, should no first
// frame be shown (a window manager that keeps the bar unmapped).
constexpr int kOpenAtLatestMs = 1000;

// Only WAYLAND_DISPLAY counts here, not the session type: a program on another
// X display (a nested or virtual one) inherits that too.
bool waylandSession()
{
    SessionEnv env;
    env.waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    return QGuiApplication::platformName() == QLatin1String("wayland") || isWaylandSession(env);
}

// The one text that names the desktops where Wayland counts all movement: it
// follows the sources registered for Wayland sessions.
NoticeReport pointerNotFollowed()
{
    return {Notice::PointerNotFollowed,
            "V této relaci Wayland vidí Kilopix ukazatel myši jen nad svými vlastními okny, a proto "
            "počítá jen pohyb nad nimi. Veškerý pohyb myši počítá v relaci Wayland prostředí KDE Plasma "
            "a GNOME se zapnutým rozšířením Kilopix; jinde se přihlaste do relace X11 (Xorg).",
            "Kilopix: in this Wayland session a program cannot see the pointer outside its own\n"
            "windows, so only movement over Kilopix's windows is counted. On Wayland, Kilopix counts\n"
            "all movement on KDE Plasma (through a KWin script it loads itself) and on GNOME with\n"
            "the Kilopix extension enabled; elsewhere log in to an X11 (Xorg) session.\n"};
}

// Qt's own X connection, and the root window of $DISPLAY's screen on it.
QtConnection qtConnection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return {};
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0)
        screen = 0;
    std::free(host);
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen && roots.rem > 0; ++i)
        xcb_screen_next(&roots);
    if (roots.rem <= 0)
        return {};
    return {c, roots.data->root};
}

// The pointer in root window pixels over Qt's connection, before ours are open:
// the same device pixels as ours give, where Qt's own position is in logical
// pixels, rounded on a scaled screen.
std::optional<Point> pointerOver(const QtConnection& qt)
{
    if (!qt.connection || xcb_connection_has_error(qt.connection))
        return std::nullopt;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(qt.connection, xcb_query_pointer(qt.connection, qt.root), nullptr);
    std::optional<Point> p;
    if (reply && reply->same_screen)
        p = Point{reply->root_x, reply->root_y};
    std::free(reply);
    return p;
}

} // namespace

std::unique_ptr<PointerSampling> X11EventSampling::start(Platform& desktop, Clock& clock,
                                                         bool& ownWindowsOnly)
{
    ownWindowsOnly = waylandSession();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    std::unique_ptr<X11EventSampling> sampling(new X11EventSampling(desktop, clock));
    // In a Wayland session this source comes after the compositor's, and whether
    // it can follow the pointer at all is known before the first frame.
    if (ownWindowsOnly && !sampling->open())
        return nullptr;
    return sampling;
}

X11EventSampling::X11EventSampling(Platform& desktop, Clock& clock)
    : PointerSampling(desktop, clock, SamplingPace::EveryMillisecond), qt_(qtConnection())
{
    QTimer::singleShot(kOpenAtLatestMs, this, [this] { open(); });
}

bool X11EventSampling::open()
{
    if (std::exchange(opened_, true))
        return source_ != nullptr;
    source_ = X11MotionSource::open(nullptr);
    if (!source_)
        return false; // the 1 ms polling goes on
    if (source_->isXwayland() && !waylandSession())
        report(pointerNotFollowed());
    motionNotifier_ = new QSocketNotifier(source_->fd(), QSocketNotifier::Read, this);
    connect(motionNotifier_, &QSocketNotifier::activated, this, &X11EventSampling::readable);
    // A recorded warp is sampled like motion. Without RECORD a warp over another
    // program's window shows at the next slow poll, as its net displacement.
    // Outside Xwayland RECORD reports the motion too: every move, with where it
    // went and the server's millisecond. While the pointer moves, what was recorded
    // is then read every kBatchMs, in one wake-up and with no round trip, and each
    // of its milliseconds is a sample as if read then. The server writes out what it
    // recorded only when it next writes to a client, and then first, so raw motion
    // stays selected: it makes the server write at each move, and its first event
    // after a rest starts the batches. Touches move the pointer with no recorded
    // motion and are still sampled with a query.
    warps_ = X11WarpWatch::open(nullptr, !source_->isXwayland());
    if (warps_) {
        if (warps_->recordsMotion()) {
            source_->selectMotion(false);
            batchTimer_ = new QTimer(this);
            batchTimer_->setInterval(kBatchMs);
            batchTimer_->setTimerType(Qt::PreciseTimer);
            connect(batchTimer_, &QTimer::timeout, this, &X11EventSampling::batchDue);
        }
        warpNotifier_ = new QSocketNotifier(warps_->fd(), QSocketNotifier::Read, this);
        connect(warpNotifier_, &QSocketNotifier::activated, this, &X11EventSampling::recorded);
        // Motion, touches and warps all wake a sample here; what is left for the
        // rest poll (the server itself moving the pointer, as when a screen goes)
        // is rare. Under Xwayland the pointer also enters from the compositor's
        // windows unannounced, so the poll stays.
        if (!source_->isXwayland())
            setRestPollMs(kRecordedRestPollMs);
    }
    setPace(SamplingPace::EachMotion);
    // From the last position polled to the pointer now, over the new connection:
    // whatever it moved while the connections opened is this step.
    sampleNow();
    return true;
}

// Recorded positions come first: the server made them before it answers the next
// pointer query.
Point X11EventSampling::readPointer()
{
    if (!source_) {
        if (const std::optional<Point> p = pointerOver(qt_))
            return *p;
        return PointerSampling::readPointer();
    }
    if (warps_) {
        if (const std::optional<Point> target = warps_->nextPosition()) {
            readQueued_ = true;
            return *target;
        }
    }
    const Point answer = source_->pointer();
    // Before the server writes the answer out it writes out what it recorded, so
    // motion recorded before the query is read now, and sampled before the answer
    // (which the next read then gives again).
    if (followsRecordedMotion()) {
        if (const std::optional<Point> recorded = warps_->nextPosition()) {
            readQueued_ = true;
            return *recorded;
        }
    }
    return answer;
}

// Raw motion and touches over XInput. Where RECORD reports the motion, raw motion
// only has to be read; touches move the pointer with no recorded motion.
void X11EventSampling::readable()
{
    if (!followsRecordedMotion()) {
        moved();
        return;
    }
    // The pointer starts to move: from now on the batches read both sockets.
    bool touched = false;
    source_->takeEvents(touched);
    motionNotifier_->setEnabled(false);
    warpNotifier_->setEnabled(false);
    batchTimer_->start();
    takeRecorded();
    if (touched)
        motionArrived();
}

// A batch while the pointer moves. Once a batch finds no motion the pointer has
// stopped: a query makes the server write out the last of what it recorded, and
// the sockets wake us again.
void X11EventSampling::batchDue()
{
    bool touched = false;
    const bool moving = source_->takeEvents(touched);
    takeRecorded();
    if (!followsRecordedMotion())
        return;
    if (touched || !moving)
        sampleNow();
    if (!moving) {
        batchTimer_->stop();
        motionNotifier_->setEnabled(!source_->broken());
        warpNotifier_->setEnabled(true);
    }
}

// Only motion and warps are selected, so news on either connection means movement:
// the pointer's round trip reads the events itself, and the pacing empties the
// queue after the sample.
void X11EventSampling::moved()
{
    // This millisecond had its sample: read the events so the notifiers rest, and
    // let the timer catch up; warp targets wait for that sample.
    if (!motionArrived()) {
        source_->takeMotion();
        if (warps_)
            warps_->read();
    }
    // A closed connection reads as readable for ever; the slow poll goes on.
    if (source_->broken())
        motionNotifier_->setEnabled(false);
    if (warps_ && !recordingLost_ && warps_->broken())
        recordingLost();
}

// What RECORD reported, in the server's order: each recorded position is a step,
// as from a compositor that reports every move.
void X11EventSampling::recorded()
{
    if (followsRecordedMotion())
        takeRecorded();
    else
        moved();
}

void X11EventSampling::takeRecorded()
{
    warps_->read();
    batch_.clear();
    while (const std::optional<Point> p = warps_->nextReadPosition())
        batch_.push_back(*p);
    if (!batch_.empty())
        positionsPushed(batch_);
    // Where a warp went that its request does not tell, the pointer says.
    if (warps_->takeUntargetedWarp())
        sampleNow();
    if (warps_->broken())
        recordingLost();
}

// At exit, the motion of the batch under way: the query makes the server write out
// what it recorded, and the sample reads it first.
void X11EventSampling::catchUp()
{
    if (followsRecordedMotion())
        sampleNow();
}

bool X11EventSampling::followsRecordedMotion() const
{
    return warps_ && warps_->recordsMotion() && !recordingLost_;
}

// A closed RECORD connection reads as readable for ever: it is no longer watched,
// XInput's motion paces the sampling again, and the slow poll is as often as
// without RECORD.
void X11EventSampling::recordingLost()
{
    recordingLost_ = true;
    warpNotifier_->setEnabled(false);
    if (batchTimer_)
        batchTimer_->stop();
    motionNotifier_->setEnabled(!source_->broken());
    if (warps_->recordsMotion())
        source_->selectMotion(true);
    setRestPollMs(SamplingScheduler::Timing{}.restPollMs);
}

std::unique_ptr<PointerSampling> startX11Sampling(Platform& desktop, Clock& clock, SamplingChoice,
                                                  std::vector<NoticeReport>& notices)
{
    bool ownWindowsOnly = false;
    std::unique_ptr<PointerSampling> sampling = X11EventSampling::start(desktop, clock, ownWindowsOnly);
    if (ownWindowsOnly)
        notices.push_back(pointerNotFollowed());
    return sampling;
}

} // namespace kilopix::ui
