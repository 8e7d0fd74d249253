// The monitor calibration dialog: what OK, Cancel, Enter and Esc do to the
// calibration, how the value is shown and parsed, and the live coordinates.

#include "monitor_dialog.h"

#include "fake_meter.h"
#include "fake_platform.h"
#include "main_window.h"
#include "test_main_window_support.h"
#include "kilopix/meter_state.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <clocale>
#include <limits>
#include <string>

class TestMonitorDialog : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void frameAndControls_data();
    void frameAndControls();

    void formShowWritesCalibration_data();
    void formShowWritesCalibration();
    void okUnchangedKeepsCalibration_data();
    void okUnchangedKeepsCalibration();
    void okStoresParsedValue_data();
    void okStoresParsedValue();
    void okRefusesUnusableValue_data();
    void okRefusesUnusableValue();
    void okWithEmptyFieldDoesNothing();
    void hintGoesAwayOnEdit();
    void cancelAndCloseKeepCalibration_data();
    void cancelAndCloseKeepCalibration();
    void enterAndEscAreInert_data();
    void enterAndEscAreInert();
    void execIsModalAndReturnsOnOk();
    void coordinatesFollowCursor();
    void coordinatesFollowOnlyWhileShown();
    void menuOpensDialogOnLiveCursor();

private:
    void setLocale(const char* name);
    kilopix::test::FakeMeter meter;
    kilopix::MeterState& state = meter.measured;
};

void TestMonitorDialog::setLocale(const char* name)
{
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
#ifdef _WIN32
    // The C runtime of Windows names its locales by language and country.
    const std::string crt = std::string(name) == "cs_CZ"   ? "Czech"
                            : std::string(name) == "en_US" ? "English_United States"
                                                           : name;
    QVERIFY(std::setlocale(LC_ALL, crt.c_str()));
#else
    std::setlocale(LC_ALL, std::string(name).append(".UTF-8").c_str());
#endif
}

void TestMonitorDialog::init()
{
    state = kilopix::MeterState{};
    setLocale("en_US");
}

void TestMonitorDialog::cleanup()
{
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, "C");
}

void TestMonitorDialog::frameAndControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry"); // an empty size: sized to its text
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("question") << "Label1" << QRect(8, 8, 0, 0)
        << QStringLiteral("Kolik pixelů je na Vašem monitoru 1 cm v rozlišení 800x600 ?");
    QTest::newRow("value_field") << "Edit1" << QRect(8, 24, 169, 21) << QString();
    QTest::newRow("ok_button") << "Button1" << QRect(264, 24, 49, 17) << "OK";
    QTest::newRow("coordinates") << "Label2" << QRect(8, 48, 0, 0) << QString();
    QTest::newRow("cancel_button") << "Button2" << QRect(264, 48, 49, 17) << "Cancel";
    // clang-format on
}

void TestMonitorDialog::frameAndControls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    TCustomMonitor dlg(meter);
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Jiný monitor"));
    QCOMPARE(dlg.size(), QSize(319, 69));
    QCOMPARE(dlg.minimumSize(), dlg.maximumSize());
    QVERIFY(!(dlg.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    auto* w = dlg.findChild<QWidget*>(name);
    QVERIFY(w);
    QCOMPARE(w->pos(), geometry.topLeft());
    if (!geometry.isEmpty())
        QCOMPARE(w->size(), geometry.size());
    // Whatever the font, nothing sticks out of the client area or is cut off.
    QVERIFY(dlg.rect().contains(w->geometry()));
    QVERIFY(w->width() >= w->sizeHint().width() || !geometry.isEmpty());
    if (auto* label = qobject_cast<QLabel*>(w); label && !text.isEmpty())
        QCOMPARE(label->text(), text);
    if (auto* button = qobject_cast<QPushButton*>(w))
        QCOMPARE(button->text(), text);
}

void TestMonitorDialog::formShowWritesCalibration_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<float>("pixPerCm");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("default_25") << "en_US" << 25.0f << "25";
    QTest::newRow("preset_15_inch") << "en_US" << 28.0f << "28";
    QTest::newRow("fraction_full_stop_locale") << "en_US" << 27.5f << "27.5";
    QTest::newRow("fraction_czech_comma") << "cs_CZ" << 27.5f << "27,5";
    QTest::newRow("fraction_c_locale") << "C" << 27.5f << "27.5";
    // clang-format on
    // A float shown through double keeps the float's binary value: 15 digits.
    // clang-format off
    QTest::newRow("float_not_exact_in_binary") << "en_US" << 26.4f << "26.3999996185303";
    // clang-format on
}

