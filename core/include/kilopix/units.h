#pragma once
// Units, calibration and the conversion of the total between units.

#include "kilopix/meter_state.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kilopix {

inline constexpr float kPreset14Inch = 30.0f;
inline constexpr float kPreset15Inch = 28.0f;
inline constexpr float kPreset17Inch = 25.0f;

// One distance unit. The code is what the settings file stores; the rows' order
// is the order of the unit items in the menu.
struct UnitRow {
    std::int32_t code;
    std::string_view label;   // beside the readout
    std::string_view caption; // of its menu item (UTF-8)
    // Centimetres in one unit; 0 for pixels, which are counted on the screen and
    // reach a length only through the calibration. Whole numbers are exact, so
    // a conversion up the ladder rounds once, when the result is stored.
    long double centimetres;
};

// Every unit the program counts in. A new unit is a new row here (and, in the
// window, the fixed object name of its menu item).
inline constexpr UnitRow kUnits[] = {
    {Pixels, "px", "Pixely", 0.0L},
    {Centimetres, "cm", "Centimetry", 1.0L},
    {Metres, "m", "Metry", 100.0L},
    {Kilometres, "km", "Kilometry", 100000.0L},
};
inline constexpr std::size_t kUnitCount = std::size(kUnits);

// The row of a code; null for a code of no unit (only a damaged file holds one).
const UnitRow* findUnit(std::int32_t code);

bool isKnownUnit(std::int32_t code);

// Short label shown beside the readout ("px", "cm", "m", "km"); empty for an unknown code.
std::string_view unitLabel(std::int32_t code);

// Pixels per centimetre at the current screen width; computed at each use, never stored.
long double cmScale(const MeterState& s);

// A calibration the arithmetic can divide by: positive and finite.
bool isUsableCalibration(double value);

// A usable calibration that is still usable after its own save: the settings file
// writes it with six decimals, so a value below half a millionth would come back
// as 0.000000 and be refused at the next start.
bool isSavableCalibration(float value);

// `pixels` expressed in `unit` at `scale` pixels per centimetre: divided by the
// scale, then brought down the unit ladder; pixels stay as they are. Nothing for
// an unknown unit. The sampling step and the conversion from pixels share it.
std::optional<long double> pixelsInUnit(long double pixels, std::int32_t unit, long double scale);

// Converts the total from the unit in force to `newUnit`, then sets `unitCode`.
// From or to an unknown unit the total is kept and only the code changes. Returns
// false, changing nothing, when the conversion would need an unusable scale or
// would produce a total that is not finite.
bool changeUnit(MeterState& s, std::int32_t newUnit);

// Sets `pixPerCm`; a value that is not savable (above) is refused (returns false).
// The stored total is never rescaled.
bool setCalibration(MeterState& s, float value);

// Sets `screenWidth`; a width of zero or below is refused (returns false).
bool setScreenWidth(MeterState& s, std::int32_t width);

} // namespace kilopix
