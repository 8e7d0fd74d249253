#include "libinput_sampling.h"

#include "libinput_source/devices_notice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef KILOPIX_POINTER_RULE_PATH
#define KILOPIX_POINTER_RULE_PATH "/usr/share/kilopix/udev/70-kilopix-pointer-uaccess.rules"
#endif

namespace kilopix::ui {

namespace li = libinput_source;

namespace {

std::string_view env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string_view(v) : std::string_view();
}

// The screens as Qt knows them from the compositor (xdg-output): logical geometry
// and scale, placed by the rules of the compositor's wlroots where it names them.
li::OutputLayout screenLayout(li::Compositor compositor)
{
    std::vector<li::Output> outputs;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        outputs.push_back(
            {s->name().toStdString(), g.x(), g.y(), g.width(), g.height(), s->devicePixelRatio()});
    }
    // labwc names its version; wayfire 0.10 and later stop at the far edges as
    // wlroots 0.18 does.
    li::PlacementRules rules = li::PlacementRules::Wlroots015;
    if (compositor == li::Compositor::Labwc)
        rules = li::labwc::placementRules(env("LABWC_VER"));
    else if (compositor == li::Compositor::Wayfire)
        rules = li::PlacementRules::Wlroots018;
    return li::OutputLayout(std::move(outputs), rules);
}

// Where the package put the rule: beside the program's own folder (a package
// installs to /usr, a build to /usr/local), else where this build installs it.
std::string rulePath()
{
    const QString name = QStringLiteral("70-kilopix-pointer-uaccess.rules");
    const QString beside =
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kilopix/udev"))
            .absoluteFilePath(name);
    if (QFileInfo::exists(beside))
        return QDir::cleanPath(beside).toStdString();
    return KILOPIX_POINTER_RULE_PATH;
}

} // namespace

std::unique_ptr<PointerSampling> LibinputSampling::start(Platform& desktop, Clock& clock,
                                                         std::vector<NoticeReport>& notices)
{
    const li::Compositor compositor = li::compositorOf(
        {env("SWAYSOCK"), env("LABWC_PID"), env("HYPRLAND_INSTANCE_SIGNATURE"), env("XDG_CURRENT_DESKTOP"),
         env("KDE_SESSION_VERSION"), env("WAYFIRE_CONFIG_FILE")});
    if (!li::followsThroughLibinput(compositor))
        return nullptr;
    // The libraries are opened here, on the first start in a session that needs them.
    if (const std::string failure = li::LibinputReader::libraryFailure(); !failure.empty()) {
        notices.push_back(li::librariesMissingNotice(failure));
        return nullptr;
    }
    std::unique_ptr<LibinputSampling> s(new LibinputSampling(desktop, clock, compositor));
    const std::string seat = env("XDG_SEAT").empty() ? std::string("seat0") : std::string(env("XDG_SEAT"));
    s->reader_ = li::LibinputReader::open(seat, li::AccelConfig{});
    if (!s->reader_) {
        std::fprintf(stderr, "kilopix: no libinput context on %s\n", seat.c_str());
        return nullptr;
    }
    const li::OpenCounts counts = s->reader_->counts();
    if (counts.opened == 0) {
        // No pointer device at all (a virtual machine, a test) is no fault to report:
        // the next source runs, and says what it can.
        if (counts.denied > 0)
            notices.push_back(li::devicesClosedNotice(rulePath()));
        return nullptr;
    }
    s->listen();
    // The compositor is asked once the window is up and the loop runs (where
    // SIGTERM is handled): never before, however it answers.
    QTimer::singleShot(0, s.get(), &LibinputSampling::reachCompositor);
    return s;
}

LibinputSampling::LibinputSampling(Platform& desktop, Clock& clock, li::Compositor compositor)
    : PointerSampling(desktop, clock, SamplingPace::EachMotion), compositor_(compositor)
{
    swayChanged_.setSingleShot(true);
    swayChanged_.setInterval(kSwayEventsMs);
    connect(&swayChanged_, &QTimer::timeout, this, &LibinputSampling::reread);
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &LibinputSampling::reread);
}

LibinputSampling::~LibinputSampling() = default;

void LibinputSampling::reachCompositor()
{
    if (compositor_ == li::Compositor::Hyprland) {
        hyprSocket_ = li::findHyprlandSocket(env("XDG_RUNTIME_DIR"), env("HYPRLAND_INSTANCE_SIGNATURE"));
        if (!hyprSocket_)
            std::fprintf(stderr,
                         "kilopix: no Hyprland request socket of this user for this session; libinput's "
                         "defaults apply\n");
    }
    reread(); // the devices take the compositor's settings
}

void LibinputSampling::openSway()
{
    sway_ = li::sway::Connection::open(std::string(env("SWAYSOCK")),
                                       std::chrono::steady_clock::now() + li::kRereadBudget);
    if (!sway_) {
        if (!swayUnreached_)
            std::fprintf(stderr, "kilopix: sway's IPC socket is not this user's or did not accept; "
                                 "tried again\n");
        swayUnreached_ = true;
        return;
    }
    swayUnreached_ = false;
    swayNotifier_ = new QSocketNotifier(sway_->eventFd(), QSocketNotifier::Read, this);
    connect(swayNotifier_, &QSocketNotifier::activated, this, &LibinputSampling::swayReadable);
}

void LibinputSampling::listen()
{
    if (!compositorLayout_)
        setLayout(screenLayout(compositor_));
    startAt(last_);
    auto* devices = new QSocketNotifier(reader_->fd(), QSocketNotifier::Read, this);
    connect(devices, &QSocketNotifier::activated, this, &LibinputSampling::deviceReadable);
    auto* app = qGuiApp;
    if (app) {
        connect(app, &QGuiApplication::screenAdded, this, &LibinputSampling::screensChanged);
        connect(app, &QGuiApplication::screenRemoved, this, &LibinputSampling::screensChanged);
    }
}

