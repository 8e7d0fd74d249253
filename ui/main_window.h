#pragma once
// The main window: the black bar that counts the pointer, its three timers, and
// the popup menu that holds every command.

#include "kilopix/meter_state.h"
#include "kilopix/settings_file.h"
#include "kilopix/settings_store.h"
#include "platform/platform.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <string>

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

class TForm1 : public QWidget, private kilopix::SettingsOps {
    Q_OBJECT
public:
    // Builds the window and runs its creation handler: samples the cursor and
    // reads the settings file from the working directory.
    explicit TForm1(kilopix::ui::Platform& platform, QWidget* parent = nullptr);
    // Runs the destruction handler, which writes the settings file.
    ~TForm1() override;

    kilopix::MeterState& state() { return state_; }
    const kilopix::MeterState& state() const { return state_; }

    // The text of the program's taskbar entry; the readout during a minimized run.
    QString applicationTitle() const { return appTitle_; }
    // The hidden top-level window that carries the taskbar entry of a minimized
    // run; null in a normal run.
    QWidget* taskbarEntry() const { return taskbarEntry_; }

    // The secondary windows, created after this one; the commands that open them
    // do nothing until they are set.
    void setSecondaryWindows(TForm2* about, TSt* stats, TCustomMonitor* monitor);

    // The exit save, done once: by the destructor, or earlier when the process is
    // about to end without destroying its windows.
    void FormDestroy();

    // The readout's decimal separator, read again from the system locale.
    void readDecimalSeparator();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QTimer* Timer3 = nullptr;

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
    QAction* Pixely = nullptr;
    QAction* Centimetry = nullptr;
    QAction* Metry = nullptr;
    QAction* Kilometry = nullptr;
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
    void PixelyClick();
    void CentimetryClick();
    void MetryClick();
    void KilometryClick();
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

private:
    void FormCreate();
    void buildMenu();
    void setUnit(std::int32_t code);
    void setRefresh(std::int32_t code);
    void setApplicationTitle(const QString& title);
    void moveToDevice(int left, int top);
    kilopix::WindowPos devicePosition() const;
    static void reportSaveFailure(const kilopix::SaveResult& r);

    // Operations the settings reader drives.
    void showReadout(const std::string& text) override;
    void applyUnit(std::int32_t unitCode) override;
    void applyRefresh(std::int32_t refreshCode) override;
    void setRoundingCheck(bool on) override;
    void setAutoSaveCheck(bool on) override;
    void moveWindow(std::int32_t left, std::int32_t top) override;
    void enterMinimizedRun() override;
    std::int32_t primaryScreenWidth() override;

    kilopix::ui::Platform& platform_;
    kilopix::MeterState state_;
    // Settings-file hook: the store keeps this run's policy for the file (moveable
    // to the presenter's seam).
    kilopix::SettingsStore settings_;
    std::string decimalSeparator_ = ".";
    QString appTitle_;
    QWidget* taskbarEntry_ = nullptr; // owned here, deleted in the destructor
    bool saved_ = false;

    // What the display tick showed last, so an unchanged total costs nothing.
    double shownDistance_ = 0.0;
    bool shownRounding_ = false;
    bool shownValid_ = false;
    // A display timer faster than the screen rests while nothing changes and shows
    // at most one readout per frame.
    void readoutChanged();
    static constexpr int kMinReadoutMs = 33;
    int frameMs_ = kMinReadoutMs;
    QElapsedTimer lastShown_;
    QTimer* frameWait_ = nullptr; // sleeps out the rest of a frame instead of ticking

    QPointer<TForm2> Form2;
    QPointer<TSt> St;
    QPointer<TCustomMonitor> CustomMonitor;
};
