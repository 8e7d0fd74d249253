// The readout label measures and paints its text as a plain QLabel does: the same
// size hints and the same pixels, for the texts the readout shows, after each
// change of text and of font.

#include "readout_label.h"

#include <QFontDatabase>
#include <QImage>
#include <QtTest>

namespace {

QFont readoutFont(int pixelSize, bool bold)
{
    QFont f;
    f.setFamilies(
        {QStringLiteral("MS Sans Serif"), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

void style(QLabel& label, const QFont& font)
{
    label.setFont(font);
    QPalette pal = label.palette();
    pal.setColor(QPalette::WindowText, Qt::yellow);
    pal.setColor(QPalette::Window, Qt::black);
    label.setPalette(pal);
    label.setAutoFillBackground(true);
}

QImage paint(QLabel& label)
{
    label.adjustSize();
    QImage img(label.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    label.render(&img);
    return img;
}

// A plain label and a readout label with the same font, showing `text`.
void compare(QLabel& plain, kilopix::ui::ReadoutLabel& readout, const QString& text)
{
    plain.setText(text);
    readout.setText(text);
    QCOMPARE(readout.sizeHint(), plain.sizeHint());
    QCOMPARE(readout.minimumSizeHint(), plain.minimumSizeHint());
    const QImage want = paint(plain);
    const QImage got = paint(readout);
    QCOMPARE(got.size(), want.size());
    QVERIFY2(got == want, qPrintable(QStringLiteral("pixels differ for \"%1\"").arg(text)));
}

} // namespace

class TestReadoutLabel : public QObject {
    Q_OBJECT

private slots:
    void sameAsPlainLabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::newRow("zero") << QStringLiteral("0") << 13 << false;
        QTest::newRow("one decimal, comma") << QStringLiteral("17,5") << 13 << false;
        QTest::newRow("one decimal, point") << QStringLiteral("17.5") << 13 << false;
        QTest::newRow("all digits") << QStringLiteral("1234567890") << 13 << false;
        QTest::newRow("digit groups with spaces") << QStringLiteral("1 234 567,89") << 13 << false;
        QTest::newRow("no-break space separator") << QStringLiteral("12\u00a0345,6") << 13 << false;
        QTest::newRow("longest total") << QStringLiteral("999999999999999,99") << 13 << false;
        QTest::newRow("negative") << QStringLiteral("-3,5") << 13 << false;
        QTest::newRow("letters with kerning pairs") << QStringLiteral("AVAWAY To") << 13 << false;
        QTest::newRow("characters of a fallback font") << QStringLiteral("12 \u2248 \u4e2d") << 13 << false;
        QTest::newRow("bold") << QStringLiteral("12,5") << 13 << true;
        QTest::newRow("large font") << QStringLiteral("98765,4") << 26 << false;
        QTest::newRow("empty") << QString() << 13 << false;
    }
    void sameAsPlainLabel()
    {
        QFETCH(QString, text);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QLabel plain;
        kilopix::ui::ReadoutLabel readout;
        style(plain, readoutFont(pixelSize, bold));
        style(readout, readoutFont(pixelSize, bold));
        compare(plain, readout, text);
    }

    // Each new text gets its own size and glyphs, also back to an earlier one.
    void followsEachChange()
    {
        QLabel plain;
        kilopix::ui::ReadoutLabel readout;
        style(plain, readoutFont(13, false));
        style(readout, readoutFont(13, false));
        for (const char* text : {"1", "11", "111,1", "1", "88888", "8"})
            compare(plain, readout, QString::fromLatin1(text));
    }

    void followsAChangeOfFont()
    {
        QLabel plain;
        kilopix::ui::ReadoutLabel readout;
        style(plain, readoutFont(13, false));
        style(readout, readoutFont(13, false));
        compare(plain, readout, QStringLiteral("4321,5"));
        style(plain, readoutFont(20, true));
        style(readout, readoutFont(20, true));
        compare(plain, readout, QStringLiteral("4321,5"));
    }

    // A readout of digits and separators is not shaped where the font allows it
    // (the system's sans-serif font has no kerning among digits); anything else is.
    void onlyReadoutTextsSkipShaping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fromTable");
        QTest::newRow("digits and a comma") << QStringLiteral("1234,56789") << true;
        QTest::newRow("digit groups") << QStringLiteral("-1 234\u00a0567.8") << true;
        QTest::newRow("a letter") << QStringLiteral("12a") << false;
        QTest::newRow("trailing space") << QStringLiteral("12 ") << false;
        QTest::newRow("narrow no-break space") << QStringLiteral("1\u202f234") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void onlyReadoutTextsSkipShaping()
    {
        QFETCH(QString, text);
        QFETCH(bool, fromTable);
        QLabel plain;
        kilopix::ui::ReadoutLabel readout;
        style(plain, readoutFont(13, false));
        style(readout, readoutFont(13, false));
        compare(plain, readout, text);
        QCOMPARE(readout.placedFromTable(), fromTable);
    }

    // What is not one plain left-aligned line is the plain label's own business.
    void otherTextsAsThePlainLabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        const int usual = Qt::AlignLeft | Qt::AlignVCenter;
        QTest::newRow("rich text") << QStringLiteral("<b>12</b>,5") << usual;
        QTest::newRow("tab") << QStringLiteral("12\t5") << usual;
        QTest::newRow("two lines") << QStringLiteral("12\n5") << usual;
        QTest::newRow("mnemonic") << QStringLiteral("&12") << usual;
        QTest::newRow("right-aligned") << QStringLiteral("12,5") << int(Qt::AlignRight | Qt::AlignVCenter);
        QTest::newRow("centred") << QStringLiteral("12,5") << int(Qt::AlignCenter);
    }
    void otherTextsAsThePlainLabel()
    {
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QLabel plain;
        kilopix::ui::ReadoutLabel readout;
        style(plain, readoutFont(13, false));
        style(readout, readoutFont(13, false));
        plain.setAlignment(Qt::Alignment(alignment));
        readout.setAlignment(Qt::Alignment(alignment));
        compare(plain, readout, text);
    }
};

QTEST_MAIN(TestReadoutLabel)
#include "test_readout_label.moc"
