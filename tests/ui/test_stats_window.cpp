// The statistics window: the empty daily grid, pixel by pixel, and the window
// around it.

#include "stats_window.h"

#include <QLabel>
#include <QTabWidget>
#include <QtTest>

namespace {
constexpr int kW = 492;
constexpr int kH = 368;

bool isInk(const QImage& img, int x, int y) { return img.pixel(x, y) != qRgb(255, 255, 255); }

// Where the grid alone puts black at the design size.
bool onGrid(int x, int y)
{
    const bool column = x % 10 == 0 && x >= 10 && x <= 480 && y <= 343;
    const bool row = y % 7 == 0 && y >= 7 && y <= 343 && x <= 481;
    return column || row;
}

QImage designSizeGrid()
{
    QImage img(kW, kH, QImage::Format_RGB32);
    img.fill(Qt::white);
    kilopix::ui::drawDayGrid(img);
    return img;
}
} // namespace

class TestStatsWindow : public QObject {
    Q_OBJECT

private slots:
    void gridLines_data();
    void gridLines();
    void hourLabels_data();
    void hourLabels();
    void scaleLabels_data();
    void scaleLabels();
    void windowDrawsOnItsKeptBitmap();
    void tabsAndFrame();
};

void TestStatsWindow::gridLines_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("black");
    // clang-format off
    QTest::newRow("first_column_x10") << 10 << 100 << true;
    QTest::newRow("no_column_at_x0") << 0 << 100 << false;
    QTest::newRow("between_columns") << 15 << 100 << false;
    QTest::newRow("last_column_x480") << 480 << 200 << true;
    QTest::newRow("no_49th_column_x490") << 490 << 200 << false;
    QTest::newRow("column_reaches_y343") << 10 << 343 << true;
    QTest::newRow("column_ends_before_y344") << 10 << 344 << false;
    QTest::newRow("first_row_y7") << 5 << 7 << true;
    QTest::newRow("no_row_at_y0") << 5 << 0 << false;
    QTest::newRow("last_row_y343") << 5 << 343 << true;
    QTest::newRow("no_50th_row_y350") << 15 << 350 << false;
    QTest::newRow("row_reaches_x481") << 481 << 28 << true;
    QTest::newRow("row_ends_before_x482") << 482 << 28 << false;
    // clang-format on
}

void TestStatsWindow::gridLines()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, black);
    const QImage img = designSizeGrid();
    QCOMPARE(isInk(img, x, y), black);
    if (black)
        QCOMPARE(img.pixel(x, y), qRgb(0, 0, 0));
}

void TestStatsWindow::hourLabels_data()
{
    QTest::addColumn<int>("left");
    for (int i = 0; i <= 23; ++i)
        QTest::addRow("hour_%d_at_x%d", i, 20 * i) << 20 * i;
    // clang-format off
    QTest::newRow("h_at_x480") << 480;
    // clang-format on
}

// Below the grid only the labels leave ink: each starts at its own x, on the row y = 346.
void TestStatsWindow::hourLabels()
{
    QFETCH(int, left);
    const QImage img = designSizeGrid();
    const int right = std::min(left + 19, kW - 1);
    int minX = kW, minY = kH;
    for (int y = 344; y < kH; ++y)
        for (int x = std::max(left - 1, 0); x <= right; ++x)
            if (isInk(img, x, y)) {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
            }
    QVERIFY2(minX >= left && minX <= left + 3, qPrintable(QString::number(minX)));
    QVERIFY2(minY >= 346 && minY <= 350, qPrintable(QString::number(minY)));
}

void TestStatsWindow::scaleLabels_data()
{
    QTest::addColumn<int>("top");
    for (int i = 0; i <= 4; ++i)
        QTest::addRow("value_%d_at_y%d", 4 - i, 61 * i) << 61 * i;
}

// A scale label sits on an opaque white box at (477, top): it wipes out the grid
// under it, so the changed pixels start right at that corner.
void TestStatsWindow::scaleLabels()
{
    QFETCH(int, top);
    const QImage img = designSizeGrid();
    int minX = kW, minY = kH;
    bool erasedGrid = false;
    for (int y = std::max(top - 3, 0); y < top + 16; ++y)
        for (int x = 470; x < kW; ++x)
            if (isInk(img, x, y) != onGrid(x, y)) {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                erasedGrid = erasedGrid || onGrid(x, y);
            }
    QVERIFY2(minX >= 477 && minX <= 478, qPrintable(QString::number(minX)));
    QVERIFY2(minY >= top && minY <= top + 2, qPrintable(QString::number(minY)));
    QVERIFY(erasedGrid);
}

void TestStatsWindow::windowDrawsOnItsKeptBitmap()
{
    TSt st;
    QVERIFY(st.dayBitmap().isNull()); // nothing is drawn before the first showing
    st.show();
    const QImage first = st.dayBitmap();
    QVERIFY(!first.isNull());
    QCOMPARE(first.size(), st.DayGraf->size());
    QImage expected(first.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    kilopix::ui::drawDayGrid(expected);
    QCOMPARE(first, expected);
    st.hide();
    st.show();
    QCOMPARE(st.dayBitmap(), first);
    QCOMPARE(st.DayGraf->pixmap().toImage().convertToFormat(QImage::Format_RGB32), first);
}

void TestStatsWindow::tabsAndFrame()
{
    TSt st;
    st.show();
    QCOMPARE(st.windowTitle(), QStringLiteral("Statistiky"));
    QCOMPARE(st.size(), QSize(500, 396));
    QCOMPARE(st.PageControl1->geometry(), st.rect());
    QCOMPARE(st.PageControl1->count(), 3);
    QCOMPARE(st.PageControl1->tabText(0), QStringLiteral("Denní"));
    QCOMPARE(st.PageControl1->tabText(1), QStringLiteral("Týdenní"));
    QCOMPARE(st.PageControl1->tabText(2), QStringLiteral("Roční"));
    QCOMPARE(st.PageControl1->currentWidget(), st.Daily);
    QCOMPARE(st.DayGraf->geometry(), st.Daily->rect());
    QVERIFY(st.Weekly->children().isEmpty());
    QVERIFY(st.Yearly->children().isEmpty());
    QVERIFY(st.windowFlags().testFlag(Qt::Tool));
}

QTEST_MAIN(TestStatsWindow)
#include "test_stats_window.moc"

#include <algorithm>
