// The About window and the program icon.

#include "about_window.h"
#include "app_icon.h"
#include "fake_platform.h"
#include "main_window.h"
#include "test_main_window_support.h"

#include "kilopix/config.h"

#include <QAction>
#include <QLabel>
#include <QtTest>

class TestAboutWindow : public QObject {
    Q_OBJECT

private slots:
    void iconHasEveryWindowSize();
    void iconLoadsNoImagePlugin();
    void iconIsDecodedOnce();
    void showsWithoutBlockingAndRaisesOnSecondCommand();
    void closeHidesAndShowsAgain();
    void labels_data();
    void labels();
};

void TestAboutWindow::iconHasEveryWindowSize()
{
    const QIcon icon = kilopix::ui::applicationIcon();
    QVERIFY(!icon.isNull());
    QList<QSize> expected;
    for (int size : kilopix::config::windowIconSizes)
        expected.append(QSize(size, size));
    QCOMPARE(icon.availableSizes(), expected);
    for (const QSize& size : expected)
        QCOMPARE(icon.pixmap(size).size(), size); // decoded, not an empty stand-in
}

// Each image plugin loaded costs memory for as long as the program runs; the
// icon's files are PNG, which Qt reads itself.
void TestAboutWindow::iconLoadsNoImagePlugin()
{
#if defined(Q_OS_LINUX)
    (void)kilopix::ui::applicationIcon();
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    for (const QByteArray& line : maps.readAll().split('\n'))
        QVERIFY2(!line.contains("/imageformats/"), line.constData());
#else
    QSKIP("reads the process's mappings on Linux");
#endif
}

// Every window shares the one icon: its files are read once, not for each window.
void TestAboutWindow::iconIsDecodedOnce()
{
    const QIcon first = kilopix::ui::applicationIcon();
    const QIcon second = kilopix::ui::applicationIcon();
    QCOMPARE(second.cacheKey(), first.cacheKey());
}

void TestAboutWindow::showsWithoutBlockingAndRaisesOnSecondCommand()
{
    kilopix::test::SettingsDir dir;
    kilopix::test::FakeDesktop desktop;
    TForm1 mainWindow(desktop.sampling);
    mainWindow.show();
    TForm2 form;
    mainWindow.setSecondaryWindows(&form, nullptr, nullptr);
    auto* about = mainWindow.findChild<QAction*>(QStringLiteral("About"));
    QVERIFY(about);

    about->trigger(); // returns at once: nothing modal
    QVERIFY(form.isVisible());
    QVERIFY(form.isWindow());
    QCOMPARE(form.windowModality(), Qt::NonModal);
    QVERIFY(!QApplication::activeModalWidget());

    mainWindow.activateWindow();
    KILOPIX_TRY_COMPARE(QApplication::activeWindow(), &mainWindow);
    about->trigger();
    KILOPIX_TRY_COMPARE(QApplication::activeWindow(), &form);
}

void TestAboutWindow::closeHidesAndShowsAgain()
{
    QPointer<TForm2> form = new TForm2;
    form->show();
    QVERIFY(form->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(form);
    QVERIFY(!form->isVisible());
    form->show();
    QVERIFY(form->isVisible());
    delete form;
}

void TestAboutWindow::labels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    // clang-format off
    QTest::newRow("name_yellow") << "Label1" << "Kilopix" << QColor(Qt::yellow) << 23 << false;
    QTest::newRow("version_fuchsia") << "Label2" << "Verze 1.2" << QColor(Qt::magenta) << 11 << false;
    QTest::newRow("credit_red_bold") << "Label3" << QString() << QColor(Qt::red) << 11 << true;
    QTest::newRow("contact_red_bold") << "Label5" << QString() << QColor(Qt::red) << 11 << true;
    QTest::newRow("terms_aqua") << "Label4" << QStringLiteral("Licence MIT, vydáno 12/2026") << QColor(Qt::cyan)
                                << 11 << false;
    // clang-format on
}

void TestAboutWindow::labels()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    TForm2 form;
    QCOMPARE(form.windowTitle(), QStringLiteral("O programu"));
    QCOMPARE(form.size(), QSize(186, 138));
    QCOMPARE(form.palette().color(QPalette::Window), QColor(0, 128, 0));
    QVERIFY(!form.Image1->pixmap().isNull());
    auto* label = form.findChild<QLabel*>(name);
    QVERIFY(label);
    QVERIFY(form.rect().contains(label->geometry())); // nothing cut off at the edges
    if (!text.isNull())
        QCOMPARE(label->text(), text);
    else
        QVERIFY(!label->text().isEmpty());
    QCOMPARE(label->palette().color(QPalette::WindowText), colour);
    QCOMPARE(label->font().pixelSize(), pixelSize);
    QCOMPARE(label->font().bold(), bold);
}

QTEST_MAIN(TestAboutWindow)
#include "test_about_window.moc"
