#pragma once
// The pointer's path in device pixels, as the sampling takes it from every
// pointer source. On each output the position is what a client there is told
// (wl_fixed: logical pixels to 1/256, by the layout's PlacementRules) times the
// output's scale, rounded down. Outputs of different scales have no common device grid, so the path is
// kept continuous instead: where the pointer crosses to another output, the step
// across is taken at the new output's scale and that output's positions follow
// on from there (as compositor::DeviceMapper does for batches).

#include "libinput_source/output_layout.h"

#include "kilopix/meter_state.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kilopix::libinput_source {

class DevicePath {
public:
    // The device position of a layout position, or nothing when it lies on no
    // output of `layout` or would leave the 32-bit range.
    std::optional<Point> toDevice(const OutputLayout& layout, LogicalPosition p);

    // Forget the path (after the outputs changed): the next position starts it anew.
    void reset() { started_ = false; }

private:
    bool started_ = false;
    std::size_t output_ = 0;
    LogicalPosition lastSeen_{}; // the last position as a client was told it, in the layout
    std::int64_t lastX_ = 0;
    std::int64_t lastY_ = 0;
    std::int64_t offsetX_ = 0; // device shift of the current output's positions
    std::int64_t offsetY_ = 0;
};

// A logical coordinate as a Wayland client receives it (wl_fixed_from_double):
// the nearest 1/256, ties to even (libwayland 1.21) or away from zero (1.24 and
// later), or the 1/256 toward zero (libwayland 1.23).
double toFixed(double logical, PlacementRules rules = PlacementRules::Wlroots015);

} // namespace kilopix::libinput_source