void LibinputSampling::reread()
{
    if (compositor_ == li::Compositor::Sway && !sway_ && !swayEnded_)
        openSway();
    if (sway_) {
        li::SwayReading r = li::readSway(*sway_);
        // Asked again: sway may have been too busy to answer.
        if ((!r.accel || !r.layout) && !swayStale_)
            std::fprintf(stderr, "kilopix: sway did not say its %s; asked again\n",
                         r.accel ? "outputs" : "input settings");
        swayStale_ = !r.accel || !r.layout;
        if (r.accel && reader_)
            reader_->setConfig(std::move(*r.accel));
        if (r.layout) {
            setLayout(std::move(*r.layout));
            compositorLayout_ = true;
        }
    } else if (hyprSocket_) {
        rereadHyprland();
    } else if (compositor_ == li::Compositor::Labwc) {
        rereadLabwc();
    } else if (compositor_ == li::Compositor::Wayfire) {
        rereadWayfire();
    }
    if (!(swayStale_ || swayUnreached_ || hyprStale_)) {
        retryDelay_.reset();
        retry_.stop();
    } else if (!retry_.isActive()) {
        retry_.start(static_cast<int>(retryDelay_.next()));
    }
}

void LibinputSampling::rereadHyprland()
{
    li::HyprlandReading r = li::readHyprland(*hyprSocket_);
    if ((!r.accel || !r.layout) && !hyprStale_)
        std::fprintf(stderr, "kilopix: Hyprland did not say its %s; asked again\n",
                     r.accel ? "monitors" : "input settings");
    hyprStale_ = !r.accel || !r.layout;
    if (r.accel && reader_)
        reader_->setConfig(std::move(*r.accel));
    if (r.layout && (!compositorLayout_ || r.layout->outputs() != follower_.layout().outputs())) {
        setLayout(std::move(*r.layout));
        compositorLayout_ = true;
    }
}

void LibinputSampling::rereadLabwc()
{
    auto rc = li::findRc(env("XDG_CONFIG_HOME"), env("HOME"), env("XDG_CONFIG_DIRS"));
    if (rc == rc_ || !reader_)
        return;
    rc_ = std::move(rc);
    auto settings = rc_ ? li::readRc(rc_->path) : std::nullopt;
    reader_->setConfig(settings ? li::AccelConfig::fromLabwc(std::move(*settings)) : li::AccelConfig{});
}

void LibinputSampling::rereadWayfire()
{
    auto ini = li::findWayfireIni(env("WAYFIRE_CONFIG_FILE"), env("XDG_CONFIG_HOME"), env("HOME"));
    if (ini == rc_ || !reader_)
        return;
    rc_ = std::move(ini);
    auto settings = rc_ ? li::readWayfireIni(rc_->path) : std::nullopt;
    reader_->setConfig(settings ? li::AccelConfig::fromWayfire(std::move(*settings)) : li::AccelConfig{});
}

void LibinputSampling::deviceReadable()
{
    std::vector<Point> path;
    reader_->dispatch([&](const li::Motion& m) {
        const auto p = m.absolute ? follower_.absolute(m.x, m.y) : follower_.relative(m.x, m.y);
        if (p && (path.empty() ? *p != last_ : *p != path.back()))
            path.push_back(*p);
    });
    if (path.empty())
        return;
    moved_ = true;
    // Each push begins with where the pointer was, so its first step counts.
    path.insert(path.begin(), last_);
    last_ = path.back();
    positionsPushed(path, true);
    // Labwc, wayfire and Hyprland say nothing when their settings change: they are asked again.
    if ((compositor_ == li::Compositor::Labwc || compositor_ == li::Compositor::Wayfire || hyprSocket_
         || swayStale_ || swayUnreached_)
        && pacer_.due(clock().nowMs()))
        reread();
}

void LibinputSampling::setLayout(li::OutputLayout layout)
{
    // Until the pointer first moves it is taken to start in the middle of the
    // first output of the latest layout: the compositor's comes after the screens Qt knows.
    if (!moved_) {
        follower_ = li::PointerFollower(std::move(layout));
        if (const auto p = follower_.device()) {
            startAt(last_ = *p);
            positionsPushed({last_}, true); // the meter starts there too, with no step
        }
        return;
    }
    // The pointer's device position may change with the layout; no step is counted for that.
    follower_.setLayout(std::move(layout));
    if (const auto p = follower_.device())
        last_ = *p;
}

void LibinputSampling::swayReadable()
{
    const auto wake = sway_->readEvents();
    if (wake == li::sway::Connection::Wake::Closed) {
        std::fprintf(stderr, "kilopix: sway's IPC connection closed; its settings are no longer followed\n");
        delete std::exchange(swayNotifier_, nullptr);
        sway_.reset();
        swayEnded_ = true;
        swayStale_ = false;
        return;
    }
    // One reading for a burst of events, however long the burst.
    if (wake == li::sway::Connection::Wake::Changed && !swayChanged_.isActive())
        swayChanged_.start();
}

void LibinputSampling::screensChanged()
{
    if (hyprSocket_) {
        rereadHyprland(); // a monitor came or went: Hyprland's layout changed
        return;
    }
    if (compositorLayout_)
        return;
    setLayout(screenLayout(compositor_));
}

std::unique_ptr<PointerSampling> startLibinputSampling(Platform& desktop, Clock& clock, SamplingChoice,
                                                       std::vector<NoticeReport>& notices)
{
    return LibinputSampling::start(desktop, clock, notices);
}

} // namespace kilopix::ui
