#pragma once
// The pointer as Kilopix's own libinput context follows it: a position in the
// compositor's layout, moved by each accelerated delta (clamped as the
// compositor clamps) or put where an absolute device points, and handed on in
// device pixels. No client is told where the pointer starts, so it is taken to
// start in the middle of the first output; each run into an edge brings that
// axis in line with the compositor's.

#include "libinput_source/device_path.h"
#include "libinput_source/output_layout.h"

#include "kilopix/meter_state.h"

#include <optional>

namespace kilopix::libinput_source {

class PointerFollower {
public:
    explicit PointerFollower(OutputLayout layout = OutputLayout{});

    // New outputs: the position is kept where it still lies on one, else put on
    // the closest point; the device path starts anew there (no step is counted
    // for the change itself).
    void setLayout(OutputLayout layout);
    const OutputLayout& layout() const { return layout_; }

    // The position in device pixels now (where the next step starts), or nothing
    // without an output.
    std::optional<Point> device();

    // After a relative motion, or an absolute one (fractions of the layout's
    // bounding box): the new device position, or nothing when the layout has no
    // output or the position leaves the 32-bit range.
    std::optional<Point> relative(double dx, double dy);
    std::optional<Point> absolute(double fractionX, double fractionY);

    LogicalPosition logical() const { return position_; }

private:
    std::optional<Point> moveTo(LogicalPosition p);

    OutputLayout layout_;
    LogicalPosition position_{};
    DevicePath path_;
    std::optional<Point> last_;
};

// Where the pointer is taken to start: the middle of the first output, (0, 0)
// without one.
LogicalPosition startingPosition(const OutputLayout& layout);

} // namespace kilopix::libinput_source