void TestMonitorDialog::formShowWritesCalibration()
{
    QFETCH(QString, locale);
    QFETCH(float, pixPerCm);
    QFETCH(QString, shown);
    setLocale(locale.toLatin1().constData());
    state.pixPerCm = pixPerCm;
    TCustomMonitor dlg(meter);
    dlg.show();
    QCOMPARE(dlg.Edit1->text(), shown);
    QCOMPARE(dlg.Edit1->selectedText(), shown);
}

void TestMonitorDialog::okUnchangedKeepsCalibration_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<float>("pixPerCm");
    // clang-format off
    QTest::newRow("czech_fraction") << "cs_CZ" << 28.5f;
    QTest::newRow("czech_float_not_exact_in_binary") << "cs_CZ" << 26.4f;
    // clang-format on
    // The smallest value the settings file keeps with its six decimals (0.000001).
    // clang-format off
    QTest::newRow("czech_smallest_savable") << "cs_CZ" << 1e-6f;
    // clang-format on
    // Shown with 15 digits it reads a little above the largest float, and narrows back to it.
    // clang-format off
    QTest::newRow("czech_largest_float") << "cs_CZ" << std::numeric_limits<float>::max();
    QTest::newRow("c_locale_fraction") << "C" << 28.5f;
    QTest::newRow("c_locale_largest_float") << "C" << std::numeric_limits<float>::max();
    // clang-format on
}

// What the dialog shows comes back unchanged when OK is pressed.
void TestMonitorDialog::okUnchangedKeepsCalibration()
{
    QFETCH(QString, locale);
    QFETCH(float, pixPerCm);
    setLocale(locale.toLatin1().constData());
    state.pixPerCm = pixPerCm;
    TCustomMonitor dlg(meter);
    dlg.show();
    QTest::mouseClick(dlg.Button1, Qt::LeftButton);
    QVERIFY2(!dlg.isVisible(), qPrintable(dlg.Edit1->text()));
    QCOMPARE(state.pixPerCm, pixPerCm);
}

void TestMonitorDialog::okStoresParsedValue_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("stored");
    // clang-format off
    QTest::newRow("whole_number") << "en_US" << "31" << 31.0f;
    QTest::newRow("leading_blank_trailing_unit") << "en_US" << " 26.4cm" << 26.4f;
    QTest::newRow("leading_tab_newline") << "en_US" << "\t\n28" << 28.0f;
    QTest::newRow("explicit_plus_sign") << "en_US" << "+30" << 30.0f;
    QTest::newRow("exponent") << "en_US" << "2.75e1" << 27.5f;
    QTest::newRow("comma_stops_parsing") << "en_US" << "27,5" << 27.0f;
    QTest::newRow("c_locale_comma_stops") << "C" << "27,5" << 27.0f;
    QTest::newRow("czech_locale_full_stop") << "cs_CZ" << "27.5" << 27.5f;
    // clang-format on
    // The locale's separator is a decimal point as well as the full stop.
    // clang-format off
    QTest::newRow("czech_locale_comma") << "cs_CZ" << "27,5" << 27.5f;
    QTest::newRow("czech_comma_then_full_stop") << "cs_CZ" << "27,5.25" << 27.5f;
    QTest::newRow("czech_full_stop_then_comma") << "cs_CZ" << "27.5,25" << 27.5f;
    QTest::newRow("czech_comma_after_exponent") << "cs_CZ" << "2e1,5" << 20.0f;
    QTest::newRow("czech_leading_comma") << "cs_CZ" << " ,5e2" << 50.0f;
    QTest::newRow("czech_second_comma_stops") << "cs_CZ" << "27,5,25" << 27.5f;
    QTest::newRow("thousands_of_digits") << "en_US"
        << QStringLiteral("1") + QString(5000, QLatin1Char('0')) + QStringLiteral("e-4999") << 10.0f;
    QTest::newRow("beyond_default_line_edit_limit") << "en_US"
        << QStringLiteral("2") + QString(40000, QLatin1Char('0')) + QStringLiteral("e-39999") << 20.0f;
    QTest::newRow("largest_float") << "en_US" << "3.4028234e38" << 3.4028234e38f;
    // clang-format on
}

void TestMonitorDialog::okStoresParsedValue()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(float, stored);
    setLocale(locale.toLatin1().constData());
    if (locale == QLatin1String("cs_CZ")) // the C library's own separator must be a comma too
        QCOMPARE(*std::localeconv()->decimal_point, ',');
    state.distance = 12.5;
    TCustomMonitor dlg(meter);
    dlg.show();
    dlg.Edit1->setText(text);
    QCOMPARE(dlg.Edit1->text(), text); // nothing cut off
    QTest::mouseClick(dlg.Button1, Qt::LeftButton);
    QCOMPARE(state.pixPerCm, stored);
    QCOMPARE(state.distance, 12.5); // the total is never rescaled
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

