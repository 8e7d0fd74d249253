#pragma once
// Units, calibration and the conversion of the total between units.

#include "kilopix/meter_state.h"

#include <optional>
#include <string_view>

namespace kilopix {

inline constexpr float kPreset14Inch = 30.0f;
inline constexpr float kPreset15Inch = 28.0f;
inline constexpr float kPreset17Inch = 25.0f;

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
// From an unknown unit the total is kept and only the code changes. Returns false,
// changing nothing, when the conversion would need an unusable scale or would
// produce a total that is not finite.
bool changeUnit(MeterState& s, std::int32_t newUnit);

// Sets `pixPerCm`; a value that is not savable (above) is refused (returns false).
// The stored total is never rescaled.
bool setCalibration(MeterState& s, float value);

// Sets `screenWidth`; a width of zero or below is refused (returns false).
bool setScreenWidth(MeterState& s, std::int32_t width);

} // namespace kilopix
