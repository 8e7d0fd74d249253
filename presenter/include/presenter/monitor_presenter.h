#pragma once
// The decisions of the monitor calibration dialog, free of any toolkit: the value
// shown and read back in the locale's notation, the refusal of a value the
// measurement cannot use or keep, and the live cursor coordinates, which the
// measurement pushes while the dialog is up.

#include "presenter/meter.h"
#include "presenter/monitor_view.h"

#include <optional>
#include <string_view>

namespace kilopix {

class MonitorPresenter final : private PointerWatcher {
public:
    MonitorPresenter(MonitorView& view, Meter& meter);
    ~MonitorPresenter();
    MonitorPresenter(const MonitorPresenter&) = delete;
    MonitorPresenter& operator=(const MonitorPresenter&) = delete;

    // The dialog is shown: the calibration in the field, no hint, the coordinates
    // as they are, and from now on as they change.
    void shown();
    // The dialog is hidden: the coordinates are no longer followed.
    void hidden();
    // OK with the field's text (UTF-8): an empty field does nothing; a usable,
    // savable value calibrates and closes; anything else shows the hint.
    void okPressed(std::string_view text);
    // The user changed the field: the hint goes.
    void valueEdited();

    bool followsPointer() const { return watching_; }

private:
    void pointerMoved(Point p) override;

    MonitorView& view_;
    Meter& meter_;
    bool watching_ = false;
    std::optional<Point> shownPos_; // what the view shows, to skip unchanged positions
};

} // namespace kilopix
