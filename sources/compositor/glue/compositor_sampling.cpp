#include "platform/compositor_sampling.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusServiceWatcher>

#include <atomic>
#include <cstdio>
#include <sys/stat.h>
#include <utility>

namespace kilopix::ui {

namespace {

QString latin1(const char* s) { return QString::fromLatin1(s); }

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
    explicit PointerObject(CompositorSampling& sampling) : sampling_(sampling) {}

public slots:
    void Positions(const QString& batch, const QDBusMessage& message)
    {
        if (sampling_.batchArrived(batch, message.service()))
            return;
        message.setDelayedReply(true);
        sampling_.bus().send(message.createErrorReply(
            QDBusError::AccessDenied, QStringLiteral("Only the compositor reports the pointer.")));
    }

private:
    CompositorSampling& sampling_;
};

} // namespace

std::unique_ptr<PointerSampling> CompositorSampling::start(Platform& desktop, Clock& clock,
                                                           std::unique_ptr<CompositorBackend> backend,
                                                           std::vector<NoticeReport>& notices)
{
    if (!sessionBusKnown())
        return nullptr;
    // A connection of our own: its unique name is the only one the compositor
    // reports to, and nothing else of the program shares it.
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("kilopix-pointer-%1").arg(serial++);
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    if (!bus.isConnected()) {
        QDBusConnection::disconnectFromBus(name);
        return nullptr;
    }
    QDBusConnectionInterface* dbus = bus.interface();
    if (!dbus || !dbus->isServiceRegistered(backend->ownerService()).value()) {
        QDBusConnection::disconnectFromBus(name);
        return nullptr;
    }
    std::unique_ptr<CompositorSampling> sampling(
        new CompositorSampling(desktop, clock, std::move(backend), bus));
    sampling->busName_ = name;
    if (!sampling->listen() || !sampling->backend_->setUp(sampling->bus_, notices)) {
        sampling->backend_.reset(); // nothing to tear down
        return nullptr;
    }
    return sampling;
}

CompositorSampling::CompositorSampling(Platform& desktop, Clock& clock,
                                       std::unique_ptr<CompositorBackend> backend, QDBusConnection bus)
    : PointerSampling(desktop, clock, SamplingPace::EachMotion), backend_(std::move(backend)),
      bus_(std::move(bus))
{
    // Until the compositor says where the pointer is, it stays where the program
    // started; the first batch then begins from there without a step.
    last_ = desktop.cursorPos();
    startAt(last_);
}

CompositorSampling::~CompositorSampling()
{
    if (backend_)
        backend_->tearDown(bus_);
    bus_.unregisterObject(latin1(compositor::kPointerPath));
    QDBusConnection::disconnectFromBus(busName_);
}

bool CompositorSampling::listen()
{
    const QString service = backend_->ownerService();
    watcher_ = new QDBusServiceWatcher(service, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this, &CompositorSampling::ownerChanged);
    owner_ = bus_.interface()->serviceOwner(service).value();
    if (owner_.isEmpty())
        return false;
    if (backend_->delivery() == CompositorBackend::Delivery::MethodCall) {
        auto* object = new PointerObject(*this);
        object->setParent(this);
        return bus_.registerObject(latin1(compositor::kPointerPath), object, QDBusConnection::ExportAllSlots);
    }
    return bus_.connect(service, latin1(compositor::kPointerPath), latin1(compositor::kPointerInterface),
                        latin1(compositor::kPositionsMember), this,
                        SLOT(signalArrived(QString, QDBusMessage)));
}

void CompositorSampling::signalArrived(const QString& text, const QDBusMessage& message)
{
    (void)batchArrived(text, message.service());
}

void CompositorSampling::ownerChanged(const QString&, const QString&, const QString& newOwner)
{
    owner_ = newOwner;
    if (newOwner.isEmpty())
        return;
    // A new compositor process: its side starts afresh, where the pointer is then.
    fresh_ = true;
    backend_->ownerChanged(bus_);
}

bool CompositorSampling::batchArrived(const QString& text, const QString& sender)
{
    if (!compositor::senderAccepted(sender.toStdString(), owner_.toStdString())) {
        if (!rejectedLogged_) {
            std::fprintf(stderr, "kilopix: pointer positions from %s ignored: only %s may send them\n",
                         sender.toLocal8Bit().constData(),
                         backend_->ownerService().toLocal8Bit().constData());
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
                         backend_->ownerService().toLocal8Bit().constData());
            malformedLogged_ = true;
        }
        return true;
    }
    const std::vector<Point> device = mapper_.toDevice(*batch);
    last_ = device.back();
    positionsPushed(device, std::exchange(fresh_, false));
    return true;
}

} // namespace kilopix::ui

#include "compositor_sampling.moc"
