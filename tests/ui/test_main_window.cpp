// The main window against a fake cursor and screen: menu commands, keys, mouse,
// the minimized run and the settings written at exit.

#include "fake_platform.h"
#include "main_window.h"
#include "test_main_window_support.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include <memory>

using kilopix::test::FakePlatform;
using kilopix::test::SettingsDir;
using kilopix::test::settingsLines;

class TestMainWindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SettingsDir> dir_;
    FakePlatform platform_;

    std::unique_ptr<TForm1> start(const QStringList& lines)
    {
        SettingsDir::write(lines);
        return std::make_unique<TForm1>(platform_);
    }
    static QAction* action(TForm1& f, const char* name)
    {
        auto* a = f.findChild<QAction*>(QLatin1String(name));
        if (!a)
            qWarning("no action %s", name);
        return a;
    }
    static QStringList checkedOf(TForm1& f, std::initializer_list<const char*> names)
    {
        QStringList out;
        for (const char* n : names)
            if (action(f, n)->isChecked())
                out << QLatin1String(n);
        return out;
    }

private slots:
    void init()
    {
        dir_ = std::make_unique<SettingsDir>();
        platform_ = FakePlatform{};
    }
    void cleanup() { dir_.reset(); }

    void firstRunWritesDefaultsAndShowsDesignState()
    {
        platform_.cursor = {412, 300};
        TForm1 f(platform_);
        QCOMPARE(SettingsDir::read(), settingsLines());
        QCOMPARE(f.state().lastPos, (kilopix::Point{412, 300}));
        QCOMPARE(f.state().screenWidth, 1024);
        QCOMPARE(f.Label2->text(), QStringLiteral("cm"));
        QCOMPARE(f.pos(), QPoint(200, 200));
        QCOMPARE(f.size(), QSize(181, 15));
        QVERIFY(f.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(f.Label1->pos(), QPoint(8, 0));
        QCOMPARE(f.Label2->pos(), QPoint(144, 0));
        QCOMPARE(f.Label1->font().pixelSize(), 13);
        QVERIFY(f.Label2->font().bold());
        QCOMPARE(f.Timer1->interval(), 1);
        QCOMPARE(f.Timer3->interval(), 360000);
        QVERIFY(!f.Zaokrouhlit1->isChecked());
    }

    void menuTreeInOrder()
    {
        TForm1 f(platform_);
        QStringList tree;
        std::function<void(QMenu*, int)> walk = [&](QMenu* m, int level) {
            for (QAction* a : m->actions()) {
                tree << QStringLiteral("%1 %2 %3").arg(level).arg(a->objectName(), a->text());
                if (a->menu())
                    walk(a->menu(), level + 1);
            }
        };
        walk(f.PopupMenu1, 1);
        const QStringList expected{
            QStringLiteral("1 Monitor Monitor"),
            QStringLiteral("2 inch14 14 \""),
            QStringLiteral("2 inch15 15 \""),
            QStringLiteral("2 inch17 17 \""),
            QStringLiteral("2 inchCustom Jiný..."),
            QStringLiteral("1 refresh Obnovování"),
            QStringLiteral("2 Fastest Co nejrychleji"),
            QStringLiteral("2 sec1 Každou 1s"),
            QStringLiteral("2 sec2 Každé 2s"),
            QStringLiteral("2 sec5 Každých 5s"),
            QStringLiteral("1 Units Jednotky"),
            QStringLiteral("2 Pixely Pixely"),
            QStringLiteral("2 Centimetry Centimetry"),
            QStringLiteral("2 Metry Metry"),
            QStringLiteral("2 Kilometry Kilometry"),
            QStringLiteral("2 Zaokrouhlit1 Zaokrouhlit"),
            QStringLiteral("1 Minimalizovat1 Minimalizovat"),
            QStringLiteral("1 AutoSave1 AutoSave"),
            QStringLiteral("1 Stats Statistiky..."),
            QStringLiteral("1 About O programu..."),
            QStringLiteral("1 Konec Konec\tCtrl+Q"),
        };
        QCOMPARE(tree, expected);
        QCOMPARE(f.refresh->defaultAction(), f.Fastest);
        QCOMPARE(f.Units->defaultAction(), f.Centimetry);
        QVERIFY(!f.Stats->isEnabled());
        QVERIFY(f.Konec->shortcut().isEmpty()); // shown only
        for (QAction* radio : {f.Fastest, f.sec5, f.Pixely, f.Kilometry})
            QVERIFY(radio->actionGroup() && radio->actionGroup()->isExclusive()); // drawn as a bullet
        for (QAction* monitor : {f.inch14, f.inch15, f.inch17, f.inchCustom})
            QVERIFY(!monitor->isCheckable());
    }

    void unitCommand_data()
    {
        QTest::addColumn<QString>("unitLine");
        QTest::addColumn<QString>("distanceLine");
        QTest::addColumn<QString>("item");
        QTest::addColumn<double>("distance");
        QTest::addColumn<QString>("label");
        // Screen 1024 wide, calibration 25: 32 pixels make a centimetre.
        QTest::newRow("cm to m divides by 100") << "1" << "250" << "Metry" << 2.5 << "m";
        QTest::newRow("unit in force keeps the total") << "1" << "250" << "Centimetry" << 250.0 << "cm";
        QTest::newRow("px to cm divides by the scale") << "0" << "2048" << "Centimetry" << 64.0 << "cm";
        QTest::newRow("cm to px multiplies by the scale") << "1" << "64" << "Pixely" << 2048.0 << "px";
        QTest::newRow("km to m multiplies by 1000") << "3" << "1" << "Metry" << 1000.0 << "m";
        QTest::newRow("m to km") << "2" << "1" << "Kilometry" << 0.001 << "km";
        QTest::newRow("unknown unit keeps the total") << "7" << "5" << "Kilometry" << 5.0 << "km";
    }
    void unitCommand()
    {
        QFETCH(QString, unitLine);
        QFETCH(QString, distanceLine);
        QFETCH(QString, item);
        QFETCH(double, distance);
        QFETCH(QString, label);
        auto f = start(settingsLines({{1, distanceLine}, {2, unitLine}, {4, QStringLiteral("2")}}));
        action(*f, item.toLatin1().constData())->trigger();
        QCOMPARE(f->state().distance, distance);
        QCOMPARE(checkedOf(*f, {"Pixely", "Centimetry", "Metry", "Kilometry"}), QStringList{item});
        QCOMPARE(f->Label2->text(), label);
        // A unit click leaves the other submenus' marks alone.
        QCOMPARE(checkedOf(*f, {"Fastest", "sec1", "sec2", "sec5"}), QStringList{QStringLiteral("sec2")});
    }

    void presetThenPixelsToCentimetres()
    {
        platform_.screenWidth = 800;
        auto f = start(settingsLines({{1, QStringLiteral("300")}, {2, QStringLiteral("0")}}));
        f->inch14->trigger();
        QCOMPARE(f->state().distance, 300.0); // a preset converts nothing
        QCOMPARE(f->state().pixPerCm, 30.0f);
        f->Centimetry->trigger();
        QCOMPARE(f->state().distance, 10.0);
    }

    void refreshCommand_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("interval");
        QTest::newRow("fastest is 1 ms") << "Fastest" << 0 << 1;
        QTest::newRow("1 s") << "sec1" << 1 << 1000;
        QTest::newRow("2 s") << "sec2" << 2 << 2000;
        QTest::newRow("5 s has code 5") << "sec5" << 5 << 5000;
    }
    void refreshCommand()
    {
        QFETCH(QString, item);
        QFETCH(int, code);
        QFETCH(int, interval);
        auto f = start(settingsLines({{2, QStringLiteral("2")}, {4, QStringLiteral("1")}}));
        action(*f, item.toLatin1().constData())->trigger();
        QCOMPARE(f->state().refreshCode, code);
        QCOMPARE(f->Timer2->interval(), interval);
        QCOMPARE(checkedOf(*f, {"Fastest", "sec1", "sec2", "sec5"}), QStringList{item});
        QCOMPARE(checkedOf(*f, {"Pixely", "Centimetry", "Metry", "Kilometry"}), QStringList{QStringLiteral("Metry")});
    }

    void unknownCodesFromFileKeepDesignState()
    {
        auto f = start(settingsLines({{2, QStringLiteral("7")}, {4, QStringLiteral("3")}}));
        QCOMPARE(f->Label2->text(), QStringLiteral("Label2"));
        QCOMPARE(checkedOf(*f, {"Pixely", "Centimetry", "Metry", "Kilometry"}), QStringList{QStringLiteral("Centimetry")});
        QCOMPARE(checkedOf(*f, {"Fastest", "sec1", "sec2", "sec5"}), QStringList{QStringLiteral("Fastest")});
        QCOMPARE(f->Timer2->interval(), 1);
        f.reset();
        QCOMPARE(SettingsDir::read().at(1), QStringLiteral("7"));
        QCOMPARE(SettingsDir::read().at(3), QStringLiteral("3"));
    }

    void switches_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("line");
        QTest::newRow("rounding") << "Zaokrouhlit1" << 3;
        QTest::newRow("periodic save") << "AutoSave1" << 9;
    }
    void switches()
    {
        QFETCH(QString, item);
        QFETCH(int, line);
        auto f = start(settingsLines());
        QAction* a = action(*f, item.toLatin1().constData());
        QVERIFY(!a->isChecked());
        a->trigger();
        QVERIFY(a->isChecked());
        a->trigger();
        QVERIFY(!a->isChecked());
        a->trigger();
        f.reset();
        QCOMPARE(SettingsDir::read().at(line - 1), QStringLiteral("1"));
    }

    void minimizeAsksOnceThenUnchecksSilently()
    {
        auto f = start(settingsLines());
        bool checkedWhileOpen = true;
        platform_.whileBoxOpen = [&] { checkedWhileOpen = f->Minimalizovat1->isChecked(); };
        f->Minimalizovat1->trigger();
        QCOMPARE(platform_.boxes.size(), size_t(1));
        QCOMPARE(platform_.boxes[0].first, std::string("pozor"));
        QCOMPARE(platform_.boxes[0].second, std::string("Projeví se při příštím spuštění programu"));
        QVERIFY(!checkedWhileOpen);
        QVERIFY(f->state().minimizeNext);
        QVERIFY(f->Minimalizovat1->isChecked());
        f->Minimalizovat1->trigger();
        QCOMPARE(platform_.boxes.size(), size_t(1));
        QVERIFY(!f->state().minimizeNext);
        QVERIFY(!f->Minimalizovat1->isChecked());
    }

    void inchCustomNeverChecked()
    {
        auto f = start(settingsLines());
        f->inchCustom->trigger(); // no dialog attached: nothing opens
        QVERIFY(!f->inchCustom->isChecked());
    }

    void arrowKeysMoveAndExitSavesPosition_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QPoint>("moved");
        QTest::newRow("left five times") << int(Qt::Key_Left) << int(Qt::NoModifier) << QPoint(285, 200);
        QTest::newRow("right with shift") << int(Qt::Key_Right) << int(Qt::ShiftModifier) << QPoint(315, 200);
        QTest::newRow("up with ctrl") << int(Qt::Key_Up) << int(Qt::ControlModifier) << QPoint(300, 185);
        QTest::newRow("down with alt") << int(Qt::Key_Down) << int(Qt::AltModifier) << QPoint(300, 215);
        QTest::newRow("other key") << int(Qt::Key_A) << int(Qt::NoModifier) << QPoint(300, 200);
    }
    void arrowKeysMoveAndExitSavesPosition()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QPoint, moved);
        auto f = start(settingsLines({{5, QStringLiteral("300")}, {6, QStringLiteral("200")},
                                      {9, QStringLiteral("1")}}));
        QCOMPARE(f->pos(), QPoint(300, 200));
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(f.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f->pos(), moved);
        // The periodic save keeps the position loaded at start-up.
        f->Timer3Timer();
        QCOMPARE(SettingsDir::read().mid(4, 2), (QStringList{QStringLiteral("300"), QStringLiteral("200")}));
        f.reset();
        QCOMPARE(SettingsDir::read().mid(4, 2), (QStringList{QString::number(moved.x()), QString::number(moved.y())}));
    }

    void maintenanceTickTakesScreenWidth()
    {
        auto f = start(settingsLines({{2, QStringLiteral("1")}}));
        platform_.screenWidth = 800;
        f->Timer3Timer();
        QCOMPARE(f->state().screenWidth, 800);
    }

    void rightClickOnBackgroundOpensMenuAtLastSample()
    {
        platform_.cursor = {300, 200};
        auto f = start(settingsLines());
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QTest::mouseClick(f.get(), Qt::LeftButton, {}, QPoint(100, 7));
        QVERIFY(!f->PopupMenu1->isVisible());
        QTest::mouseClick(f->Label1, Qt::RightButton, {}, QPoint(2, 2));
        QTest::mouseClick(f->Label2, Qt::RightButton, {}, QPoint(2, 2));
        QVERIFY(!f->PopupMenu1->isVisible());
        // The click's own coordinates are not used, only the last sample.
        QTest::mouseClick(f.get(), Qt::RightButton, {}, QPoint(100, 7));
        QTRY_VERIFY(f->PopupMenu1->isVisible());
        QCOMPARE(f->PopupMenu1->pos(), QPoint(300, 200));
        f->PopupMenu1->close();
    }

    void sampledTotalReachesLabel()
    {
        platform_.cursor = {0, 0};
        auto f = start(settingsLines({{1, QStringLiteral("12.5")}, {2, QStringLiteral("0")}}));
        const QString sep = QLocale::system().decimalPoint();
        const QByteArray expectedSep = qgetenv("EXPECTED_DECIMAL_POINT");
        if (!expectedSep.isEmpty())
            QCOMPARE(sep, QString::fromUtf8(expectedSep));
        QCOMPARE(f->Label1->text(), QStringLiteral("12") + sep + QStringLiteral("5"));
        platform_.cursor = {3, 4};
        f->Timer1Timer();
        f->Timer2Timer();
        QCOMPARE(f->Label1->text(), QStringLiteral("17") + sep + QStringLiteral("5"));
        QCOMPARE(f->Label1->width(), f->Label1->sizeHint().width());
        f->Zaokrouhlit1->trigger();
        f->Timer2Timer();
        QCOMPARE(f->Label1->text(), QStringLiteral("17"));
        f.reset();
        QCOMPARE(SettingsDir::read().at(0), QStringLiteral("17.500000")); // full stop in any locale
    }

    // At the fastest refresh the display rests while the total stands still, and a
    // moving total is shown once the current frame is out, with its latest value.
    void fastestReadoutRestsAndFollowsOncePerFrame()
    {
        platform_.cursor = {0, 0};
        auto f = start(settingsLines({{2, QStringLiteral("0")}}));
        f->Timer2Timer();
        QCOMPARE(f->Label1->text(), QStringLiteral("0"));
        f->Timer2Timer();
        QVERIFY(!f->Timer2->isActive());
        QCOMPARE(f->Timer2->interval(), 1);

        platform_.cursor = {3, 4};
        f->Timer1Timer();
        platform_.cursor = {6, 8};
        f->Timer1Timer();
        QCOMPARE(f->Label1->text(), QStringLiteral("0")); // nothing drawn inside the tick
        QTRY_COMPARE(f->Label1->text(), QStringLiteral("10"));
        QTRY_VERIFY(!f->Timer2->isActive());
    }

    void minimizedRunShowsReadoutInTitle()
    {
        platform_.cursor = {0, 0};
        auto f = start(settingsLines({{1, QStringLiteral("1234.5")}, {2, QStringLiteral("0")},
                                      {3, QStringLiteral("1")}, {7, QStringLiteral("1")}}));
        QVERIFY(f->state().minimizedRun);
        QVERIFY(f->state().minimizeNext);
        QWidget* entry = f->taskbarEntry();
        QVERIFY(entry);
        QVERIFY(entry->isMinimized());
        const QString loaded = f->Label1->text();
        f->show(); // as the event loop does; the first display tick hides it again
        QTRY_VERIFY(!f->isVisible());
        QTRY_COMPARE(entry->windowTitle(), QStringLiteral("1234"));
        QCOMPARE(f->applicationTitle(), QStringLiteral("1234"));
        platform_.cursor = {30, 40};
        QTRY_COMPARE(entry->windowTitle(), QStringLiteral("1284"));
        QCOMPARE(f->Label1->text(), loaded);
        // Arrows do nothing here; S makes the next start a normal one.
        const QPoint before = f->pos();
        QTest::keyClick(f.get(), Qt::Key_Left);
        QCOMPARE(f->pos(), before);
        f.reset();
        QCOMPARE(SettingsDir::read().at(6), QStringLiteral("1"));
    }

    void sKeyInMinimizedRunTurnsNextMinimizeOff()
    {
        auto f = start(settingsLines({{7, QStringLiteral("1")}}));
        QTest::keyClick(f.get(), Qt::Key_S, Qt::ShiftModifier);
        QVERIFY(!f->state().minimizeNext);
        f.reset();
        QCOMPARE(SettingsDir::read().at(6), QStringLiteral("0"));
    }

    void sKeyInNormalRunChangesNothing()
    {
        auto f = start(settingsLines());
        f->Minimalizovat1->trigger();
        QTest::keyClick(f.get(), Qt::Key_S);
        QVERIFY(f->state().minimizeNext);
    }

    void unwritableDirectoryKeepsTheRunGoing()
    {
        auto f = start(settingsLines({{1, QStringLiteral("42")}}));
        QVERIFY(QFile::remove(QStringLiteral("pixtrack.ini")));
        QVERIFY(QDir().mkdir(QStringLiteral("pixtrack.ini"))); // the name is taken by a folder
        f->AutoSave1->trigger();
        f->Timer3Timer();
        QCOMPARE(f->state().distance, 42.0);
        f.reset(); // the exit save fails with a message on stderr, nothing else
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
