#include "shell.h"

#include "about_window.h"
#include "app_icon.h"
#include "application.h"
#include "main_window.h"
#include "monitor_dialog.h"
#include "platform/pointer_sampling_factory.h"
#include "platform/qt_platform.h"
#include "platform/x11_device_change_filter.h"
#include "signal_pipe.h"
#include "stats_window.h"

#include "kilopix/instance_lock.h"
#include "kilopix/settings_messages.h"

#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>

namespace kilopix::app {

namespace {

// The main window while it exists. When the process ends without destroying it
// (the X connection broke and the toolkit calls exit()), the save still happens.
TForm1* liveMainWindow = nullptr;

extern "C" void saveOnUnexpectedExit()
{
    if (liveMainWindow)
        liveMainWindow->FormDestroy();
}

} // namespace

int runProgram(Application& app)
{
    // Before Qt's X11 plugin handles its first event: a device appearing then must
    // not crash it.
    const auto deviceChanges = kilopix::ui::installX11DeviceChangeFilter();
    app.setQuitOnLastWindowClosed(false); // the main window ends the program itself
    app.setWindowIcon(kilopix::ui::applicationIcon());

    // One run per working folder, held until the process ends.
    // A second run tells why and ends before it touches the file.
    std::error_code cwdError;
    const kilopix::InstanceLock instanceLock =
        kilopix::InstanceLock::acquire(std::filesystem::current_path(cwdError));
    if (instanceLock.heldElsewhere()) {
        std::fprintf(stderr, "kilopix: another run already uses %s in this folder; this one ends\n",
                     kilopix::kSettingsFileName);
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Kilopix"),
                        QString::fromStdString(kilopix::secondInstanceText()), QMessageBox::Ok);
        box.setObjectName(QStringLiteral("secondInstanceBox"));
        box.exec();
        return 1;
    }

    SignalPipe signalPipe;
    QObject::connect(&signalPipe, &SignalPipe::terminationRequested, &app, [] { QCoreApplication::quit(); });
    static bool registered = false;
    if (!registered) {
        std::atexit(saveOnUnexpectedExit);
        registered = true;
    }

    kilopix::ui::QtPlatform desktop;
    kilopix::SteadyClock clock;
    // Raw pointer input paces the sampling timer where the desktop offers it.
    // Declared before the windows, so it outlives the sampling timer's owner.
    const std::unique_ptr<kilopix::PointerSampling> sampling =
        kilopix::ui::startPointerSampling(desktop, clock);
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TForm2> Form2;
    std::unique_ptr<TSt> St;
    std::unique_ptr<TCustomMonitor> CustomMonitor;
    try {
        Form1 = std::make_unique<TForm1>(*sampling);
        liveMainWindow = Form1.get();
        TForm1* main = Form1.get();
        app.setTitleSource([main] { return main->applicationTitle(); });

        // Owned by the main window, as transients of it, so the desktop shows the
        // program as one entry; each is destroyed before it all the same.
        Form2 = std::make_unique<TForm2>(main);
        St = std::make_unique<TSt>(main);
        CustomMonitor = std::make_unique<TCustomMonitor>(Form1->state(), main);
        Form1->setSecondaryWindows(Form2.get(), St.get(), CustomMonitor.get());

        Form1->show();
        app.exec();
    } catch (const std::exception& e) {
        app.reportException(QString::fromLocal8Bit(e.what()));
    }

    // Reverse order of creation; the main window's destruction writes the settings.
    CustomMonitor.reset();
    St.reset();
    Form2.reset();
    app.setTitleSource({});
    liveMainWindow = nullptr;
    Form1.reset();
    return 0;
}

} // namespace kilopix::app
