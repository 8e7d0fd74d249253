#pragma once
// A measurement for the calibration dialog's tests: its state is what the test
// sets, a calibration goes through the core's rules, and `sample` stands for the
// sampler taking a cursor position.

#include "presenter/meter.h"
#include "kilopix/units.h"

namespace kilopix::test {

class FakeMeter final : public kilopix::Meter {
public:
    MeterState measured;
    PointerWatcher* watcher = nullptr;
    int calibrations = 0; // calls of calibrate, refused or not

    const MeterState& state() const override { return measured; }
    bool calibrate(float pixPerCm) override
    {
        ++calibrations;
        return setCalibration(measured, pixPerCm);
    }
    void watchPointer(PointerWatcher& w) override { watcher = &w; }
    void unwatchPointer(PointerWatcher& w) override
    {
        if (watcher == &w)
            watcher = nullptr;
    }

    void sample(Point p)
    {
        measured.lastPos = p;
        if (watcher)
            watcher->pointerMoved(p);
    }
};

} // namespace kilopix::test
