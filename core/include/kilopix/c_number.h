#pragma once
// Numbers in text as the C library's strtod reads them, with the full stop as the
// decimal point whatever the locale.

#include <cstddef>
#include <string_view>

namespace kilopix {

enum class NumberScan {
    Value,      // a finite number that fits the type
    OutOfRange, // a number, but infinite, NaN, or beyond the type's range
    NoNumber,   // no number at the start of the text
};

// Reads the longest number at the start of `text`: leading white space, an optional
// sign, decimal or hexadecimal digits with an optional point and exponent, or inf,
// infinity and nan. `length` is set to the characters a number took (white space
// included), 0 when there is none; `value` is set only for NumberScan::Value.
NumberScan scanCNumber(std::string_view text, double& value, std::size_t& length);
NumberScan scanCNumber(std::string_view text, float& value, std::size_t& length);

} // namespace kilopix
