// The application shell: the title, the error box of an exception that escapes an
// event handler, and the termination signals handed into the event loop.

#include "application.h"
#include "main_window.h"
#include "qt_try.h"
#include "signal_pipe.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <stdexcept>

class TestMainWindowShell : public QObject {
    Q_OBJECT

private:
    static QList<QMessageBox*> errorBoxes()
    {
        QList<QMessageBox*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w);
                b && b->isVisible() && b->objectName() == QLatin1String("exceptionBox"))
                out << b;
        return out;
    }

private slots:
    void applicationTitle_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        // clang-format off
        QTest::newRow("lower case name stays") << "/usr/bin/kilopix" << "kilopix";
        QTest::newRow("upper case with extension") << "C:/Programy/KILOPIX.EXE" << "Kilopix";
        QTest::newRow("cut at the first full stop") << "/opt/Pix.Track.bin" << "Pix";
        QTest::newRow("dot first leaves nothing") << "/tmp/.hidden" << "";
        QTest::newRow("non-ASCII letters") << "/x/ŽLUŤOUČKÝ" << "Žluťoučký";
        QTest::newRow("one letter") << "/x/K" << "K";
        // clang-format on
    }
    void applicationTitle()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(kilopix::ui::defaultApplicationTitle(path), title);
    }

    void exceptionInHandlerIsReportedAndLoopGoesOn()
    {
        auto* app = static_cast<kilopix::app::Application*>(qApp);
        app->setTitleSource([] { return QStringLiteral("1234"); });
        QString text, caption;
        QMessageBox::Icon icon{};
        int boxesSeen = 0;

        QTimer thrower;
        thrower.setSingleShot(true);
        connect(&thrower, &QTimer::timeout, this, [] { throw std::runtime_error("Chyba v obsluze."); });
        // Another handler that throws on every tick while the box is open: still one box.
        QTimer again;
        again.setInterval(1);
        connect(&again, &QTimer::timeout, this, [] { throw std::logic_error("Znovu"); });

        QTimer watcher;
        watcher.setInterval(20);
        connect(&watcher, &QTimer::timeout, this, [&] {
            const auto boxes = errorBoxes();
            if (boxes.isEmpty())
                return;
            watcher.stop();
            again.start();
            QTest::qWait(50);
            boxesSeen = int(errorBoxes().size());
            again.stop();
            text = boxes[0]->text();
            caption = boxes[0]->windowTitle();
            icon = boxes[0]->icon();
            boxes[0]->button(QMessageBox::Ok)->click();
        });
        watcher.start();
        thrower.start();
        KILOPIX_TRY_VERIFY(!watcher.isActive());
        KILOPIX_TRY_VERIFY(errorBoxes().isEmpty());
        QVERIFY(!again.isActive());
        QCOMPARE(boxesSeen, 1);
        QCOMPARE(text, QStringLiteral("Chyba v obsluze.."));
        QCOMPARE(caption, QStringLiteral("1234"));
        QCOMPARE(icon, QMessageBox::Critical);

        bool ranAfter = false;
        QTimer::singleShot(0, this, [&] { ranAfter = true; });
        KILOPIX_TRY_VERIFY(ranAfter);
        app->setTitleSource({});
    }

    void terminationSignalReachesTheLoop_data()
    {
        QTest::addColumn<int>("sig");
#ifdef Q_OS_UNIX
        // clang-format off
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        // clang-format on
#else
        QTest::newRow("no POSIX signals") << 0;
#endif
    }
    void terminationSignalReachesTheLoop()
    {
#ifndef Q_OS_UNIX
        QSKIP("Windows ends a program through its windows, not with signals");
#endif
        QFETCH(int, sig);
        static kilopix::app::SignalPipe pipe; // one per process, like the program's
        QSignalSpy spy(&pipe, &kilopix::app::SignalPipe::terminationRequested);
        QCOMPARE(std::raise(sig), 0);
        KILOPIX_TRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), sig);
    }
};

int main(int argc, char** argv)
{
    kilopix::app::Application app(argc, argv);
    TestMainWindowShell t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_main_window_shell.moc"
