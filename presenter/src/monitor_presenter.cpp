#include "presenter/monitor_presenter.h"

#include "presenter/calibration_text.h"

#include <optional>
#include <string_view>

namespace kilopix {

MonitorPresenter::MonitorPresenter(MonitorView& view, Meter& meter) : view_(view), meter_(meter) {}

MonitorPresenter::~MonitorPresenter() { hidden(); }

void MonitorPresenter::shown()
{
    view_.showValue(calibrationText(meter_.state().pixPerCm, view_.decimalSeparator()));
    view_.showRefusal(false);
    // What moved while the dialog was hidden is shown at once.
    pointerMoved(meter_.state().lastPos);
    if (!watching_)
        meter_.watchPointer(*this);
    watching_ = true;
}

void MonitorPresenter::hidden()
{
    if (watching_)
        meter_.unwatchPointer(*this);
    watching_ = false;
}

void MonitorPresenter::okPressed(std::string_view text)
{
    if (text.empty())
        return;
    // Refuse what would make every later step divide by zero or worse, and what the
    // settings file would bring back as such.
    const std::optional<float> value = calibrationFromText(text, view_.decimalSeparator());
    if (!value || !meter_.calibrate(*value)) {
        view_.showRefusal(true);
        view_.selectValue();
        return;
    }
    view_.closeAccepted();
}

void MonitorPresenter::valueEdited() { view_.showRefusal(false); }

void MonitorPresenter::pointerMoved(Point p)
{
    if (shownPos_ == p)
        return;
    shownPos_ = p;
    view_.showCoordinates(coordinatesText(p));
}

} // namespace kilopix
