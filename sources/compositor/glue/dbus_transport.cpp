#include "dbus_transport.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace kilopix::ui {

namespace {

QString latin1(const char* s) { return QString::fromLatin1(s); }

// A Hold call is answered this long after the last batch: the pointer rests, and
// the call never runs into the caller's 25 s reply timeout.
constexpr int kRestMs = 2000;
// At exit, how long the compositor's side may take to send what it queued.
constexpr int kExitFlushMs = 500;

// A session bus to talk to: named in the environment, or at its standard place.
// Without one, connecting would make libdbus start a bus of its own for the X
// display (autolaunch), which outlives the program.
bool sessionBusKnown()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat st {};
    return !runtime.isEmpty() && stat((runtime + "/bus").constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// The object the compositor calls, with its one method. Replies to every accepted
// or refused call so the caller's queue never waits on Kilopix.
class PointerObject final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.kilopix.Pointer1")
public:
    explicit PointerObject(DBusTransport& transport) : transport_(transport) {}

public slots:
    void Positions(const QString& batch, const QDBusMessage& message)
    {
        if (transport_.batchArrived(batch, message.service()))
            return;
        message.setDelayedReply(true);
        transport_.bus().send(message.createErrorReply(
            QDBusError::AccessDenied, QStringLiteral("Only the compositor reports the pointer.")));
    }

    // Answered later (DBusTransport::answerHold): true asks for the exit flush.
    bool Hold(const QDBusMessage& message)
    {
        message.setDelayedReply(true);
        if (!transport_.holdArrived(message))
            transport_.bus().send(message.createErrorReply(
                QDBusError::AccessDenied, QStringLiteral("Only the compositor reports the pointer.")));
        return false;
    }

    void Flushed(const QDBusMessage& message)
    {
        if (transport_.flushedArrived(message.service()))
            return;
        message.setDelayedReply(true);
        transport_.bus().send(message.createErrorReply(
            QDBusError::AccessDenied, QStringLiteral("Only the compositor reports the pointer.")));
    }

private:
    DBusTransport& transport_;
};

} // namespace

DBusTransport::DBusTransport(std::unique_ptr<DBusCompositor> compositor)
    : compositor_(std::move(compositor)), bus_(QString())
{
}

DBusTransport::~DBusTransport()
{
    if (setUp_)
        compositor_->tearDown(bus_);
    if (busName_.isEmpty())
        return;
    bus_.unregisterObject(latin1(compositor::kPointerPath));
    QDBusConnection::disconnectFromBus(busName_);
}

bool DBusTransport::reachable()
{
    if (!compositor_->sessionFits() || !sessionBusKnown())
        return false;
    // A connection of our own: its unique name is the only one the compositor
    // reports to, and nothing else of the program shares it.
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("kilopix-pointer-%1").arg(serial++);
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    if (!bus.isConnected()) {
        QDBusConnection::disconnectFromBus(name);
        return false;
    }
    QDBusConnectionInterface* dbus = bus.interface();
    if (!dbus || !dbus->isServiceRegistered(compositor_->ownerService()).value()) {
        QDBusConnection::disconnectFromBus(name);
        return false;
    }
    bus_ = bus;
    busName_ = name;
    return true;
}

bool DBusTransport::start(compositor::BatchSink& sink, std::vector<NoticeReport>& notices)
{
    sink_ = &sink;
    if (!listen() || !compositor_->setUp(bus_, notices))
        return false;
    setUp_ = true;
    return true;
}

bool DBusTransport::listen()
{
    const QString service = compositor_->ownerService();
    watcher_ = new QDBusServiceWatcher(service, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this, &DBusTransport::ownerChanged);
    owner_ = trusted(bus_.interface()->serviceOwner(service).value());
    if (owner_.isEmpty())
        return false;
    if (compositor_->delivery() == DBusCompositor::Delivery::MethodCall) {
        rest_ = new QTimer(this);
        rest_->setSingleShot(true);
        rest_->setInterval(kRestMs);
        connect(rest_, &QTimer::timeout, this, [this] { answerHold(false); });
        auto* object = new PointerObject(*this);
        object->setParent(this);
        return bus_.registerObject(latin1(compositor::kPointerPath), object, QDBusConnection::ExportAllSlots);
    }
    // Subscribed by the unique name where only the first owner counts: a later
    // owner's signals then do not even reach Kilopix.
    return bus_.connect(compositor_->trustsNewOwner() ? service : owner_, latin1(compositor::kPointerPath),
                        latin1(compositor::kPointerInterface), latin1(compositor::kPositionsMember), this,
                        SLOT(signalArrived(QString, QDBusMessage)));
}

