#pragma once
// The main window: the black bar that counts the pointer, its three timers, and
// the popup menu that holds every command. The decisions are the presenter's;
// this class turns widget events into presenter calls and presenter calls into
// widget changes.

#include "presenter/bar_presenter.h"
#include "presenter/bar_view.h"
#include "presenter/pointer_sampling.h"
#include "kilopix/meter_state.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class TForm2;
class TSt;
class TCustomMonitor;

namespace kilopix::ui {
// The application title before a minimized run replaces it: the executable's file
// name without its folder, cut at its first full stop, letters after the first in
// lower case ("/usr/bin/KILOPIX.EXE" gives "Kilopix").
QString defaultApplicationTitle(const QString& executablePath);
} // namespace kilopix::ui

class TForm1 : public QWidget, private kilopix::BarView {
    Q_OBJECT
public:
    // Builds the window and runs its creation handler: samples the cursor through
    // `sampling` and reads the settings file from the working directory.
    explicit TForm1(kilopix::PointerSampling& sampling, QWidget* parent = nullptr);
    // Runs the destruction handler, which writes the settings file.
    ~TForm1() override;

    // The first show sizes the labels, once the window is mapped.
    void setVisible(bool visible) override;

    // The measurement, for reading; it changes through the presenter's commands only.
    const kilopix::MeterState& state() const { return presenter_.state(); }
    // The measurement as the calibration dialog reads and calibrates it.
    kilopix::Meter& meter() { return presenter_; }

    // The text of the program's taskbar entry; the readout during a minimized run.
    QString applicationTitle() const { return appTitle_; }
    // The hidden top-level window that carries the taskbar entry of a minimized
    // run; null in a normal run.
    QWidget* taskbarEntry() const { return taskbarEntry_; }

    // The secondary windows, created after this one; the commands that open them
    // do nothing until they are set.
    void setSecondaryWindows(TForm2* about, TSt* stats, TCustomMonitor* monitor);
    // Or made when their command first asks for one: the first frame waits for
    // none of them, and a window never opened costs no memory.
    struct SecondaryWindowMakers {
        std::function<TForm2*()> about;
        std::function<TSt*()> stats;
        std::function<TCustomMonitor*()> monitor;
    };
    void makeSecondaryWindowsOnFirstUse(SecondaryWindowMakers makers) { makers_ = std::move(makers); }

signals:
    // The bar has painted its first frame (or a minimized run hid it first): work
    // that frame does not need can follow.
    void firstFramePainted();

public:
    // The exit save, done once: by the destructor, or earlier when the process is
    // about to end without destroying its windows.
    void FormDestroy();

    // Tells the user of a problem found outside the window (once per kind and run).
    void notify(const kilopix::NoticeReport& n) { presenter_.notify(n); }

    // The readout's decimal separator, read again from the system locale.
    void readDecimalSeparator();

    QLabel* Label1 = nullptr; // the readout, yellow
    QLabel* Label2 = nullptr; // the unit label, red
    QTimer* Timer1 = nullptr; // sampling; its interval follows the pointer sampling's pacing
    QTimer* Timer2 = nullptr; // display refresh, at the chosen refresh interval
    QMenu* PopupMenu1 = nullptr;
    QTimer* Timer3 = nullptr; // every six minutes: screen width and periodic save

    QMenu* Monitor = nullptr;
    QAction* inch14 = nullptr;
    QAction* inch15 = nullptr;
    QAction* inch17 = nullptr;
    QAction* inchCustom = nullptr;
    QMenu* refresh = nullptr;
    QAction* Fastest = nullptr;
    QAction* sec1 = nullptr;
    QAction* sec2 = nullptr;
    QAction* sec5 = nullptr;
    QMenu* Units = nullptr;
    std::vector<QAction*> unitItems; // one for each row of kilopix::kUnits, in its order
    QAction* Zaokrouhlit1 = nullptr;
    QAction* Minimalizovat1 = nullptr;
    QAction* AutoSave1 = nullptr;
    QAction* Stats = nullptr;
    QAction* About = nullptr;
    QAction* Konec = nullptr;

public slots:
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();

    void inch14Click();
    void inch15Click();
    void inch17Click();
    void inchCustomClick();
    void FastestClick();
    void sec1Click();
    void sec2Click();
    void sec5Click();
    void Zaokrouhlit1Click();
    void Minimalizovat1Click();
    void AutoSave1Click();
    void StatsClick();
    void AboutClick();
    void KonecClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildMenu();
    void firstFrameDone();
    QAction* markItem(kilopix::MenuMark item) const;

    // What the presenter asks of the window.
    void showReadout(const std::string& text) override;
    void showUnitLabel(std::string_view label) override;
    void setMark(kilopix::MenuMark item, bool checked) override;
    void setUnitMark(std::int32_t unitCode, bool checked) override;
    kilopix::WindowPos barPosition() const override;
    void moveBar(kilopix::WindowPos to) override;
    void enterMinimizedRun() override;
    void hideBar() override;
    void setTaskbarTitle(const std::string& title) override;
    void showNotice(kilopix::Notice kind, const std::string& text) override;
    void showOffer(kilopix::Notice kind, const std::string& text, const std::string& offer,
                   std::function<void()> accept) override;
    void setDisplayInterval(int ms) override;
    void startDisplayTimer() override;
    void stopDisplayTimer() override;
    void startFrameWait(int ms) override;
    void setSamplingInterval(int ms) override;

    kilopix::BarPresenter presenter_;
    QString appTitle_;
    QWidget* taskbarEntry_ = nullptr; // owned here, deleted in the destructor
    QTimer* frameWait_ = nullptr;     // sleeps out the rest of a frame instead of ticking

    QPointer<TForm2> Form2;
    QPointer<TSt> St;
    QPointer<TCustomMonitor> CustomMonitor;
    SecondaryWindowMakers makers_;
    bool painted_ = false;
    bool constructed_ = false; // text changes from now on size their label at once
    bool labelsSized_ = false; // by the first show
};
