#pragma once
// The decisions of the bar, free of any toolkit: it owns the measurement state,
// drives the sampling and the display pacing, runs every menu command, key and
// timer tick, reads the settings at start-up and writes them periodically and at
// exit. The front end (BarView) only shows what it is told and reports its events.

#include "presenter/bar_view.h"
#include "presenter/meter.h"
#include "presenter/notice.h"
#include "presenter/pointer_sampling.h"
#include "presenter/readout_pacer.h"
#include "kilopix/meter_state.h"
#include "kilopix/settings_file.h"
#include "kilopix/settings_store.h"

#include <array>
#include <cstdint>
#include <string>

namespace kilopix {

// The keys the bar acts on; the shift state makes no difference.
enum class BarKey { Left, Up, Right, Down, S, Other };

class BarPresenter final : public Meter, private SettingsOps {
public:
    // Nothing runs until start(): the front end builds its widgets first.
    BarPresenter(BarView& view, PointerSampling& sampling);
    ~BarPresenter() override;
    BarPresenter(const BarPresenter&) = delete;
    BarPresenter& operator=(const BarPresenter&) = delete;

    // The measurement, for reading: it changes through the commands below only.
    const MeterState& state() const override { return state_; }

    // The window's creation: samples the cursor, reads the settings file from the
    // working directory, then paces the sampling and display timers.
    void start();
    // The exit save, done once: at the window's destruction, or earlier when the
    // process is about to end without destroying its windows. Failures go to
    // standard error only, so the end is never held up.
    void exitSave();

    // The readout's decimal separator (the system locale's, read again when it changes).
    void setDecimalSeparator(std::string separator);
    void setScreenRefreshRate(double hz) { pacer_.setScreenRefreshRate(hz); }

    // Timers.
    void sampleTick();      // the sampling timer
    void sampleAt(Point p); // one sampling step at a known position
    void displayTick();     // the display timer
    void frameWaitOver();   // the display timer's frame wait
    void maintenanceTick(); // every six minutes: screen width, periodic save

    // Input. A right click takes a sample of its own (a pointer warped onto the bar
    // sends no motion) and opens the menu where it is.
    Point menuPosition();
    void keyDown(BarKey key);

    // Tells the user about a problem: on standard error every time, in the view's
    // notice box once per kind and run.
    void notify(const NoticeReport& n);

    // Commands of the popup menu.
    void choosePreset(float pixPerCm);

    // A calibration typed by the user, and the live cursor for the dialog that asks for it.
    bool calibrate(float pixPerCm) override;
    void watchPointer(PointerWatcher& watcher) override { pointerWatcher_ = &watcher; }
    void unwatchPointer(PointerWatcher& watcher) override;
    void chooseRefresh(std::int32_t refreshCode);
    void chooseUnit(std::int32_t unitCode);
    void toggleRounding();
    void toggleMinimizeNext();
    void toggleAutoSave();

private:
    // The sampling timer as the pacing sees it.
    struct ViewSamplingTimer final : SamplingTimer {
        explicit ViewSamplingTimer(BarView& v) : view(v) {}
        void setInterval(int ms) override { view.setSamplingInterval(ms); }
        BarView& view;
    };

    // The settings file is read and written here only.
    LoadResult readSettingsFile();
    SaveResult writeSettingsFile(SettingsKind kind);

    void reportSave(const SaveResult& r, bool atExit);
    // Tells the pointer's watcher, if any, where the cursor was last sampled.
    void tellPointer();

    // Operations the settings reader drives.
    void showReadout(const std::string& text) override;
    void applyUnit(std::int32_t unitCode) override { chooseUnit(unitCode); }
    void applyRefresh(std::int32_t refreshCode) override { chooseRefresh(refreshCode); }
    void setRoundingCheck(bool on) override;
    void setAutoSaveCheck(bool on) override;
    void moveWindow(std::int32_t left, std::int32_t top) override;
    void enterMinimizedRun() override;
    std::int32_t primaryScreenWidth() override;

    BarView& view_;
    PointerSampling& sampling_;
    ViewSamplingTimer samplingTimer_;
    ReadoutPacer pacer_;
    MeterState state_;
    SettingsStore settings_; // this run's rules for the file: what may be replaced, what is kept
    std::string decimalSeparator_ = ".";
    bool saved_ = false;
    PointerWatcher* pointerWatcher_ = nullptr;     // told of each sampled position
    std::array<bool, kNoticeKinds> noticeShown_{}; // by Notice
};

} // namespace kilopix