void DBusTransport::signalArrived(const QString& text, const QDBusMessage& message)
{
    (void)batchArrived(text, message.service());
}

QString DBusTransport::trusted(const QString& owner)
{
    if (owner.isEmpty() || compositor_->ownerTrusted(bus_, owner))
        return owner;
    if (!untrustedLogged_) {
        std::fprintf(stderr,
                     "kilopix: %s is owned by %s, which is not the compositor; its positions are ignored\n",
                     compositor_->ownerService().toLocal8Bit().constData(), owner.toLocal8Bit().constData());
        untrustedLogged_ = true;
    }
    return {};
}

void DBusTransport::ownerChanged(const QString&, const QString&, const QString& newOwner)
{
    if (!compositor_->trustsNewOwner()) {
        if (!ownerChangeLogged_) {
            std::fprintf(
                stderr,
                "kilopix: %s changed hands; pointer positions count only from its owner at the start\n",
                compositor_->ownerService().toLocal8Bit().constData());
            ownerChangeLogged_ = true;
        }
        return;
    }
    owner_ = trusted(newOwner);
    if (owner_.isEmpty())
        return;
    // A new compositor process: its side starts afresh, where the pointer is then.
    sink_->restarted();
    compositor_->ownerChanged(bus_);
}

bool DBusTransport::batchArrived(const QString& text, const QString& sender)
{
    if (!compositor::senderAccepted(sender.toStdString(), owner_.toStdString())) {
        if (!rejectedLogged_) {
            std::fprintf(stderr, "kilopix: pointer positions from %s ignored: only %s may send them\n",
                         sender.toLocal8Bit().constData(),
                         compositor_->ownerService().toLocal8Bit().constData());
            rejectedLogged_ = true;
        }
        return false;
    }
    // The text is ASCII when it is anything: a longer one is refused before it is copied.
    const QByteArray utf8 =
        text.size() <= qsizetype(compositor::kMaxBatchBytes) ? text.toUtf8() : QByteArray();
    const auto batch =
        compositor::decodeBatch(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    if (!batch) {
        if (!malformedLogged_) {
            std::fprintf(stderr, "kilopix: a batch of pointer positions from %s could not be read; ignored\n",
                         compositor_->ownerService().toLocal8Bit().constData());
            malformedLogged_ = true;
        }
        return true;
    }
    sink_->batchArrived(*batch);
    if (hold_.type() == QDBusMessage::MethodCallMessage)
        rest_->start();
    return true;
}

bool DBusTransport::holdArrived(const QDBusMessage& call)
{
    if (!compositor::senderAccepted(call.service().toStdString(), owner_.toStdString()))
        return false;
    answerHold(false); // one at a time: an older one is answered
    hold_ = call;
    rest_->start();
    return true;
}

void DBusTransport::answerHold(bool flushNow)
{
    if (rest_)
        rest_->stop();
    if (hold_.type() != QDBusMessage::MethodCallMessage)
        return;
    bus_.send(hold_.createReply(QVariant(flushNow)));
    hold_ = QDBusMessage();
}

bool DBusTransport::flushedArrived(const QString& sender)
{
    if (!compositor::senderAccepted(sender.toStdString(), owner_.toStdString()))
        return false;
    flushed_ = true;
    if (exitLoop_)
        exitLoop_->quit();
    return true;
}

void DBusTransport::catchUp()
{
    if (hold_.type() != QDBusMessage::MethodCallMessage)
        return; // nothing queued there: the pointer rested since the last batch
    flushed_ = false;
    answerHold(true);
    // The batches and Flushed arrive in the order they were sent; no input is
    // handled meanwhile.
    QEventLoop loop;
    QTimer::singleShot(kExitFlushMs, &loop, &QEventLoop::quit);
    exitLoop_ = &loop;
    if (!flushed_)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    exitLoop_ = nullptr;
    if (!flushed_)
        std::fprintf(stderr, "kilopix: %s did not send its last positions within %d ms\n",
                     compositor_->ownerService().toLocal8Bit().constData(), kExitFlushMs);
}

std::unique_ptr<PointerSampling> startOverSessionBus(std::unique_ptr<DBusCompositor> compositor,
                                                     Platform& desktop, Clock& clock,
                                                     std::vector<NoticeReport>& notices)
{
    return compositor::CompositorSampling::start(
        desktop, clock, std::make_unique<DBusTransport>(std::move(compositor)), notices);
}

} // namespace kilopix::ui

#include "dbus_transport.moc"
