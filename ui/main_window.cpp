#include "main_window.h"

#include "about_window.h"
#include "app_icon.h"
#include "monitor_dialog.h"
#include "platform/qt_platform.h"
#include "stats_window.h"

#include "kilopix/readout.h"
#include "kilopix/sampling.h"
#include "kilopix/settings_messages.h"
#include "kilopix/units.h"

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
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>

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
constexpr int kArrowStep = 3;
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
    f.setFamilies({QStringLiteral("MS Sans Serif"),
                   QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(kilopix::ui::deviceToLogicalLength(kLabelFontPx));
    f.setBold(bold);
    return f;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, Qt::GlobalColor colour,
                  bool bold, int x)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(labelFont(bold));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    // Presses on a label stay there; only the bar's own background opens the menu.
    label->setAttribute(Qt::WA_NoMousePropagation);
    label->move(kilopix::ui::deviceToLogicalLength(x), 0);
    label->adjustSize();
    return label;
}

} // namespace

TForm1::TForm1(kilopix::ui::Platform& platform, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), platform_(platform)
{
    setObjectName(QStringLiteral("Form1"));
    appTitle_ = kilopix::ui::defaultApplicationTitle(QCoreApplication::applicationFilePath());
    setWindowTitle(appTitle_);
    setWindowIcon(kilopix::ui::applicationIcon());
    setAttribute(Qt::WA_QuitOnClose, false); // closeEvent ends the program itself
    setFocusPolicy(Qt::StrongFocus);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    QFont f = font();
    f.setFamilies({QStringLiteral("MS Sans Serif"),
                   QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
    f.setPixelSize(kilopix::ui::deviceToLogicalLength(kWindowFontPx));
    setFont(f);
    setFixedSize(kilopix::ui::deviceToLogicalLength(kBarWidth),
                 kilopix::ui::deviceToLogicalLength(kBarHeight));
    move(kilopix::ui::deviceToLogical(QPoint(578, 107)));

    Label1 = makeLabel(this, "Label1", QStringLiteral("Label1"), Qt::yellow, false, 8);
    Label2 = makeLabel(this, "Label2", QStringLiteral("Label2"), Qt::red, true, 144);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
    // One readout per display frame at most, and no more than the eye can read: a
    // number that changes more than 30 times a second is a blur anyway.
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->refreshRate() >= 1.0)
        frameMs_ = std::max(kMinReadoutMs, static_cast<int>(1000.0 / screen->refreshRate()));
    frameWait_ = new QTimer(this);
    frameWait_->setSingleShot(true);
    frameWait_->setTimerType(Qt::PreciseTimer);
    connect(frameWait_, &QTimer::timeout, this, &TForm1::Timer2Timer);

    buildMenu();

    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(kMaintenanceMs);
    connect(Timer3, &QTimer::timeout, this, &TForm1::Timer3Timer);

    readDecimalSeparator();
    FormCreate();

    Timer1->start();
    Timer2->start();
    Timer3->start();
}

TForm1::~TForm1()
{
    FormDestroy();
    delete taskbarEntry_;
}

void TForm1::FormCreate()
{
    state_.lastPos = platform_.cursorPos();
    state_.pixPerCm = 25.0f;
    // Settings-file hook: load through the run's store; the notice goes to a
    // non-modal box, so the start and the counting go on.
    const kilopix::LoadResult r = settings_.load(state_, *this, decimalSeparator_);
    if (!r.error.empty())
        std::fprintf(stderr, "kilopix: cannot read %s: %s\n", kilopix::kSettingsFileName, r.error.c_str());
    if (r.health == kilopix::FileHealth::Damaged)
        std::fprintf(stderr,
                     "kilopix: %s is damaged (value %d is the first that cannot be read); "
                     "it is kept as %s%s before the first save\n",
                     kilopix::kSettingsFileName, r.firstUnreadValue, kilopix::kSettingsFileName, kilopix::kDamagedSuffix);
    reportSaveFailure(r.firstRunWrite);
    if (const std::string notice = kilopix::loadNoticeText(r); !notice.empty()) {
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Kilopix"), QString::fromStdString(notice),
                                    QMessageBox::Ok);
        box->setObjectName(QStringLiteral("settingsNotice"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        box->show();
    }
}

void TForm1::FormDestroy()
{
    if (saved_)
        return;
    saved_ = true;
    state_.minimizedRun = state_.minimizeNext;
    reportSaveFailure(settings_.save(kilopix::SettingsKind::Exit, state_, devicePosition()));
}

void TForm1::reportSaveFailure(const kilopix::SaveResult& r)
{
    if (!r.keptAside.empty())
        std::fprintf(stderr, "kilopix: the damaged %s is kept as %s\n", kilopix::kSettingsFileName,
                     r.keptAside.filename().string().c_str());
    if (!r.ok)
        std::fprintf(stderr, "kilopix: %s %s: %s\n", r.refused ? "kept" : "cannot write", kilopix::kSettingsFileName,
                     r.error.c_str());
}

void TForm1::setSecondaryWindows(TForm2* about, TSt* stats, TCustomMonitor* monitor)
{
    Form2 = about;
    St = stats;
    CustomMonitor = monitor;
}

void TForm1::readDecimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    decimalSeparator_ = point.isEmpty() ? std::string(".") : point.toStdString();
    readoutChanged();
}

// --- timers ---------------------------------------------------------------------

void TForm1::Timer1Timer()
{
    kilopix::sampleStep(state_, platform_.cursorPos());
    if (state_.stepPix == 0 || Timer2->isActive() || frameWait_->isActive())
        return;
    // A resting display timer wakes for the new total, straight at the next frame
    // when the last readout is younger than one.
    const qint64 wait = lastShown_.isValid() ? frameMs_ - lastShown_.elapsed() : 0;
    if (wait > 0 && Timer2->interval() < frameMs_)
        frameWait_->start(static_cast<int>(wait));
    else
        Timer2->start();
}

void TForm1::readoutChanged()
{
    shownValid_ = false;
    if (Timer2 && !Timer2->isActive())
        Timer2->start();
}

void TForm1::Timer2Timer()
{
    if (state_.minimizedRun)
        hide();
    // Nothing is built while the total stands still; at the fastest refresh the
    // timer then rests until a sample or a command changes the readout.
    const bool fasterThanReadout = Timer2->interval() < frameMs_;
    if (shownValid_ && shownRounding_ == state_.rounding
        && std::memcmp(&shownDistance_, &state_.distance, sizeof(double)) == 0) {
        if (fasterThanReadout)
            Timer2->stop();
        return;
    }
    // A moving total is shown once per frame; a command's change at once.
    if (fasterThanReadout && shownValid_ && lastShown_.isValid()) {
        const qint64 wait = frameMs_ - lastShown_.elapsed();
        if (wait > 0) {
            Timer2->stop();
            frameWait_->start(static_cast<int>(wait));
            return;
        }
    }
    lastShown_.start();
    shownValid_ = true;
    shownRounding_ = state_.rounding;
    shownDistance_ = state_.distance;

    const QString text = QString::fromStdString(kilopix::readoutText(state_, decimalSeparator_));
    if (state_.minimizedRun) {
        setApplicationTitle(text);
    } else if (Label1->text() != text) {
        Label1->setText(text);
        Label1->adjustSize();
    }
}

void TForm1::Timer3Timer()
{
    kilopix::setScreenWidth(state_, platform_.primaryScreenWidth());
    if (state_.autoSave)
        reportSaveFailure(settings_.save(kilopix::SettingsKind::Periodic, state_));
}

// --- window events --------------------------------------------------------------

void TForm1::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::RightButton) {
        // A sample of its own: a pointer warped onto the bar sends no motion, and a
        // resting sampler polls only a few times a second.
        Timer1Timer();
        PopupMenu1->popup(kilopix::ui::deviceToLogical(QPoint(state_.lastPos.x, state_.lastPos.y)));
    }
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    if (!state_.minimizedRun) {
        const kilopix::WindowPos p = devicePosition();
        switch (event->key()) {
        case Qt::Key_Left: moveToDevice(p.left - kArrowStep, p.top); break;
        case Qt::Key_Right: moveToDevice(p.left + kArrowStep, p.top); break;
        case Qt::Key_Up: moveToDevice(p.left, p.top - kArrowStep); break;
        case Qt::Key_Down: moveToDevice(p.left, p.top + kArrowStep); break;
        default: break;
        }
    } else if (event->key() == Qt::Key_S) {
        state_.minimizeNext = false;
    }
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

