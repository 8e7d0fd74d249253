// The commands that open a box or another window: modal ones block the command
// while the timers keep running, and the information box has its exact texts.

#include "about_window.h"
#include "fake_platform.h"
#include "main_window.h"
#include "monitor_dialog.h"
#include "osutils/qt_desktop.h"
#include "stats_window.h"
#include "test_main_window_support.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using kilopix::test::FakeDesktop;
using kilopix::test::SettingsDir;

namespace {

// Runs `inside` once a modal widget is up, from within its own event loop.
void whenModal(std::function<void(QWidget*)> inside)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, inside] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            inside(w);
        }
    });
    poll->start();
}

} // namespace

class TestMainWindowDialogs : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SettingsDir> dir_;

private slots:
    void init() { dir_ = std::make_unique<SettingsDir>(); }
    void cleanup() { dir_.reset(); }

    void minimizeShowsInformationBoxOwnedByNoWindow()
    {
        kilopix::ui::QtPlatform platform;
        kilopix::SteadyClock clock;
        kilopix::PointerSampling sampling(platform, clock);
        TForm1 f(sampling);
        f.show();
        bool seen = false;
        whenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            seen = true;
            QCOMPARE(box->windowTitle(), QStringLiteral("pozor"));
            QCOMPARE(box->text(), QStringLiteral("Projeví se při příštím spuštění programu"));
            QCOMPARE(box->icon(), QMessageBox::Information);
            QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
            QVERIFY(!box->parentWidget());
            QVERIFY(!f.state().minimizeNext); // set only after the box is closed
            box->button(QMessageBox::Ok)->click();
        });
        f.Minimalizovat1->trigger();
        KILOPIX_TRY_VERIFY(seen);
        QVERIFY(f.state().minimizeNext);
        QVERIFY(f.Minimalizovat1->isChecked());
    }

    void monitorDialogIsModalAndSamplingGoesOn()
    {
        FakeDesktop desktop;
        desktop.platform.cursor = {10, 10};
        TForm1 f(desktop.sampling);
        TCustomMonitor monitor(f.meter());
        f.setSecondaryWindows(nullptr, nullptr, &monitor);
        bool seen = false;
        whenModal([&](QWidget* w) {
            seen = w == &monitor;
            desktop.platform.cursor = {412, 300};
            KILOPIX_TRY_COMPARE(f.state().lastPos, (kilopix::Point{412, 300}));
            monitor.reject();
        });
        f.inchCustom->trigger();
        QVERIFY(seen);
        QVERIFY(!monitor.isVisible());
        QVERIFY(!f.inchCustom->isChecked());
    }

    void statsWindowIsModal()
    {
        FakeDesktop desktop;
        TForm1 f(desktop.sampling);
        TSt stats;
        f.setSecondaryWindows(nullptr, &stats, nullptr);
        bool seen = false;
        whenModal([&](QWidget* w) {
            seen = w == &stats;
            stats.reject();
        });
        f.StatsClick();
        QVERIFY(seen);
    }

    void aboutIsShownWithoutBlockingAndRaisedWhenShown()
    {
        FakeDesktop desktop;
        TForm1 f(desktop.sampling);
        TForm2 about;
        f.setSecondaryWindows(&about, nullptr, nullptr);
        f.About->trigger(); // returns at once
        QVERIFY(about.isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        f.About->trigger();
        QVERIFY(about.isVisible());
        about.close();
        f.About->trigger();
        QVERIFY(about.isVisible());
    }

    // The secondary windows are made by their command, each once, and none sooner.
    void secondaryWindowsAreMadeOnFirstUseOnly()
    {
        FakeDesktop desktop;
        TForm1 f(desktop.sampling);
        std::unique_ptr<TForm2> about;
        std::unique_ptr<TSt> stats;
        int aboutMade = 0, statsMade = 0, monitorMade = 0;
        f.makeSecondaryWindowsOnFirstUse({
            [&] {
                ++aboutMade;
                return (about = std::make_unique<TForm2>(&f)).get();
            },
            [&] {
                ++statsMade;
                return (stats = std::make_unique<TSt>(&f)).get();
            },
            [&] {
                ++monitorMade;
                return nullptr;
            }, // a maker that fails: the command does nothing
        });
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(aboutMade + statsMade + monitorMade, 0);

        f.About->trigger();
        f.About->trigger();
        QCOMPARE(aboutMade, 1);
        QVERIFY(about->isVisible());
        whenModal([&](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        f.StatsClick();
        whenModal([&](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        f.StatsClick();
        QCOMPARE(statsMade, 1);
        f.inchCustomClick();
        QCOMPARE(monitorMade, 1);
        QVERIFY(!QApplication::activeModalWidget());
        about.reset();
        stats.reset();
    }

    // Work the first frame does not need waits for this signal: once, after the
    // first paint, or at once in a minimized run whose bar never paints.
    void theFirstFrameIsSignalledOnce_data()
    {
        QTest::addColumn<bool>("minimized");
        QTest::newRow("bar_shown") << false;
        QTest::newRow("minimized_run") << true;
    }
    void theFirstFrameIsSignalledOnce()
    {
        QFETCH(bool, minimized);
        if (minimized)
            SettingsDir::write(kilopix::test::settingsLines({{7, QStringLiteral("1")}}));
        FakeDesktop desktop;
        TForm1 f(desktop.sampling);
        int signalled = 0;
        connect(&f, &TForm1::firstFramePainted, this, [&] { ++signalled; });
        QCOMPARE(signalled, 0); // queued: whoever connects after construction hears it
        if (!minimized) {
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
        }
        QTRY_COMPARE(signalled, 1);
        f.update();
        QTest::qWait(50);
        QCOMPARE(signalled, 1);
        QCOMPARE(f.isVisible(), !minimized);
    }

    // A termination signal or the end of the session quits the program, which
    // closes the box as if OK were pressed: that is no confirmation.
    void quittingWhileTheBoxIsOpenLeavesTheNextRunNormal()
    {
        kilopix::ui::QtPlatform platform;
        kilopix::SteadyClock clock;
        kilopix::PointerSampling sampling(platform, clock);
        TForm1 f(sampling);
        bool seen = false;
        whenModal([&](QWidget* w) {
            seen = qobject_cast<QMessageBox*>(w) != nullptr;
            QEvent quit(QEvent::Quit); // what quitting sends the application
            QCoreApplication::sendEvent(qApp, &quit);
        });
        f.Minimalizovat1->trigger();
        QVERIFY(seen);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!f.state().minimizeNext);
        QVERIFY(!f.Minimalizovat1->isChecked());
        // Leave the quitting state, in which every later modal loop would end at once.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
};

QTEST_MAIN(TestMainWindowDialogs)
#include "test_main_window_dialogs.moc"
