#include "libinput_sampling.h"

#include "libinput_source/devices_notice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>
#include <utility>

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

// The screens as Qt knows them from the compositor (xdg-output): logical geometry and scale.
li::OutputLayout screenLayout(li::Compositor compositor)
{
    std::vector<li::Output> outputs;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        outputs.push_back(
            {s->name().toStdString(), g.x(), g.y(), g.width(), g.height(), s->devicePixelRatio()});
    }
    // wayfire 0.10 and later stop at the far edges as wlroots 0.18 does.
    return li::OutputLayout(std::move(outputs), compositor == li::Compositor::Wayfire
                                                    ? li::PlacementRules::Wlroots018
                                                    : li::PlacementRules::Wlroots015);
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
    s->reread(); // the devices are there now: they take the compositor's settings
    s->listen();
    return s;
}

LibinputSampling::LibinputSampling(Platform& desktop, Clock& clock, li::Compositor compositor)
    : PointerSampling(desktop, clock, SamplingPace::EachMotion), compositor_(compositor)
{
    if (compositor_ == li::Compositor::Sway)
        sway_ = li::sway::Connection::open(std::string(env("SWAYSOCK")));
    if (compositor_ == li::Compositor::Hyprland) {
        hyprSocket_ = li::findHyprlandSocket(env("XDG_RUNTIME_DIR"), env("HYPRLAND_INSTANCE_SIGNATURE"));
        if (!hyprSocket_)
            std::fprintf(stderr,
                         "kilopix: no Hyprland request socket for this session; libinput's defaults apply\n");
    }
}

LibinputSampling::~LibinputSampling() = default;

void LibinputSampling::listen()
{
    if (!compositorLayout_)
        setLayout(screenLayout(compositor_));
    startAt(last_);
    auto* devices = new QSocketNotifier(reader_->fd(), QSocketNotifier::Read, this);
    connect(devices, &QSocketNotifier::activated, this, &LibinputSampling::deviceReadable);
    if (sway_) {
        swayNotifier_ = new QSocketNotifier(sway_->eventFd(), QSocketNotifier::Read, this);
        connect(swayNotifier_, &QSocketNotifier::activated, this, &LibinputSampling::swayReadable);
    }
    auto* app = qGuiApp;
    if (app) {
        connect(app, &QGuiApplication::screenAdded, this, &LibinputSampling::screensChanged);
        connect(app, &QGuiApplication::screenRemoved, this, &LibinputSampling::screensChanged);
    }
}

void LibinputSampling::reread()
{
    if (sway_) {
        li::SwayReading r = li::readSway(*sway_);
        // Asked again on a later motion: sway may have been too busy to answer.
        swayStale_ = !r.accel || !r.layout;
        if (swayStale_)
            std::fprintf(stderr, "kilopix: sway did not say its %s; asked again while the pointer moves\n",
                         r.accel ? "outputs" : "input settings");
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
}

void LibinputSampling::rereadHyprland()
{
    li::HyprlandReading r = li::readHyprland(*hyprSocket_);
    if ((!r.accel || !r.layout) && !hyprStale_)
        std::fprintf(stderr, "kilopix: Hyprland did not say its %s; asked again while the pointer moves\n",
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
    // Each push begins with where the pointer was, so its first step counts.
    path.insert(path.begin(), last_);
    last_ = path.back();
    positionsPushed(path, true);
    // Labwc, wayfire and Hyprland say nothing when their settings change: they are asked again.
    if ((compositor_ == li::Compositor::Labwc || compositor_ == li::Compositor::Wayfire || hyprSocket_
         || swayStale_)
        && pacer_.due(clock().nowMs()))
        reread();
}

void LibinputSampling::setLayout(li::OutputLayout layout)
{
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
        return;
    }
    if (wake == li::sway::Connection::Wake::Changed)
        reread();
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

} // namespace kilopix::ui
