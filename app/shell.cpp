#include "shell.h"

#include "about_window.h"
#include "app_icon.h"
#include "application.h"
#include "main_window.h"
#include "monitor_dialog.h"
#include "osutils/qt_desktop.h"
#include "osutils/x11/x11_device_change_filter.h"
#include "registry.h"
#include "signal_pipe.h"
#include "stats_window.h"

#include "kilopix/instance_lock.h"
#include "kilopix/settings_messages.h"

#include <QMessageBox>

#ifdef _WIN32
#include "win32_session_window.h"
#include "win32_timer_resolution.h"
#endif

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string_view>

namespace kilopix::app {

namespace {

// The main window while it exists. When the process ends without destroying it
// (the X connection broke and the toolkit calls exit(); the session ends and
// Windows ends the process), the save still happens.
TForm1* liveMainWindow = nullptr;

// The exit save, done once, whichever way of ending comes first.
void saveNow()
{
    if (liveMainWindow)
        liveMainWindow->FormDestroy();
}

extern "C" void saveOnUnexpectedExit() { saveNow(); }

#ifdef _WIN32
// Windows' own ways of ending: the session's end, where the process is ended as
// soon as the window has answered, so the save is done before that; and a close
// request (the installer, taskkill), which ends the program as "Konec" does.
void saveAtSessionEnd(void*) { saveNow(); }
void quitOnRequest(void*) { QCoreApplication::quit(); }

void keepFullRateTimer()
{
    const kilopix::ui::TimerResolutionOptOut r = kilopix::ui::keepTimerResolution();
    if (!r.granted)
        std::fprintf(stderr, "kilopix: no opt-out of timer throttling while minimized (error %lu)\n",
                     r.error);
}

// Test builds say whether raw input paces the sampling, so a test knows which path it measured.
void tellSamplingPath(std::string_view source, kilopix::ui::SamplingChoice choice)
{
    if (choice.rawInputUnderWine)
        std::fprintf(stderr, "kilopix: sampling: %s\n", source == "win32" ? "raw input" : "polling");
}
#endif

} // namespace

int runProgram(Application& app, kilopix::ui::SamplingChoice samplingChoice)
{
    // Before Qt's X11 plugin handles its first event: a device appearing then must
    // not crash it.
    const auto deviceChanges = kilopix::ui::installX11DeviceChangeFilter();
    app.setQuitOnLastWindowClosed(false); // the main window ends the program itself

    // One run per settings file, held until the process ends.
    // A second run tells why and ends before it touches the file.
    const kilopix::InstanceLock instanceLock = kilopix::InstanceLock::acquire(kilopix::kSettingsFileName);
    if (instanceLock.heldElsewhere()) {
        std::fprintf(stderr, "kilopix: another run already writes %s; this one ends\n",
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
    // Qt ends its loop with aboutToQuit; at the end of a Windows session it emits it
    // and nothing more, since the process is ended right after: save there.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, &saveNow);

    kilopix::ui::QtPlatform desktop;
    kilopix::SteadyClock clock;
    // Raw pointer input paces the sampling timer where the desktop offers it.
    // Declared before the windows, so it outlives the sampling timer's owner.
    const auto [sampling, samplingSource] = kilopix::ui::startPointerSampling(desktop, clock, samplingChoice);
#ifdef _WIN32
    keepFullRateTimer();
    tellSamplingPath(samplingSource, samplingChoice);
    kilopix::ui::Win32SessionWindow sessionWindow(&saveAtSessionEnd, &quitOnRequest, nullptr);
    if (!sessionWindow.start())
        std::fprintf(stderr, "kilopix: %s; the installer cannot ask this run to close\n",
                     sessionWindow.error().c_str());
#endif
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TForm2> Form2;
    std::unique_ptr<TSt> St;
    std::unique_ptr<TCustomMonitor> CustomMonitor;
    try {
        Form1 = std::make_unique<TForm1>(*sampling);
        liveMainWindow = Form1.get();
        if (instanceLock.state() == kilopix::InstanceLock::State::Unavailable)
            Form1->notify({kilopix::Notice::LockUnavailable,
                           kilopix::lockUnavailableText(instanceLock.error()),
                           "kilopix: runs without the one-run lock: " + instanceLock.error() + "\n"});
        TForm1* main = Form1.get();
        app.setTitleSource([main] { return main->applicationTitle(); });

        // Owned by the main window, as transients of it, so the desktop shows the
        // program as one entry; each is destroyed before it all the same. Made
        // when first opened.
        Form1->makeSecondaryWindowsOnFirstUse({
            [&Form2, main] { return (Form2 = std::make_unique<TForm2>(main)).get(); },
            [&St, main] { return (St = std::make_unique<TSt>(main)).get(); },
            [&CustomMonitor, main] {
                return (CustomMonitor = std::make_unique<TCustomMonitor>(main->meter(), main)).get();
            },
        });
        // Decoding the icon's sizes takes as long as the rest of the first frame:
        // the windows take it from the application once that frame is painted.
        // The sampling's own connections to the X server follow it too.
        PointerSampling* pointer = sampling.get();
        QObject::connect(main, &TForm1::firstFramePainted, &app, [&app, pointer] {
            pointer->firstFrameShown();
            app.setWindowIcon(kilopix::ui::applicationIcon());
        });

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
