#include "monitor_dialog.h"

#include "kilopix/c_number.h"
#include "kilopix/readout.h"
#include "kilopix/units.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {
std::optional<double> fromScan(kilopix::NumberScan scan, double value)
{
    switch (scan) {
    case kilopix::NumberScan::Value: return value;
    case kilopix::NumberScan::NoNumber: return 0.0;
    case kilopix::NumberScan::OutOfRange: break;
    }
    return std::nullopt;
}

// The number at the start of `text` by C `strtod` rules; 0 when the text holds no
// number. The full stop is a decimal point whatever the locale, and so is the
// locale's own separator `decimalPoint`, which the field shows: the value shown must
// come back unchanged. Nothing when the number is not finite or does not fit a double.
std::optional<double> parseCalibrationText(std::string_view text, std::string_view decimalPoint)
{
    double value = 0.0;
    std::size_t length = 0;
    const kilopix::NumberScan scan = kilopix::scanCNumber(text, value, length);
    // The locale's separator where a full stop could stand: the first one, with no
    // full stop before it, and only if the number then reads on past it.
    const std::size_t at =
        decimalPoint.empty() || decimalPoint == "." ? std::string_view::npos : text.find(decimalPoint);
    if (at == std::string_view::npos || text.substr(0, at).find('.') != std::string_view::npos)
        return fromScan(scan, value);
    std::string withStop(text.substr(0, at));
    withStop += '.';
    withStop += text.substr(at + decimalPoint.size());
    double stopValue = 0.0;
    std::size_t stopLength = 0;
    const kilopix::NumberScan stopScan = kilopix::scanCNumber(withStop, stopValue, stopLength);
    if (stopLength > at)
        return fromScan(stopScan, stopValue);
    return fromScan(scan, value);
}

constexpr int kLabel2Width = 110; // room for two five-digit coordinates with signs
}

TCustomMonitor::TCustomMonitor(kilopix::MeterState& state, QWidget* parent) : QDialog(parent), state_(state)
{
    setObjectName(QStringLiteral("CustomMonitor"));
    setWindowTitle(QStringLiteral("Jiný monitor"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setModal(true);
    // Hidden most of the time; closing it must never end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    setFixedSize(319, 69);
    move(293, 96);

    Label1 = new QLabel(QStringLiteral("Kolik pixelů je na Vašem monitoru 1 cm v rozlišení 800x600 ?"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(8, 8);
    // The question must fit the fixed client width on one line: a wider font than the
    // one it was laid out for gets a pixel or two smaller.
    {
        QFont small = Label1->font();
        const int room = width() - 2 * 8;
        while (small.pixelSize() > 8 && QFontMetrics(small).horizontalAdvance(Label1->text()) > room)
            small.setPixelSize(small.pixelSize() - 1);
        Label1->setFont(small);
    }
    Label1->adjustSize();

    Edit1 = new QLineEdit(QStringLiteral("0"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(8, 24, 169, 21);
    Edit1->setMaxLength(std::numeric_limits<int>::max()); // no limit: the parser takes any length

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(264, 24, 49, 17);

    Label2 = new QLabel(QStringLiteral("Label2"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(8, 48, kLabel2Width, 17);

    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(264, 48, 49, 17);

    Hint = new QLabel(QStringLiteral("Zadejte kladné číslo."), this);
    Hint->setObjectName(QStringLiteral("Hint"));
    Hint->setGeometry(8 + kLabel2Width + 4, 48, 264 - (8 + kLabel2Width + 4) - 4, 17);
    Hint->setStyleSheet(QStringLiteral("color: #c00000;"));
    Hint->hide();

    // Neither button reacts to Enter; Esc is swallowed in keyPressEvent.
    for (QPushButton* b : {Button1, Button2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, Button2);

    sour = new QTimer(this);
    sour->setObjectName(QStringLiteral("sour"));
    sour->setInterval(1);
    connect(sour, &QTimer::timeout, this, &TCustomMonitor::sourTimer);
    connect(Button1, &QPushButton::clicked, this, &TCustomMonitor::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TCustomMonitor::Button2Click);
    connect(Edit1, &QLineEdit::textEdited, Hint, &QWidget::hide);
}

void TCustomMonitor::FormShow()
{
    const QString sep = QLocale().decimalPoint();
    Edit1->setText(QString::fromStdString(
        kilopix::generalFormat(static_cast<double>(state_.pixPerCm), sep.toStdString())));
    Edit1->selectAll();
    Edit1->setFocus();
    Hint->hide();
}

void TCustomMonitor::Button1Click()
{
    const QString text = Edit1->text();
    if (text.isEmpty())
        return;
    const QByteArray bytes = text.toUtf8();
    const QByteArray sep = QLocale().decimalPoint().toUtf8();
    const auto parsed = parseCalibrationText(std::string_view(bytes.constData(), bytes.size()),
                                             std::string_view(sep.constData(), sep.size()));
    // Refuse what would make every later step divide by zero or worse; a double that
    // would narrow to an infinite float is refused before narrowing. Up to half a
    // float step above the largest float rounds down to it, as the largest float
    // shown with 15 digits does.
    constexpr double kFloatOverflow = 0x1.ffffffp127; // largest float + half its step
    const bool fits = parsed && std::isfinite(*parsed) && std::fabs(*parsed) < kFloatOverflow;
    if (!fits || !kilopix::setCalibration(state_, static_cast<float>(*parsed))) {
        Hint->show();
        Edit1->selectAll();
        Edit1->setFocus();
        return;
    }
    accept();
}

void TCustomMonitor::Button2Click() { reject(); }

void TCustomMonitor::sourTimer()
{
    if (shownPos_ == state_.lastPos)
        return;
    shownPos_ = state_.lastPos;
    Label2->setText(QStringLiteral("x: %1 y: %2").arg(state_.lastPos.x).arg(state_.lastPos.y));
}

void TCustomMonitor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    FormShow();
    // The coordinates are only looked at while the dialog is up.
    sourTimer();
    sour->start();
}

void TCustomMonitor::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        sour->stop();
}

void TCustomMonitor::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept(); // neither closes nor accepts the dialog
        return;
    default: QDialog::keyPressEvent(event);
    }
}
