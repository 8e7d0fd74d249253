#pragma once
// What the presenter asks of the bar's front end: widgets to fill, marks to set,
// the window to move or hide, boxes to show and timers to run. The front end
// turns its own events into presenter calls and these calls into widget changes.

#include "presenter/notice.h"
#include "kilopix/settings_file.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kilopix {

// The check marks of the popup menu that commands and the settings reader set.
enum class MenuMark {
    Fastest,
    Sec1,
    Sec2,
    Sec5, // refresh
    Rounding,
    MinimizeNext,
    AutoSave, // switches
};

class BarView {
public:
    virtual ~BarView() = default;

    virtual void showReadout(const std::string& text) = 0;  // the readout label
    virtual void showUnitLabel(std::string_view label) = 0; // the unit label
    virtual void setMark(MenuMark item, bool checked) = 0;
    // The radio item of a unit, by its code (one item for each row of kUnits).
    virtual void setUnitMark(std::int32_t unitCode, bool checked) = 0;

    // The bar's left and top edges in device pixels.
    virtual WindowPos barPosition() const = 0;
    virtual void moveBar(WindowPos to) = 0;

    // A minimized run: the bar hides and the taskbar entry carries the readout.
    virtual void enterMinimizedRun() = 0;
    virtual void hideBar() = 0;
    virtual void setTaskbarTitle(const std::string& title) = 0;

    // A box that does not block; the presenter shows each kind once per run.
    virtual void showNotice(Notice kind, const std::string& text) = 0;
    // The same with a button that offers `offer`; a press runs `accept`, once.
    virtual void showOffer(Notice kind, const std::string& text, const std::string& offer,
                           std::function<void()> accept) = 0;

    // The display timer (a repeating timer) and its single-shot frame wait, which
    // calls BarPresenter::frameWaitOver.
    virtual void setDisplayInterval(int ms) = 0;
    virtual void startDisplayTimer() = 0;
    virtual void stopDisplayTimer() = 0;
    virtual void startFrameWait(int ms) = 0;

    // The sampling timer, a repeating timer that calls BarPresenter::sampleTick.
    virtual void setSamplingInterval(int ms) = 0;
};

} // namespace kilopix
