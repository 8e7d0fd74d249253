#pragma once
// The calibration as the dialog's value field shows it and reads it back.

#include "kilopix/meter_state.h"

#include <optional>
#include <string>
#include <string_view>

namespace kilopix {

// The decimal number at the start of `text` by C `strtod` rules; 0 when the text
// holds no number, and for hexadecimal text ("0x1A"), read as the 0 in front of it. The full stop is a
// decimal point whatever the locale, and so is the locale's own separator `decimalPoint`, which the field
// shows: the value shown must come back unchanged. Nothing when the number is not finite or does not fit a
// double.
std::optional<double> parseCalibrationText(std::string_view text, std::string_view decimalPoint);

// The parsed text narrowed to a float; nothing when it would narrow to infinity.
std::optional<float> calibrationFromText(std::string_view text, std::string_view decimalPoint);

// `pixPerCm` in general format with the locale's separator: 25, 27,5.
std::string calibrationText(float pixPerCm, std::string_view decimalPoint);

// The live coordinates: "x: 412 y: 300".
std::string coordinatesText(Point p);

} // namespace kilopix