void TestMonitorDialog::okRefusesUnusableValue_data()
{
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("letters_only") << "abc";
    QTest::newRow("blanks_only") << "   ";
    QTest::newRow("zero") << "0";
    QTest::newRow("negative_zero") << "-0";
    QTest::newRow("negative") << "-5";
    QTest::newRow("two_signs") << "+-5";
    QTest::newRow("hex_prefix_without_digits") << "0x";
    // Hexadecimal text is no decimal number: only the 0 in front of the x is read.
    QTest::newRow("hexadecimal") << "0x1A";
    QTest::newRow("hexadecimal_upper_case_with_sign") << " +0X1A";
    QTest::newRow("hex_fraction_exponent") << "0x1.bp4";
    QTest::newRow("czech_hex_fraction_comma") << "0x1,bp4";
    QTest::newRow("beyond_double_range") << "1e400";
    QTest::newRow("beyond_float_range") << "3.5e38";
    QTest::newRow("below_double_range") << "1e-400";
    QTest::newRow("narrows_to_float_zero") << "1e-50";
    QTest::newRow("infinity_word") << "inf";
    QTest::newRow("nan_word") << "nan";
    // clang-format on
}

void TestMonitorDialog::okRefusesUnusableValue()
{
    QFETCH(QString, text);
    state.pixPerCm = 28.0f;
    TCustomMonitor dlg(meter);
    dlg.show();
    QVERIFY(!dlg.Hint->isVisible());
    dlg.Edit1->setText(text);
    QTest::mouseClick(dlg.Button1, Qt::LeftButton);
    QCOMPARE(state.pixPerCm, 28.0f);
    QVERIFY(dlg.isVisible());
    QVERIFY(dlg.Hint->isVisible());
    QCOMPARE(dlg.Edit1->text(), text);
    QCOMPARE(dlg.Edit1->selectedText(), text);
}

void TestMonitorDialog::okWithEmptyFieldDoesNothing()
{
    TCustomMonitor dlg(meter);
    dlg.show();
    dlg.Edit1->clear();
    QTest::mouseClick(dlg.Button1, Qt::LeftButton);
    QCOMPARE(state.pixPerCm, 25.0f);
    QVERIFY(dlg.isVisible());
    QVERIFY(!dlg.Hint->isVisible());
}

void TestMonitorDialog::hintGoesAwayOnEdit()
{
    TCustomMonitor dlg(meter);
    dlg.show();
    dlg.Edit1->setText(QStringLiteral("0"));
    dlg.Button1->click();
    QVERIFY(dlg.Hint->isVisible());
    QTest::keyClicks(dlg.Edit1, QStringLiteral("30"));
    QVERIFY(!dlg.Hint->isVisible());
    dlg.Button1->click();
    QCOMPARE(state.pixPerCm, 30.0f);
    // A refused value last time leaves no hint on the next showing.
    dlg.show();
    dlg.Edit1->setText(QStringLiteral("x"));
    dlg.Button1->click();
    dlg.hide();
    dlg.show();
    QVERIFY(!dlg.Hint->isVisible());
    QCOMPARE(dlg.Edit1->text(), QStringLiteral("30"));
}

void TestMonitorDialog::cancelAndCloseKeepCalibration_data()
{
    QTest::addColumn<bool>("byCloseButton");
    // clang-format off
    QTest::newRow("cancel_button") << false;
    QTest::newRow("window_close_button") << true;
    // clang-format on
}

void TestMonitorDialog::cancelAndCloseKeepCalibration()
{
    QFETCH(bool, byCloseButton);
    TCustomMonitor dlg(meter);
    dlg.show();
    dlg.Edit1->setText(QStringLiteral("31"));
    if (byCloseButton)
        dlg.close();
    else
        QTest::mouseClick(dlg.Button2, Qt::LeftButton);
    QCOMPARE(state.pixPerCm, 25.0f);
    QVERIFY(!dlg.isVisible());
}

void TestMonitorDialog::enterAndEscAreInert_data()
{
    QTest::addColumn<int>("key");
    // clang-format off
    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("keypad_enter") << int(Qt::Key_Enter);
    QTest::newRow("escape") << int(Qt::Key_Escape);
    // clang-format on
}

