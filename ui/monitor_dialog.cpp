#include "monitor_dialog.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace {
constexpr int kLabel2Width = 110; // room for two five-digit coordinates with signs
}

TCustomMonitor::TCustomMonitor(kilopix::Meter& meter, QWidget* parent)
    : QDialog(parent), presenter_(*this, meter)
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

    connect(Button1, &QPushButton::clicked, this, &TCustomMonitor::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TCustomMonitor::Button2Click);
    connect(Edit1, &QLineEdit::textEdited, this, [this] { presenter_.valueEdited(); });
}

void TCustomMonitor::FormShow() { presenter_.shown(); }

void TCustomMonitor::Button1Click()
{
    const QByteArray text = Edit1->text().toUtf8();
    presenter_.okPressed(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

void TCustomMonitor::Button2Click() { reject(); }

void TCustomMonitor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow(); // the coordinates follow the cursor only while the dialog is up
}

void TCustomMonitor::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        presenter_.hidden();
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

std::string TCustomMonitor::decimalSeparator() const { return QLocale().decimalPoint().toStdString(); }

void TCustomMonitor::showValue(const std::string& text)
{
    Edit1->setText(QString::fromStdString(text));
    selectValue();
}

void TCustomMonitor::selectValue()
{
    Edit1->selectAll();
    Edit1->setFocus();
}

void TCustomMonitor::showRefusal(bool shown) { Hint->setVisible(shown); }

void TCustomMonitor::showCoordinates(const std::string& text)
{
    Label2->setText(QString::fromStdString(text));
}

void TCustomMonitor::closeAccepted() { accept(); }
