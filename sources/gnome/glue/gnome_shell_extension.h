#pragma once
// GNOME Shell: Kilopix's extension (sources/gnome/data) sends the positions as the
// signal io.github.kilopix.Pointer1.Positions from gnome-shell's own connection,
// addressed only to the owner of Kilopix's bus name, which Kilopix takes here.
// Only in a session that says it is GNOME, and only from the owner of
// org.gnome.Shell at the start: the shell lets anyone replace that name.
// At start the shell is asked how the extension stands: enabled, it simply
// reports; installed but disabled, the user is told once and offered to enable it
// (which takes effect at once); missing or failed, the user is told what to do.
// The signal stays subscribed in every case, so enabling it later in the run
// starts the count without a restart. A running extension is asked at once where
// the pointer is (Report), so the first move counts.

#include "dbus_transport.h"
#include "pointer_source.h"

#include <QString>

#include <memory>
#include <vector>

namespace kilopix::ui {

class GnomeShellExtension final : public DBusCompositor {
public:
    QString ownerService() const override { return QStringLiteral("org.gnome.Shell"); }
    Delivery delivery() const override { return Delivery::Signal; }
    bool sessionFits() const override;
    bool trustsNewOwner() const override { return false; }
    bool setUp(QDBusConnection& bus, std::vector<NoticeReport>& notices) override;
    void tearDown(QDBusConnection&) override {}
};

// The GNOME source (PointerSourceStart): the extension's reports over the session bus.
std::unique_ptr<PointerSampling> startGnomeSampling(Platform& desktop, Clock& clock, SamplingChoice choice,
                                                    std::vector<NoticeReport>& notices);

} // namespace kilopix::ui
