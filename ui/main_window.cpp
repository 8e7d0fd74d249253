#include "main_window.h"

#include "about_window.h"
#include "monitor_dialog.h"
#include "osutils/qt_desktop.h"
#include "readout_label.h"
#include "stats_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace kilopix::ui {

QString defaultApplicationTitle(const QString& executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

} // namespace kilopix::ui

namespace {

constexpr int kBarWidth = 181;
constexpr int kBarHeight = 15;
constexpr int kLabelFontPx = 13;
constexpr int kWindowFontPx = 11;
constexpr int kMaintenanceMs = 360000;

// The taskbar entry of a minimized run: a top-level window that stays iconified and
// shows nothing itself. Closing it from the taskbar ends the program like closing
// the bar does.
class TaskbarEntry final : public QWidget {
public:
    TaskbarEntry()
    {
        setAttribute(Qt::WA_QuitOnClose, false);
        // Out of sight where no window manager iconifies it.
        setGeometry(-100, -100, 1, 1);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        QCoreApplication::quit();
    }
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        // The run stays minimized: a restore from the taskbar is undone.
        if (event->type() == QEvent::WindowStateChange && !isMinimized() && isVisible())
            QTimer::singleShot(0, this, [this] { showMinimized(); });
    }
};

QFont labelFont(bool bold)
{
    QFont f;
    f.setFamilies(
        {QStringLiteral("MS Sans Serif"), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(kilopix::ui::deviceToLogicalLength(kLabelFontPx));
    f.setBold(bold);
    return f;
}

QLabel* makeLabel(QLabel* label, const char* name, Qt::GlobalColor colour, bool bold, int x)
{
    label->setObjectName(QLatin1String(name));
    label->setFont(labelFont(bold));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    // Presses on a label stay there; only the bar's own background opens the menu.
    label->setAttribute(Qt::WA_NoMousePropagation);
    label->move(kilopix::ui::deviceToLogicalLength(x), 0);
    // Sized from its text once the bar is mapped (TForm1::setVisible), not as the
    // bar shows it, before the map: a child of no explicit size is sized then.
    label->setAttribute(Qt::WA_Resized);
    return label;
}

kilopix::BarKey barKey(int key)
{
    switch (key) {
    case Qt::Key_Left: return kilopix::BarKey::Left;
    case Qt::Key_Up: return kilopix::BarKey::Up;
    case Qt::Key_Right: return kilopix::BarKey::Right;
    case Qt::Key_Down: return kilopix::BarKey::Down;
    case Qt::Key_S: return kilopix::BarKey::S;
    default: return kilopix::BarKey::Other;
    }
}

} // namespace

TForm1::TForm1(kilopix::PointerSampling& sampling, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), presenter_(*this, sampling)
{
    setObjectName(QStringLiteral("Form1"));
    appTitle_ = kilopix::ui::defaultApplicationTitle(QCoreApplication::applicationFilePath());
    setWindowTitle(appTitle_);
    setAttribute(Qt::WA_QuitOnClose, false); // closeEvent ends the program itself
    setFocusPolicy(Qt::StrongFocus);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    QFont f = font();
    f.setFamilies(
        {QStringLiteral("MS Sans Serif"), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
    f.setPixelSize(kilopix::ui::deviceToLogicalLength(kWindowFontPx));
    setFont(f);
    setFixedSize(kilopix::ui::deviceToLogicalLength(kBarWidth),
                 kilopix::ui::deviceToLogicalLength(kBarHeight));
    move(kilopix::ui::deviceToLogical(QPoint(578, 107)));

    Label1 = makeLabel(new kilopix::ui::ReadoutLabel(QStringLiteral("Label1"), this), "Label1", Qt::yellow,
                       false, 8);
    // The readout fills its own black: a repaint of it then paints no bar below it.
    Label1->setAutoFillBackground(true);
    Label2 = makeLabel(new QLabel(QStringLiteral("Label2"), this), "Label2", Qt::red, true, 144);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        presenter_.setScreenRefreshRate(screen->refreshRate());
    frameWait_ = new QTimer(this);
    frameWait_->setSingleShot(true);
    frameWait_->setTimerType(Qt::PreciseTimer);
    connect(frameWait_, &QTimer::timeout, this, [this] { presenter_.frameWaitOver(); });

    buildMenu();

    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(kMaintenanceMs);
    connect(Timer3, &QTimer::timeout, this, &TForm1::Timer3Timer);

    readDecimalSeparator();
    presenter_.start();

    Timer1->start();
    Timer3->start();
    constructed_ = true;
}

// Measuring the labels' text loads the fonts, which takes longer than all else
// before the window is mapped; a window maps before it paints, so the labels are
// sized after the map and before the first paint, as a plain Qt window loads its
// fonts for its first paint. Changes of their text after the constructor size
// them at once.
void TForm1::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    if (visible && !std::exchange(labelsSized_, true)) {
        Label1->adjustSize();
        Label2->adjustSize();
    }
}

TForm1::~TForm1()
{
    FormDestroy();
    delete taskbarEntry_;
}

void TForm1::FormDestroy() { presenter_.exitSave(); }

void TForm1::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    firstFrameDone();
}

// After the first paint, or when a minimized run hides the bar before it paints.
void TForm1::firstFrameDone()
{
    if (!std::exchange(painted_, true))
        QMetaObject::invokeMethod(this, &TForm1::firstFramePainted, Qt::QueuedConnection);
}

void TForm1::setSecondaryWindows(TForm2* about, TSt* stats, TCustomMonitor* monitor)
{
    Form2 = about;
    St = stats;
    CustomMonitor = monitor;
}

void TForm1::readDecimalSeparator()
{
    presenter_.setDecimalSeparator(QLocale::system().decimalPoint().toStdString());
}

// --- timers ---------------------------------------------------------------------

void TForm1::Timer1Timer() { presenter_.sampleTick(); }

void TForm1::Timer2Timer() { presenter_.displayTick(); }

void TForm1::Timer3Timer() { presenter_.maintenanceTick(); }

// --- window events --------------------------------------------------------------

void TForm1::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::RightButton) {
        const kilopix::Point at = presenter_.menuPosition();
        PopupMenu1->popup(kilopix::ui::deviceToLogical(QPoint(at.x, at.y)));
    }
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    presenter_.keyDown(barKey(event->key()));
    QWidget::keyPressEvent(event);
}

