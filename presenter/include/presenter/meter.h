#pragma once
// What a secondary window needs of the running measurement: to read it, to be told
// of each new cursor position, and to calibrate it. Nothing else may change it;
// the bar's presenter, which owns the measurement, is the one implementation.

#include "kilopix/meter_state.h"

namespace kilopix {

// Told of every cursor position the sampling takes, changed or not.
class PointerWatcher {
public:
    virtual ~PointerWatcher() = default;
    virtual void pointerMoved(Point p) = 0;
};

class Meter {
public:
    virtual ~Meter() = default;
    virtual const MeterState& state() const = 0;
    // Sets the calibration; a value the settings file cannot keep is refused
    // (false), changing nothing. The total is never rescaled.
    virtual bool calibrate(float pixPerCm) = 0;
    // One watcher at a time; `unwatchPointer` with another watcher leaves it be.
    virtual void watchPointer(PointerWatcher& watcher) = 0;
    virtual void unwatchPointer(PointerWatcher& watcher) = 0;
};

} // namespace kilopix
