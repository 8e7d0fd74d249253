#include "gnome_shell_extension.h"

#include "compositor_source/compositor_positions.h"
#include "gnome_source/gnome_extension.h"
#include "kilopix/config.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QVariantMap>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kilopix::ui {

namespace {

const QString kShellPath = QStringLiteral("/org/gnome/Shell");
const QString kExtensionsInterface = QStringLiteral("org.gnome.Shell.Extensions");
constexpr int kCallTimeoutMs = 3000;

QDBusMessage extensionsCall(const char* method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"), kShellPath,
                                                       kExtensionsInterface, QString::fromLatin1(method));
    call << QString::fromLatin1(config::gnomeExtensionUuid);
    return call;
}

// Asks the extension where the pointer is: it answers with a Positions signal
// after any queued ones, so the first move after the start counts. An extension
// without the method (an older one) answers with an error, and then the count
// starts at the first move.
void askForReport(QDBusConnection& bus)
{
    bus.asyncCall(QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Shell"), QString::fromLatin1(compositor::kPointerPath),
        QString::fromLatin1(compositor::kPointerInterface), QString::fromLatin1(compositor::kReportMember)));
}

// No answer in time: the shell is busy (at login, on a loaded machine), not absent.
bool answeredLate(const QDBusError& error)
{
    return error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout
           || error.type() == QDBusError::TimedOut;
}

// Once a busy shell answers, what it says of a disabled or broken extension goes
// to standard error: the positions it would send never come then.
void askStateAgain(QDBusConnection& bus)
{
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(extensionsCall("GetExtensionInfo")));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QVariantMap> reply = *w;
        w->deleteLater();
        if (reply.isError())
            return;
        bool isNumber = false;
        const double value = reply.value().value(QStringLiteral("state")).toDouble(&isNumber);
        const gnome::ExtensionState s =
            gnome::stateFromShell(isNumber ? std::optional<double>(value) : std::nullopt);
        if (s == gnome::ExtensionState::Enabled)
            return;
        const NoticeReport n =
            gnome::extensionNotice(s, config::gnomeExtensionUuid,
                                   reply.value().value(QStringLiteral("error")).toString().toStdString());
        std::fputs(n.log.c_str(), stderr);
    });
}

} // namespace

bool GnomeShellExtension::sessionFits() const
{
    return gnome::sessionSaysGnome(qgetenv("XDG_CURRENT_DESKTOP").toStdString());
}

bool GnomeShellExtension::setUp(QDBusConnection& bus, std::vector<NoticeReport>& notices)
{
    const QDBusReply<QVariantMap> info =
        bus.call(extensionsCall("GetExtensionInfo"), QDBus::Block, kCallTimeoutMs);
    const bool late = !info.isValid() && answeredLate(info.error());
    if (!info.isValid() && !late) {
        // Something owns the name but is no GNOME Shell with extensions: not ours.
        std::fprintf(stderr, "kilopix: org.gnome.Shell does not say how its extensions stand (%s)\n",
                     info.error().message().toLocal8Bit().constData());
        return false;
    }
    // The extension reports only to the owner of this name; while another program
    // holds it, nothing of the pointer comes here.
    const QString name = QString::fromLatin1(gnome::kKilopixBusName);
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> owned = bus.interface()->registerService(
        name, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!owned.isValid() || owned.value() != QDBusConnectionInterface::ServiceRegistered) {
        std::fprintf(
            stderr,
            "kilopix: the session bus name %s is held by another program, and GNOME Shell's extension "
            "reports the pointer only to its owner\n",
            gnome::kKilopixBusName);
        return false;
    }
    if (late) {
        // Listened to as a running extension; its positions count once they come.
        std::fprintf(stderr,
                     "kilopix: GNOME Shell did not say within %d s how its extensions stand; its "
                     "extension's positions count as soon as they come\n",
                     kCallTimeoutMs / 1000);
        askForReport(bus);
        askStateAgain(bus);
        return true;
    }
    const QVariantMap& fields = info.value();
    std::optional<double> state;
    bool isNumber = false;
    const double value = fields.value(QStringLiteral("state")).toDouble(&isNumber);
    if (isNumber)
        state = value;
    const gnome::ExtensionState s = gnome::stateFromShell(state);
    if (s == gnome::ExtensionState::Enabled) {
        // The extension reports only moves; the subscription is in place already.
        askForReport(bus);
        return true;
    }

    NoticeReport n = gnome::extensionNotice(s, config::gnomeExtensionUuid,
                                            fields.value(QStringLiteral("error")).toString().toStdString());
    if (s == gnome::ExtensionState::Disabled) {
        // The press may come at any time later: the call holds the connection by
        // name, and goes nowhere once it is closed.
        n.accept = [bus]() mutable { bus.asyncCall(extensionsCall("EnableExtension")); };
    }
    notices.push_back(std::move(n));
    return true;
}

std::unique_ptr<PointerSampling> startGnomeSampling(Platform& desktop, Clock& clock, SamplingChoice,
                                                    std::vector<NoticeReport>& notices)
{
    return startOverSessionBus(std::make_unique<GnomeShellExtension>(), desktop, clock, notices);
}

} // namespace kilopix::ui