void TForm1::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        readDecimalSeparator();
    QWidget::changeEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Closing the bar by the desktop's means ends the program; the save follows
    // when the window is destroyed.
    event->accept();
    QCoreApplication::quit();
}

// --- what the presenter asks of the window ------------------------------------------

void TForm1::showReadout(const std::string& text)
{
    const QString caption = QString::fromStdString(text);
    if (Label1->text() == caption)
        return;
    Label1->setText(caption);
    if (constructed_)
        Label1->adjustSize();
}

void TForm1::showUnitLabel(std::string_view label)
{
    Label2->setText(QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())));
    if (constructed_)
        Label2->adjustSize();
}

void TForm1::setMark(kilopix::MenuMark item, bool checked) { markItem(item)->setChecked(checked); }

kilopix::WindowPos TForm1::barPosition() const
{
    const QPoint p = kilopix::ui::logicalToDevice(pos());
    return {p.x(), p.y()};
}

void TForm1::moveBar(kilopix::WindowPos to) { move(kilopix::ui::deviceToLogical(QPoint(to.left, to.top))); }

void TForm1::enterMinimizedRun()
{
    if (!taskbarEntry_) {
        taskbarEntry_ = new TaskbarEntry;
        taskbarEntry_->setObjectName(QStringLiteral("taskbarEntry"));
        taskbarEntry_->setWindowTitle(appTitle_);
    }
    taskbarEntry_->showMinimized();
    hide();
    firstFrameDone();
}

void TForm1::hideBar() { hide(); }

void TForm1::setTaskbarTitle(const std::string& title)
{
    const QString text = QString::fromStdString(title);
    if (text == appTitle_)
        return;
    appTitle_ = text;
    if (taskbarEntry_)
        taskbarEntry_->setWindowTitle(text);
}

namespace {

constexpr int kNoticeGap = 8; // between the bar and a box beside it

// Beside the bar, never over it, whatever the desktop would do with a box of the
// bar: below it, or above it where the screen ends below. Also before the bar is
// first shown (a notice of the start), where the file put it.
void placeBesideBar(QWidget* box, const QWidget* bar)
{
    constexpr int kGap = kNoticeGap;
    const QRect barFrame = bar->frameGeometry();
    const QSize size = box->sizeHint().expandedTo(box->minimumSizeHint());
    const QRect area = bar->screen() ? bar->screen()->availableGeometry() : QRect();
    int y = barFrame.bottom() + 1 + kGap;
    if (area.isValid() && y + size.height() > area.bottom()
        && barFrame.top() - kGap - size.height() >= area.top())
        y = barFrame.top() - kGap - size.height();
    int x = barFrame.left();
    if (area.isValid())
        x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    box->move(x, y);
}

// Shown, then moved off the bar again should the real frame have been larger.
void showBesideBar(QWidget* box, const QWidget* bar)
{
    placeBesideBar(box, bar);
    box->show();
    if (box->frameGeometry().intersects(bar->frameGeometry())) {
        const QRect barFrame = bar->frameGeometry();
        const int above = barFrame.top() - kNoticeGap - box->frameGeometry().height();
        const int top = bar->screen() ? bar->screen()->availableGeometry().top() : 0;
        box->move(box->frameGeometry().left(), above >= top ? above : barFrame.bottom() + 1 + kNoticeGap);
    }
}

} // namespace

void TForm1::showNotice(kilopix::Notice, const std::string& text)
{
    // Never modal: the box must not hold up the exit, the end of the session or a
    // signal, and the timers go on behind it.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Kilopix"), QString::fromStdString(text),
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("noticeBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    showBesideBar(box, this);
}

void TForm1::showOffer(kilopix::Notice, const std::string& text, const std::string& offer,
                       std::function<void()> accept)
{
    // Never modal either; plain text, since it may name things of the desktop.
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Kilopix"),
                                QString::fromStdString(text), QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("offerBox"));
    box->setTextFormat(Qt::PlainText);
    QPushButton* yes = box->addButton(QString::fromStdString(offer), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("Zavřít"), QMessageBox::RejectRole);
    box->setDefaultButton(yes);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    connect(box, &QMessageBox::buttonClicked, box, [yes, accept = std::move(accept)](QAbstractButton* b) {
        if (b == yes && accept)
            accept();
    });
    showBesideBar(box, this);
}

void TForm1::setDisplayInterval(int ms) { Timer2->setInterval(ms); }

void TForm1::startDisplayTimer() { Timer2->start(); }

void TForm1::stopDisplayTimer() { Timer2->stop(); }

void TForm1::startFrameWait(int ms) { frameWait_->start(ms); }

void TForm1::setSamplingInterval(int ms) { Timer1->setInterval(ms); }
