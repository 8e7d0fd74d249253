#pragma once
// Logical and device pixels on a desktop whose screens have different scale
// factors, as Qt lays them out: each screen keeps its top-left corner at its device
// position and is its device size divided by its factor, rounded, wide and high.
// Qt-free, so the rule is tested as a table without screens.

#include "kilopix/meter_state.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kilopix::ui {

struct ScreenArea {
    std::int32_t left = 0, top = 0, width = 0, height = 0; // logical geometry
    double factor = 1.0;                                   // device pixels per logical pixel
};

// The index of the screen that holds a logical point: the one whose area contains
// it; failing that, the scaled screen whose area reaches it with one pixel more to
// the right and below (the last device column and row of a scaled screen round to
// one past its logical area: 1919 / 1.75 gives 1097 on a screen 1097 wide);
// failing that, `primary`.
std::size_t screenForLogical(std::span<const ScreenArea> screens, Point logical, std::size_t primary);

// The index of the screen whose device area contains a device point, else `primary`.
std::size_t screenForDevice(std::span<const ScreenArea> screens, Point device, std::size_t primary);

// Conversions on one screen; a device position stays inside the screen's device area.
Point logicalToDevice(const ScreenArea& screen, Point logical);
Point deviceToLogical(const ScreenArea& screen, Point device);

} // namespace kilopix::ui
