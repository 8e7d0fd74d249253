#include "gnome_shell_extension.h"

#include "compositor_source/compositor_positions.h"
#include "gnome_source/gnome_extension.h"
#include "kilopix/config.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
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

} // namespace

bool GnomeShellExtension::sessionFits() const
{
    return gnome::sessionSaysGnome(qgetenv("XDG_CURRENT_DESKTOP").toStdString());
}

bool GnomeShellExtension::setUp(QDBusConnection& bus, std::vector<NoticeReport>& notices)
{
    const QDBusReply<QVariantMap> info =
        bus.call(extensionsCall("GetExtensionInfo"), QDBus::Block, kCallTimeoutMs);
    if (!info.isValid()) {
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
    const QVariantMap& fields = info.value();
    std::optional<double> state;
    bool isNumber = false;
    const double value = fields.value(QStringLiteral("state")).toDouble(&isNumber);
    if (isNumber)
        state = value;
    const gnome::ExtensionState s = gnome::stateFromShell(state);
    if (s == gnome::ExtensionState::Enabled) {
        // The extension reports only moves: asked, it sends where the pointer is
        // now, as a Positions signal after any queued ones, so the first move after
        // the start counts. The subscription is in place already; an extension
        // without the method (an older one) answers with an error, and then the
        // count starts at the first move, as before.
        bus.asyncCall(QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"),
                                                     QString::fromLatin1(compositor::kPointerPath),
                                                     QString::fromLatin1(compositor::kPointerInterface),
                                                     QString::fromLatin1(compositor::kReportMember)));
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
