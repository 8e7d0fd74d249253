// Output layouts that the layout, device path and follower tests share.
#pragma once

#include "libinput_source/output_layout.h"

#include <limits>
#include <vector>

inline const std::vector<kilopix::libinput_source::Output> kOne{{"A", 0, 0, 1280, 720, 1.0}};
// A scale-1 output and, to its right, a scale-2 one of the same logical size.
inline const std::vector<kilopix::libinput_source::Output> kTwoScales{{"A", 0, 0, 1280, 720, 1.0},
                                                                      {"B", 1280, 0, 1280, 720, 2.0}};
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
