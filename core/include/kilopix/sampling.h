#pragma once
// One sampling step: the straight-line distance from the previous cursor sample.

#include "kilopix/meter_state.h"

#include <cstdint>

namespace kilopix {

// Whole-pixel length of a step (dx, dy): the square root truncated toward zero,
// computed without overflow for any pair of 32-bit positions.
std::int64_t wholePixelLength(std::int64_t dx, std::int64_t dy);

// Takes the new cursor position (read from the platform by the caller), stores it in
// `lastPos` and `stepPix`, and adds the step to `distance` in the unit in force.
// An unknown unit adds nothing while `lastPos` still follows. No allocation, no I/O.
void sampleStep(MeterState& s, Point newPos);

} // namespace kilopix
