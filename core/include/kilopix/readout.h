#pragma once
// The readout text of the total and the display refresh cadence.

#include "kilopix/meter_state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kilopix {

// General format with 15 significant digits: rounded half up on the 16th significant
// digit, trailing zeros dropped, fixed notation from 0.0001 up to (not including)
// 10^15, scientific otherwise (1.5E-5, 1E15). `decimalSeparator` is the locale's.
std::string generalFormat(double value, std::string_view decimalSeparator);

// The floor of `value` written with all its digits, no separators.
std::string wholeNumberFormat(double value);

// The readout of `distance` under `rounding`.
std::string readoutText(const MeterState& s, std::string_view decimalSeparator);

// Display timer interval in milliseconds for a refresh code; nothing for a code
// outside the table (the timer then keeps its interval).
std::optional<int> refreshInterval(std::int32_t refreshCode);

bool isKnownRefreshCode(std::int32_t refreshCode);

} // namespace kilopix
