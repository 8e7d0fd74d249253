#pragma once
// KDE Plasma: KWin runs a small script of Kilopix's that reports the pointer (see
// kwin_script.h). It is written at start into the user's runtime folder, private
// to the user, loaded under this run's plugin name and started; at exit it is
// unloaded and its file removed. The file of a run that crashed stays and names
// that run's plugin, which the next start unloads. Only in a session that says
// it is KDE's, and only with KWin's own connection (the Wayland server's process).

#include "dbus_transport.h"
#include "pointer_source.h"

#include <QString>

#include <memory>
#include <vector>

namespace kilopix::ui {

class KWinPointerScript final : public DBusCompositor {
public:
    QString ownerService() const override { return QStringLiteral("org.kde.KWin"); }
    Delivery delivery() const override { return Delivery::MethodCall; }
    bool sessionFits() const override;
    bool ownerTrusted(QDBusConnection& bus, const QString& owner) override;
    bool setUp(QDBusConnection& bus, std::vector<NoticeReport>& notices) override;
    void tearDown(QDBusConnection& bus) override;

private:
    QString pluginName_;
    QString scriptPath_;
    bool loaded_ = false;
};

// The KWin source (PointerSourceStart): KWin's reports over the session bus.
std::unique_ptr<PointerSampling> startKWinSampling(Platform& desktop, Clock& clock, SamplingChoice choice,
                                                   std::vector<NoticeReport>& notices);

} // namespace kilopix::ui
