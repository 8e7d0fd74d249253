#pragma once
// Pointer positions from the compositor of a Wayland session, where no program can
// read the pointer outside its own windows but the compositor can report it: a
// KWin script on KDE Plasma, a GNOME Shell extension on GNOME. The compositor side
// sends batches of positions over the session bus (see compositor_positions.h),
// on a connection of Kilopix's own, and each batch is sampled position by position.
// Only batches whose sender is the compositor's own connection count.
//
// What differs per compositor is a CompositorBackend: the well-known name whose
// owner may report, whether the batches come as method calls to Kilopix's object
// or as signals of the compositor, and how the compositor side is set up and torn
// down.

#include "presenter/compositor_positions.h"
#include "presenter/pointer_sampling.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QDBusMessage;
class QDBusServiceWatcher;

namespace kilopix::ui {

class CompositorBackend {
public:
    enum class Delivery {
        MethodCall, // the compositor calls Positions(s) on Kilopix's object
        Signal,     // the compositor emits the signal Positions(s) from its object
    };

    virtual ~CompositorBackend() = default;

    // The compositor's well-known bus name ("org.kde.KWin", "org.gnome.Shell").
    virtual QString ownerService() const = 0;
    virtual Delivery delivery() const = 0;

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

class CompositorSampling final : public QObject, public PointerSampling {
    Q_OBJECT
public:
    // Nothing when the session bus, the compositor or its side cannot be reached:
    // the caller then tries the next source.
    static std::unique_ptr<PointerSampling> start(Platform& desktop, Clock& clock,
                                                  std::unique_ptr<CompositorBackend> backend,
                                                  std::vector<NoticeReport>& notices);
    ~CompositorSampling() override;

    // One batch as it arrived, with its sender; public for the D-Bus adaptor.
    // False when the sender is not the compositor (the batch is ignored).
    bool batchArrived(const QString& text, const QString& sender);
    QDBusConnection& bus() { return bus_; }

private:
    CompositorSampling(Platform& desktop, Clock& clock, std::unique_ptr<CompositorBackend> backend,
                       QDBusConnection bus);
    bool listen();
    Point readPointer() override { return last_; }
    void ownerChanged(const QString& service, const QString& oldOwner, const QString& newOwner);

private slots:
    void signalArrived(const QString& text, const QDBusMessage& message);

private:
    std::unique_ptr<CompositorBackend> backend_;
    QDBusConnection bus_;
    QString busName_;   // the private connection's name, for disconnecting
    QString owner_;     // the compositor's unique name now; empty while it is gone
    bool fresh_ = true; // the next batch starts where the pointer is
    bool rejectedLogged_ = false;
    bool malformedLogged_ = false;
    Point last_{};
    compositor::DeviceMapper mapper_;
    QDBusServiceWatcher* watcher_ = nullptr;
};

} // namespace kilopix::ui
