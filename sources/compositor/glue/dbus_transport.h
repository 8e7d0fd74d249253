#pragma once
// The session bus as the way a compositor delivers its batches: one string per
// batch (see compositor_positions.h), on a connection of Kilopix's own. Only
// batches whose sender is the compositor's own connection count.
//
// What differs per compositor is a DBusCompositor: the well-known name whose
// owner may report, whether the batches come as method calls to Kilopix's object
// or as signals of the compositor, and how the compositor side is set up and torn
// down.

#include "compositor_source/compositor_sampling.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

#include <QDBusMessage>

class QDBusServiceWatcher;
class QEventLoop;
class QTimer;

namespace kilopix::ui {

class DBusCompositor {
public:
    enum class Delivery {
        MethodCall, // the compositor calls Positions(s) on Kilopix's object
        Signal,     // the compositor emits the signal Positions(s) from its object
    };

    virtual ~DBusCompositor() = default;

    // The compositor's well-known bus name ("org.kde.KWin", "org.gnome.Shell").
    virtual QString ownerService() const = 0;
    virtual Delivery delivery() const = 0;
    // Whether the session says it is this compositor's desktop; where it does
    // not, the source does not start at all and the bus is not even asked.
    virtual bool sessionFits() const { return true; }
    // Whether `owner` (the unique name that owns ownerService()) is the
    // compositor's own connection; batches of any other are never counted.
    virtual bool ownerTrusted(QDBusConnection& bus, const QString& owner)
    {
        (void)bus;
        (void)owner;
        return true;
    }
    // Whether a new owner of ownerService() is the compositor started again. Where
    // anyone may take the name over, only the owner at the start reports.
    virtual bool trustsNewOwner() const { return true; }

    // Sets the compositor side up over `bus` (Kilopix's own connection, whose
    // object and subscriptions are already in place). False when this compositor
    // cannot report here: the next source is tried. What the user must know goes
    // into `notices`, what went wrong to standard error.
    virtual bool setUp(QDBusConnection& bus, std::vector<NoticeReport>& notices) = 0;
    // Undoes setUp, quickly (it runs at exit, after the save).
    virtual void tearDown(QDBusConnection& bus) = 0;
    // The compositor's connection changed owner (it restarted): set up again.
    virtual void ownerChanged(QDBusConnection& bus)
    {
        std::vector<NoticeReport> ignored;
        setUp(bus, ignored);
    }
};

class DBusTransport final : public QObject, public compositor::CompositorBackend {
    Q_OBJECT
public:
    explicit DBusTransport(std::unique_ptr<DBusCompositor> compositor);
    ~DBusTransport() override;

    // A session bus, a connection to it and the compositor's name on it.
    bool reachable() override;
    bool start(compositor::BatchSink& sink, std::vector<NoticeReport>& notices) override;
    // At exit: answers the held Hold call, so the compositor's side sends what it
    // queued, and waits for it (Flushed) half a second at most.
    void catchUp() override;

    // One batch as it arrived, with its sender; public for the D-Bus adaptor.
    // False when the sender is not the compositor (the batch is ignored).
    bool batchArrived(const QString& text, const QString& sender);
    // The compositor's open Hold call, kept unanswered until the pointer rests or
    // the program exits; its Flushed call after the exit flush. False when the
    // sender is not the compositor.
    bool holdArrived(const QDBusMessage& call);
    bool flushedArrived(const QString& sender);
    QDBusConnection& bus() { return bus_; }

private:
    bool listen();
    // `owner` when it is the compositor's own connection, else empty.
    QString trusted(const QString& owner);
    void ownerChanged(const QString& service, const QString& oldOwner, const QString& newOwner);
    void answerHold(bool flushNow);

private slots:
    void signalArrived(const QString& text, const QDBusMessage& message);

private:
    std::unique_ptr<DBusCompositor> compositor_;
    compositor::BatchSink* sink_ = nullptr;
    QDBusConnection bus_;
    QString busName_;    // the private connection's name, for disconnecting
    QString owner_;      // the compositor's unique name now; empty while it is gone or untrusted
    bool setUp_ = false; // the compositor side is set up: tear it down at the end
    bool rejectedLogged_ = false;
    bool untrustedLogged_ = false;
    bool malformedLogged_ = false;
    bool ownerChangeLogged_ = false;
    QDBusServiceWatcher* watcher_ = nullptr;
    QDBusMessage hold_;      // the Hold call held, or none
    QTimer* rest_ = nullptr; // answers it once no batch came for a while
    bool flushed_ = false;
    QEventLoop* exitLoop_ = nullptr; // the wait for Flushed at exit
};

// The sampling of `compositor`'s reports over the session bus, as a compositor's
// pointer source starts it; nothing where it cannot report here.
std::unique_ptr<PointerSampling> startOverSessionBus(std::unique_ptr<DBusCompositor> compositor,
                                                     Platform& desktop, Clock& clock,
                                                     std::vector<NoticeReport>& notices);

} // namespace kilopix::ui
