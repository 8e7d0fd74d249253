#include "libinput_sampling.h"

#include "libinput_source/devices_notice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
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
// and scale, placed by the compositor's rules (those of its wlroots).
li::OutputLayout screenLayout(const li::CompositorSettings& settings)
{
    std::vector<li::Output> outputs;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        outputs.push_back(
            {s->name().toStdString(), g.x(), g.y(), g.width(), g.height(), s->devicePixelRatio()});
    }
    return li::OutputLayout(std::move(outputs), settings.screenRules());
}

void logLine(std::string_view line)
{
    std::fprintf(stderr, "kilopix: %.*s\n", static_cast<int>(line.size()), line.data());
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
    : PointerSampling(desktop, clock, SamplingPace::Pushed),
      settings_(li::makeCompositorSettings(compositor, env, logLine))
{
    changed_.setSingleShot(true);
    changed_.setInterval(kChangesMs);
    connect(&changed_, &QTimer::timeout, this, &LibinputSampling::reread);
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &LibinputSampling::reread);
}

LibinputSampling::~LibinputSampling() = default;

void LibinputSampling::reachCompositor()
{
    reread(); // the devices take the compositor's settings; the first reading finds it
}

void LibinputSampling::listen()
{
    if (!compositorLayout_)
        setLayout(screenLayout(*settings_));
    startAt(last_);
    // A poll would find nothing: readPointer() is where the devices last moved
    // it, and every move is pushed. So the timer checks for no stillness while
    // the pointer moves and runs only the rest poll.
    setRestPollMs(kRestPollMs);
    devicesNotifier_ = new QSocketNotifier(reader_->fd(), QSocketNotifier::Read, this);
    connect(devicesNotifier_, &QSocketNotifier::activated, this, &LibinputSampling::deviceReadable);
    // The batches' period bounds what a device's kernel buffer must hold: precise.
    batch_.setInterval(static_cast<int>(li::DeviceReadPacer::kBatchMs));
    batch_.setTimerType(Qt::PreciseTimer);
    connect(&batch_, &QTimer::timeout, this, &LibinputSampling::deviceReadable);
    auto* app = qGuiApp;
    if (app) {
        connect(app, &QGuiApplication::screenAdded, this, &LibinputSampling::screensChanged);
        connect(app, &QGuiApplication::screenRemoved, this, &LibinputSampling::screensChanged);
    }
}

void LibinputSampling::reread()
{
    take(settings_->read());
    if (!settings_->unanswered()) {
        retryDelay_.reset();
        retry_.stop();
    } else if (!retry_.isActive()) {
        retry_.start(static_cast<int>(retryDelay_.next()));
    }
}

void LibinputSampling::take(li::CompositorReading r)
{
    if (r.accel && reader_)
        reader_->setConfig(std::move(*r.accel));
    if (r.layout) {
        setLayout(std::move(*r.layout));
        compositorLayout_ = true;
    }
    // sway's event connection, once it is open.
    if (!changesNotifier_ && settings_->changesFd() >= 0) {
        changesNotifier_ = new QSocketNotifier(settings_->changesFd(), QSocketNotifier::Read, this);
        connect(changesNotifier_, &QSocketNotifier::activated, this, &LibinputSampling::changesReadable);
    }
}

// The fd woke, or a batch is due: the devices are read, and the pacing says
// whether the next read waits for the fd or for the batch timer. The readout
// hears of it too, so that a moving total is shown at a batch, not at a wake-up
// of its own.
void LibinputSampling::deviceReadable()
{
    const bool batching = readPacer_.read(clock().nowMs(), readDevices()) == li::DeviceReadPacer::Next::Batch;
    devicesNotifier_->setEnabled(!batching);
    if (!batching)
        batch_.stop();
    else if (!batch_.isActive())
        batch_.start();
    batchRead(batching);
}

void LibinputSampling::catchUp()
{
    if (reader_)
        readDevices();
}

bool LibinputSampling::readDevices()
{
    std::vector<Point> path;
    bool motion = false;
    reader_->dispatch([&](const li::Motion& m) {
        motion = true;
        const auto p = m.absolute ? follower_.absolute(m.x, m.y) : follower_.relative(m.x, m.y);
        if (p && (path.empty() ? *p != last_ : *p != path.back()))
            path.push_back(*p);
    });
    if (path.empty())
        return motion;
    moved_ = true;
    // Each push begins with where the pointer was, so its first step counts.
    path.insert(path.begin(), last_);
    last_ = path.back();
    positionsPushed(path, true);
    // labwc, wayfire and Hyprland say nothing when their settings change, and a
    // compositor that did not answer has not said them: they are asked again.
    if (settings_->readWhileMoving() && pacer_.due(clock().nowMs()))
        reread();
    return true;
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

void LibinputSampling::changesReadable()
{
    const auto changes = settings_->readChanges();
    if (changes == li::CompositorSettings::Changes::Ended) {
        delete std::exchange(changesNotifier_, nullptr);
        return;
    }
    // One reading for a burst of events, however long the burst.
    if (changes == li::CompositorSettings::Changes::Changed && !changed_.isActive())
        changed_.start();
}

void LibinputSampling::screensChanged()
{
    if (settings_->readOnScreenChange()) {
        take(settings_->read()); // a monitor came or went: Hyprland's layout changed
        return;
    }
    if (compositorLayout_)
        return;
    setLayout(screenLayout(*settings_));
}

std::unique_ptr<PointerSampling> startLibinputSampling(Platform& desktop, Clock& clock, SamplingChoice,
                                                       std::vector<NoticeReport>& notices)
{
    return LibinputSampling::start(desktop, clock, notices);
}

} // namespace kilopix::ui
