#include "kwin_pointer_script.h"

#include "compositor_process.h"
#include "compositor_source/compositor_owner.h"
#include "compositor_source/session_desktop.h"
#include "kwin_source/kwin_script.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kilopix::ui {

namespace {

const QString kScripting = QStringLiteral("/Scripting");
const QString kScriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
constexpr int kCallMs = 3000; // KWin answers at once; a hung compositor must not hang the start
constexpr int kExitCallMs = 500;

QDBusMessage scriptingCall(const QString& method, const QVariantList& args = {})
{
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), kScripting,
                                                    kScriptingInterface, method);
    m.setArguments(args);
    return m;
}

void complain(const char* what, const QDBusMessage& reply)
{
    std::fprintf(stderr, "kilopix: KWin: %s: %s\n", what,
                 reply.type() == QDBusMessage::ErrorMessage ? reply.errorMessage().toLocal8Bit().constData()
                                                            : "unexpected answer");
}

bool isLoaded(QDBusConnection& bus, const QString& plugin)
{
    const QDBusMessage r =
        bus.call(scriptingCall(QStringLiteral("isScriptLoaded"), {plugin}), QDBus::Block, kCallMs);
    return r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty()
           && r.arguments().front().toBool();
}

void unload(QDBusConnection& bus, const QString& plugin, int timeoutMs)
{
    bus.call(scriptingCall(QStringLiteral("unloadScript"), {plugin}), QDBus::Block, timeoutMs);
}

QByteArray commandOf(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().trimmed();
}

// A run of this program that still lives (and so still owns its plugin).
bool liveRun(qint64 pid)
{
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
        return false;
    const QByteArray comm = commandOf(pid);
    return comm.isEmpty() || comm == commandOf(getpid());
}

// The user's runtime folder: set, a folder, the user's own and closed to others.
QString runtimeDir()
{
    const QByteArray dir = qgetenv("XDG_RUNTIME_DIR");
    if (dir.isEmpty())
        return {};
    struct stat st {};
    if (stat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()
        || (st.st_mode & 077) != 0)
        return {};
    return QString::fromLocal8Bit(dir);
}

// Written fresh, readable by the user only; never through a link.
bool writePrivate(const QString& path, const std::string& text)
{
    const QByteArray native = QFile::encodeName(path);
    unlink(native.constData());
    const int fd = open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            close(fd);
            unlink(native.constData());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return close(fd) == 0;
}

} // namespace

bool KWinPointerScript::sessionFits() const
{
    return compositor::sessionSays(compositor::currentDesktopEnv(), compositor::kKde);
}

bool KWinPointerScript::ownerTrusted(QDBusConnection& bus, const QString& owner)
{
    compositor::OwnerFacts facts;
    facts.user = getuid();
    QDBusConnectionInterface* dbus = bus.interface();
    const QDBusReply<uint> pid = dbus->servicePid(owner);
    const QDBusReply<uint> uid = dbus->serviceUid(owner);
    if (pid.isValid() && uid.isValid()) {
        facts.owner = compositor::ProcessId{pid.value(), uid.value()};
        facts.ownerParent = parentPid(pid.value());
    }
    facts.wayland = waylandServer();
    return compositor::ownerIsCompositor(facts);
}

bool KWinPointerScript::setUp(QDBusConnection& bus, std::vector<NoticeReport>&)
{
    tearDown(bus); // again after a KWin restart: the old plugin went with it
    const QString dir = runtimeDir();
    if (dir.isEmpty()) {
        std::fputs("kilopix: KWin: XDG_RUNTIME_DIR is not a private folder of this user; "
                   "the pointer script cannot be written\n",
                   stderr);
        return false;
    }
    // Scripts left by runs that crashed: unload them, remove their files.
    const QStringList files =
        QDir(dir).entryList({QStringLiteral("kilopix-kwin-*.js")}, QDir::Files | QDir::System);
    for (const QString& file : files) {
        const auto pid = compositor::kwinScriptFilePid(file.toStdString());
        if (!pid || *pid == getpid() || liveRun(*pid))
            continue;
        const QString plugin = QString::fromStdString(compositor::kwinPluginName(*pid));
        if (isLoaded(bus, plugin))
            unload(bus, plugin, kCallMs);
        QFile::remove(dir + QLatin1Char('/') + file);
    }

    const auto text = compositor::kwinScriptText(bus.baseService().toStdString());
    if (!text)
        return false;
    pluginName_ = QString::fromStdString(compositor::kwinPluginName(getpid()));
    scriptPath_ = dir + QLatin1Char('/') + QString::fromStdString(compositor::kwinScriptFileName(getpid()));
    // A plugin of this name can only be left by an earlier process with this pid.
    if (isLoaded(bus, pluginName_))
        unload(bus, pluginName_, kCallMs);
    if (!writePrivate(scriptPath_, *text)) {
        std::fprintf(stderr, "kilopix: KWin: cannot write %s\n", QFile::encodeName(scriptPath_).constData());
        scriptPath_.clear();
        return false;
    }
    const QDBusMessage id = bus.call(scriptingCall(QStringLiteral("loadScript"), {scriptPath_, pluginName_}),
                                     QDBus::Block, kCallMs);
    if (id.type() != QDBusMessage::ReplyMessage || id.arguments().isEmpty()
        || id.arguments().front().toInt() < 0) {
        complain("loading the pointer script failed", id);
        tearDown(bus);
        return false;
    }
    loaded_ = true;
    const QDBusMessage started = bus.call(scriptingCall(QStringLiteral("start")), QDBus::Block, kCallMs);
    if (started.type() != QDBusMessage::ReplyMessage) {
        complain("starting the pointer script failed", started);
        tearDown(bus);
        return false;
    }
    return true;
}

void KWinPointerScript::tearDown(QDBusConnection& bus)
{
    if (loaded_)
        unload(bus, pluginName_, kExitCallMs);
    loaded_ = false;
    if (!scriptPath_.isEmpty())
        QFile::remove(scriptPath_);
    scriptPath_.clear();
}

std::unique_ptr<PointerSampling> startKWinSampling(Platform& desktop, Clock& clock, SamplingChoice,
                                                   std::vector<NoticeReport>& notices)
{
    return startOverSessionBus(std::make_unique<KWinPointerScript>(), desktop, clock, notices);
}

} // namespace kilopix::ui
