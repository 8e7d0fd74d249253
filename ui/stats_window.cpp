#include "stats_window.h"

#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kilopix::ui {
void drawDayGrid(QImage& surface)
{
    if (surface.isNull())
        return;
    const int W = surface.width();
    const int H = surface.height();
    QPainter p(&surface);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    for (int i = 1; i <= 48; ++i) {
        const int x = (W / 49) * i;
        p.drawLine(x, 0, x, H - 25);
    }
    for (int i = 1; i <= 49; ++i) {
        const int y = (H / 47) * i;
        p.drawLine(0, y, W - 11, y);
    }

    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11); // 8 points at 96 dpi, whatever the screen says
    p.setFont(font);
    p.setPen(QPalette().color(QPalette::WindowText));
    p.setBackground(Qt::white);
    p.setBackgroundMode(Qt::OpaqueMode);
    const QFontMetrics fm(font);
    // Text with its top-left corner at (x, y) on an opaque box, like a canvas's text out.
    const auto textOut = [&](int x, int y, const QString& s) {
        const QRect box(x, y, fm.horizontalAdvance(s), fm.height());
        p.fillRect(box, Qt::white);
        p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, s);
    };
    for (int i = 0; i <= 23; ++i)
        textOut((W / 24) * i, H - 22, QString::number(i));
    textOut((W / 24) * 24, H - 22, QStringLiteral("h"));
    for (int i = 0; i <= 4; ++i)
        textOut(W - 15, (H / 6) * i, QString::number(4 - i));
}
} // namespace kilopix::ui

TSt::TSt(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("St"));
    setWindowTitle(QStringLiteral("Statistiky"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_QuitOnClose, false);
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    setFixedSize(500, 396);
    move(393, 78);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    Daily = new QWidget;
    Daily->setObjectName(QStringLiteral("Daily"));
    auto* dailyLayout = new QVBoxLayout(Daily);
    dailyLayout->setContentsMargins(0, 0, 0, 0);
    DayGraf = new QLabel(Daily);
    DayGraf->setObjectName(QStringLiteral("DayGraf"));
    DayGraf->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The picture must not make the window grow: the label only shows it.
    DayGraf->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    dailyLayout->addWidget(DayGraf);

    Weekly = new QWidget;
    Weekly->setObjectName(QStringLiteral("Weekly"));
    Yearly = new QWidget;
    Yearly->setObjectName(QStringLiteral("Yearly"));

    PageControl1->addTab(Daily, QStringLiteral("Denní"));
    PageControl1->addTab(Weekly, QStringLiteral("Týdenní"));
    PageControl1->addTab(Yearly, QStringLiteral("Roční"));
    PageControl1->setCurrentWidget(Daily);
}

void TSt::FormShow()
{
    if (dayBitmap_.isNull()) {
        dayBitmap_ = QImage(DayGraf->size(), QImage::Format_RGB32);
        if (dayBitmap_.isNull())
            return; // not laid out yet: nothing to draw on
        dayBitmap_.fill(Qt::white);
    }
    kilopix::ui::drawDayGrid(dayBitmap_);
    DayGraf->setPixmap(QPixmap::fromImage(dayBitmap_));
}

void TSt::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}
