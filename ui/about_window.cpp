#include "about_window.h"

#include "app_icon.h"

#include "kilopix/config.h"

#include <QLabel>
#include <QPalette>

namespace {
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, QPoint at, int pixelSize,
                  QColor colour, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    label->move(at);
    label->adjustSize(); // sized to its text, like the other labels of the program
    return label;
}
} // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("O programu"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    // Closing only hides it, and never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(186, 138);
    move(291, 229);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x00, 0x80, 0x00));
    setPalette(pal);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 33, 41);
    Image1->setScaledContents(true);
    Image1->setPixmap(kilopix::ui::applicationIcon().pixmap(32, 32));

    Label1 = makeLabel(this, "Label1", QStringLiteral("Kilopix"), {40, 0}, 23, QColor(0xff, 0xff, 0x00));
    using namespace kilopix::config;
    Label2 = makeLabel(this, "Label2", QStringLiteral("Verze %1.%2").arg(versionMajor).arg(versionMinor),
                       {8, 48}, 11, QColor(0xff, 0x00, 0xff));
    Label3 = makeLabel(this, "Label3", QStringLiteral("Napsali vývojáři Kilopixu"), {8, 72}, 11,
                       QColor(0xff, 0x00, 0x00), true);
    Label5 = makeLabel(this, "Label5", QStringLiteral("Chyby hlaste v projektu"), {8, 88}, 11,
                       QColor(0xff, 0x00, 0x00), true);
    Label4 = makeLabel(this, "Label4",
                       QStringLiteral("Licence MIT, vydáno %1/%2").arg(releaseMonth).arg(releaseYear),
                       {8, 112}, 11, QColor(0x00, 0xff, 0xff));
}