void TestMonitorDialog::enterAndEscAreInert()
{
    QFETCH(int, key);
    TCustomMonitor dlg(meter);
    dlg.show();
    QVERIFY(!dlg.Button1->isDefault() && !dlg.Button1->autoDefault());
    QVERIFY(!dlg.Button2->isDefault() && !dlg.Button2->autoDefault());
    dlg.Edit1->setText(QStringLiteral("31"));
    QTest::keyClick(dlg.Edit1, Qt::Key(key));
    QTest::keyClick(&dlg, Qt::Key(key));
    QVERIFY(dlg.isVisible());
    QCOMPARE(state.pixPerCm, 25.0f);
}

void TestMonitorDialog::execIsModalAndReturnsOnOk()
{
    TCustomMonitor dlg(meter);
    QWidget other;
    other.show();
    bool modalWhileOpen = false;
    QTimer::singleShot(0, &dlg, [&] {
        modalWhileOpen =
            QApplication::activeModalWidget() == &dlg && dlg.windowModality() == Qt::ApplicationModal;
        dlg.Edit1->setText(QStringLiteral("31"));
        dlg.Button1->click();
    });
    const int result = dlg.exec();
    QVERIFY(modalWhileOpen);
    QCOMPARE(result, int(QDialog::Accepted));
    KILOPIX_TRY_VERIFY(!dlg.isVisible());
    QCOMPARE(state.pixPerCm, 31.0f);
}

void TestMonitorDialog::coordinatesFollowCursor()
{
    state.lastPos = {412, 300};
    TCustomMonitor dlg(meter);
    dlg.show();
    QCOMPARE(dlg.Label2->text(), QStringLiteral("x: 412 y: 300"));
    meter.sample({-1280, 0}); // a screen left of the primary one
    KILOPIX_TRY_COMPARE(dlg.Label2->text(), QStringLiteral("x: -1280 y: 0"));
    meter.sample({7, 1079});
    KILOPIX_TRY_COMPARE(dlg.Label2->text(), QStringLiteral("x: 7 y: 1079"));
}

// The sampler tells the dialog of each position while it is shown, and only then.
void TestMonitorDialog::coordinatesFollowOnlyWhileShown()
{
    TCustomMonitor dlg(meter);
    QVERIFY(!dlg.followsPointer());
    QVERIFY(!meter.watcher);
    dlg.show();
    QVERIFY(dlg.followsPointer());
    QVERIFY(meter.watcher);
    dlg.hide();
    QVERIFY(!dlg.followsPointer());
    QVERIFY(!meter.watcher);
    // What moved while it was hidden is there at once on the next showing.
    meter.sample({55, 66});
    QCOMPARE(dlg.Label2->text(), QStringLiteral("x: 0 y: 0")); // left as it was
    dlg.show();
    QCOMPARE(dlg.Label2->text(), QStringLiteral("x: 55 y: 66"));
}

// From the menu of the real main window: the coordinates follow the (fake) cursor
// while the dialog is open, and OK calibrates the main window's state.
void TestMonitorDialog::menuOpensDialogOnLiveCursor()
{
    kilopix::test::SettingsDir dir;
    kilopix::test::FakeDesktop desktop;
    desktop.platform.cursor = {10, 10};
    TForm1 form(desktop.sampling);
    TCustomMonitor dlg(form.meter());
    form.setSecondaryWindows(nullptr, nullptr, &dlg);
    bool followed = false;
    QTimer::singleShot(0, &dlg, [&] {
        // A failed check returns from here: the dialog still closes, so the failure
        // is reported instead of the modal loop waiting for ever.
        struct CloseAfter {
            TCustomMonitor& d;
            ~CloseAfter()
            {
                if (d.isVisible())
                    d.reject();
            }
        } closeAfter{dlg};
        KILOPIX_TRY_VERIFY(dlg.isVisible());
        desktop.platform.cursor = {412, 300};
        KILOPIX_TRY_COMPARE(dlg.Label2->text(), QStringLiteral("x: 412 y: 300"));
        desktop.platform.cursor = {0, 767};
        KILOPIX_TRY_COMPARE(dlg.Label2->text(), QStringLiteral("x: 0 y: 767"));
        followed = true;
        dlg.Edit1->setText(QStringLiteral("27.5"));
        dlg.Button1->click();
    });
    auto* action = form.findChild<QAction*>(QStringLiteral("inchCustom"));
    QVERIFY(action);
    action->trigger();
    QVERIFY(followed);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(form.state().pixPerCm, 27.5f);
}

QTEST_MAIN(TestMonitorDialog)
#include "test_monitor_dialog.moc"
