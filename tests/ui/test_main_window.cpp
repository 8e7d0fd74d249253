// The main window against a fake cursor and screen: the widgets the presenter's
// calls land on, the menu tree, keys and mouse, the minimized run's taskbar entry,
// the readout under the system locale and the notice box.

#include "fake_platform.h"
#include "main_window.h"
#include "test_main_window_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using kilopix::test::FakeDesktop;
using kilopix::test::FakePlatform;
using kilopix::test::SettingsDir;
using kilopix::test::settingsLines;

class TestMainWindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SettingsDir> dir_;
    FakeDesktop desktop_;
    FakePlatform& platform_ = desktop_.platform;

    std::unique_ptr<TForm1> start(const QStringList& lines)
    {
        SettingsDir::write(lines);
        return std::make_unique<TForm1>(desktop_.sampling);
    }
    static QAction* action(TForm1& f, const char* name)
    {
        auto* a = f.findChild<QAction*>(QLatin1String(name));
        if (!a)
            qWarning("no action %s", name);
        return a;
    }
private slots:
    void init()
    {
        dir_ = std::make_unique<SettingsDir>();
        platform_ = FakePlatform{};
    }
    void cleanup() { dir_.reset(); }

    void firstRunShowsTheDesignedBar()
    {
        TForm1 f(desktop_.sampling);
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

    // The labels take the size of their text as the bar is first shown: after
    // its map, before its first paint (measuring text loads the fonts).
    void labelsAreSizedToTheirTextWhenTheBarIsShown()
    {
        auto f = start(settingsLines({{1, QStringLiteral("1234.5")}, {2, QStringLiteral("0")}}));
        f->show();
        QCOMPARE(f->Label1->size(), f->Label1->sizeHint());
        QCOMPARE(f->Label2->size(), f->Label2->sizeHint());
        QVERIFY(f->Label1->width() > f->Label2->width()); // "1234.5" against "px"
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    }

    void menuTreeInOrder()
    {
        TForm1 f(desktop_.sampling);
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
        QCOMPARE(f.Units->defaultAction(), action(f, "Centimetry"));
        QVERIFY(!f.Stats->isEnabled());
        QVERIFY(f.Konec->shortcut().isEmpty()); // shown only
        for (QAction* radio : {f.Fastest, f.sec5, action(f, "Pixely"), action(f, "Kilometry")})
            QVERIFY(radio->actionGroup() && radio->actionGroup()->isExclusive()); // drawn as a bullet
        for (QAction* monitor : {f.inch14, f.inch15, f.inch17, f.inchCustom})
            QVERIFY(!monitor->isCheckable());
    }

    // Each item reaches its command, and the command's mark lands on that item:
    // the item starts checked, so the click's own toggle would leave it unchecked.
    void itemMarksItself_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("unitLabel");
        // clang-format off
        QTest::newRow("Pixely") << QStringLiteral("Pixely") << QStringLiteral("px");
        QTest::newRow("Centimetry") << QStringLiteral("Centimetry") << QStringLiteral("cm");
        QTest::newRow("Metry") << QStringLiteral("Metry") << QStringLiteral("m");
        QTest::newRow("Kilometry") << QStringLiteral("Kilometry") << QStringLiteral("km");
        // clang-format on
        for (const char* other : {"Fastest", "sec1", "sec2", "sec5", "Zaokrouhlit1", "AutoSave1"})
            // clang-format off
            QTest::newRow(other) << QString::fromLatin1(other) << QString();
        // clang-format on
    }
    void itemMarksItself()
    {
        QFETCH(QString, item);
        QFETCH(QString, unitLabel);
        auto f = start(settingsLines());
        QAction* a = action(*f, item.toLatin1().constData());
        a->setChecked(true);
        a->trigger();
        QVERIFY(a->isChecked());
        if (!unitLabel.isEmpty())
            QCOMPARE(f->Label2->text(), unitLabel);
    }

    void inchCustomNeverChecked()
    {
        auto f = start(settingsLines());
        f->inchCustom->trigger(); // no dialog attached: nothing opens
        QVERIFY(!f->inchCustom->isChecked());
    }

    // Qt's keys reach the bar's moves whatever the modifiers; the steps and the
    // saved position are the presenter's.
    void arrowKeysMoveTheWindow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QPoint>("moved");
        // clang-format off
        QTest::newRow("left") << int(Qt::Key_Left) << int(Qt::NoModifier) << QPoint(297, 200);
        QTest::newRow("right with shift") << int(Qt::Key_Right) << int(Qt::ShiftModifier) << QPoint(303, 200);
        QTest::newRow("up with ctrl") << int(Qt::Key_Up) << int(Qt::ControlModifier) << QPoint(300, 197);
        QTest::newRow("down with alt") << int(Qt::Key_Down) << int(Qt::AltModifier) << QPoint(300, 203);
        // clang-format on
    }
    void arrowKeysMoveTheWindow()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QPoint, moved);
        auto f = start(settingsLines({{5, QStringLiteral("300")}, {6, QStringLiteral("200")}}));
        QCOMPARE(f->pos(), QPoint(300, 200));
        QTest::keyClick(f.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f->pos(), moved);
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
        KILOPIX_TRY_VERIFY(f->PopupMenu1->isVisible());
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

    void minimizedRunShowsReadoutInTitle()
    {
        platform_.cursor = {0, 0};
        auto f = start(settingsLines({{1, QStringLiteral("1234.5")},
                                      {2, QStringLiteral("0")},
                                      {3, QStringLiteral("1")},
                                      {7, QStringLiteral("1")}}));
        QVERIFY(f->state().minimizedRun);
        QVERIFY(f->state().minimizeNext);
        QWidget* entry = f->taskbarEntry();
        QVERIFY(entry);
        QVERIFY(entry->isMinimized());
        const QString loaded = f->Label1->text();
        f->show(); // as the event loop does; the first display tick hides it again
        KILOPIX_TRY_VERIFY(!f->isVisible());
        KILOPIX_TRY_COMPARE(entry->windowTitle(), QStringLiteral("1234"));
        QCOMPARE(f->applicationTitle(), QStringLiteral("1234"));
        platform_.cursor = {30, 40};
        KILOPIX_TRY_COMPARE(entry->windowTitle(), QStringLiteral("1284"));
        QCOMPARE(f->Label1->text(), loaded);
        f.reset();
        QCOMPARE(SettingsDir::read().at(6), QStringLiteral("1"));
    }

    // The S key with a modifier still reaches the presenter as S.
    void sKeyInMinimizedRunTurnsNextMinimizeOff()
    {
        auto f = start(settingsLines({{7, QStringLiteral("1")}}));
        QTest::keyClick(f.get(), Qt::Key_S, Qt::ShiftModifier);
        QVERIFY(!f->state().minimizeNext);
        f.reset();
        QCOMPARE(SettingsDir::read().at(6), QStringLiteral("0"));
    }

    // A failed save is told in a box that never blocks: shown, not run modally,
    // with a warning icon, and gone once closed.
    void failedSaveShowsANonModalNotice()
    {
        auto f = start(settingsLines({{9, QStringLiteral("1")}}));
        QVERIFY(QFile::remove(QStringLiteral("pixtrack.ini")));
        QVERIFY(QDir().mkdir(QStringLiteral("pixtrack.ini"))); // the name is taken by a folder
        f->Timer3Timer();
        auto* box = f->findChild<QMessageBox*>(QStringLiteral("noticeBox"));
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(box->windowTitle(), QStringLiteral("Kilopix"));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QVERIFY(box->text().startsWith(QStringLiteral("Soubor pixtrack.ini se nepodařilo uložit (")));
        QPointer<QMessageBox> gone = box;
        box->close();
        KILOPIX_TRY_VERIFY(!gone);
        f.reset(); // the exit save fails with a message on stderr, nothing else
    }

    // A notice never covers the bar, wherever the bar stands (below it, or above it
    // at the bottom of the screen), and also when it comes before the bar is shown,
    // as a notice of the start does.
    void aNoticeNeverCoversTheBar_data()
    {
        QTest::addColumn<QString>("top");
        QTest::addColumn<bool>("barShownFirst");
        const QString bottom = QString::number(QGuiApplication::primaryScreen()->geometry().bottom() - 20);
        QTest::newRow("bar_at_200") << QStringLiteral("200") << true;
        QTest::newRow("bar_at_the_bottom") << bottom << true;
        QTest::newRow("notice_of_the_start") << QStringLiteral("200") << false;
        QTest::newRow("notice_of_the_start_at_the_bottom") << bottom << false;
    }
    void aNoticeNeverCoversTheBar()
    {
        QFETCH(QString, top);
        QFETCH(bool, barShownFirst);
        auto f = start(settingsLines({{6, top}}));
        if (barShownFirst)
            f->show();
        f->notify({kilopix::Notice::LockUnavailable, "Zámek", "lock\n"});
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        auto* box = f->findChild<QMessageBox*>(QStringLiteral("noticeBox"));
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QVERIFY2(!box->frameGeometry().intersects(f->frameGeometry()),
                 qPrintable(QStringLiteral("box %1,%2 %3x%4 over the bar at %5,%6")
                                .arg(box->frameGeometry().x())
                                .arg(box->frameGeometry().y())
                                .arg(box->frameGeometry().width())
                                .arg(box->frameGeometry().height())
                                .arg(f->frameGeometry().x())
                                .arg(f->frameGeometry().y())));
        box->close();
    }

    // A box with an offer: never modal, plain text, its button runs the offer once
    // and "Zavřít" runs nothing.
    void offerBoxRunsItsOfferOnlyOnItsButton()
    {
        struct Row {
            const char* button;
            int runs;
        };
        for (const Row row : {Row{"Zapnout", 1}, Row{"Zavřít", 0}}) {
            auto f = start(settingsLines({}));
            int runs = 0;
            desktop_.sampling.report(
                {kilopix::Notice::GnomeExtensionOff, "<b>vypnuté</b>", "off\n", "Zapnout", [&] { ++runs; }});
            auto* box = f->findChild<QMessageBox*>(QStringLiteral("offerBox"));
            QVERIFY(box);
            QVERIFY(box->isVisible());
            QVERIFY(!QApplication::activeModalWidget());
            QCOMPARE(box->textFormat(), Qt::PlainText);
            QAbstractButton* press = nullptr;
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QString::fromUtf8(row.button))
                    press = b;
            QVERIFY2(press, row.button);
            QPointer<QMessageBox> gone = box;
            press->click();
            KILOPIX_TRY_VERIFY(!gone);
            QCOMPARE(runs, row.runs);
        }
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