// --- settings reader operations ---------------------------------------------------

void TForm1::showReadout(const std::string& text)
{
    Label1->setText(QString::fromStdString(text));
    Label1->adjustSize();
}

void TForm1::applyUnit(std::int32_t unitCode)
{
    setUnit(unitCode);
}

void TForm1::applyRefresh(std::int32_t refreshCode)
{
    setRefresh(refreshCode);
}

void TForm1::setRoundingCheck(bool on)
{
    Zaokrouhlit1->setChecked(on);
}

void TForm1::setAutoSaveCheck(bool on)
{
    AutoSave1->setChecked(on);
}

void TForm1::moveWindow(std::int32_t left, std::int32_t top)
{
    moveToDevice(left, top);
}

void TForm1::enterMinimizedRun()
{
    if (!taskbarEntry_) {
        taskbarEntry_ = new TaskbarEntry;
        taskbarEntry_->setObjectName(QStringLiteral("taskbarEntry"));
        taskbarEntry_->setWindowIcon(windowIcon());
        taskbarEntry_->setWindowTitle(appTitle_);
    }
    taskbarEntry_->showMinimized();
    hide();
}

std::int32_t TForm1::primaryScreenWidth()
{
    return platform_.primaryScreenWidth();
}

// --- helpers --------------------------------------------------------------------

void TForm1::setApplicationTitle(const QString& title)
{
    if (title == appTitle_)
        return;
    appTitle_ = title;
    if (taskbarEntry_)
        taskbarEntry_->setWindowTitle(title);
}

void TForm1::moveToDevice(int left, int top)
{
    move(kilopix::ui::deviceToLogical(QPoint(left, top)));
}

kilopix::WindowPos TForm1::devicePosition() const
{
    const QPoint p = kilopix::ui::logicalToDevice(pos());
    return {p.x(), p.y()};
}
