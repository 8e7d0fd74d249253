#pragma once
// Units, calibration and the conversion of the total between units.

#include "kilopix/meter_state.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <span>
#include <string_view>

namespace kilopix {

inline constexpr float kPreset14Inch = 30.0f;
inline constexpr float kPreset15Inch = 28.0f;
inline constexpr float kPreset17Inch = 25.0f;

// A number of centimetres as a fraction of whole numbers, so that a length such as
// the inch (2.54 cm, 127/50) is held exactly, not as the binary number nearest it.
struct Fraction {
    std::uint64_t numerator;
    std::uint64_t denominator;
};

// One distance unit. The code is what the settings file stores; the rows' order
// is the order of the unit items in the menu.
struct UnitRow {
    std::int32_t code;
    std::string_view label;    // beside the readout
    std::string_view caption;  // of its menu item (UTF-8)
    std::string_view itemName; // the menu item's fixed object name, by which tests and tools find it
    // Centimetres in one unit; {0, 1} for pixels, which are counted on the screen and
    // reach a length only through the calibration.
    Fraction centimetres;
};

// Every unit the program counts in. A new unit is a new row here.
inline constexpr UnitRow kUnits[] = {
    {Pixels, "px", "Pixely", "Pixely", {0, 1}},
    {Centimetres, "cm", "Centimetry", "Centimetry", {1, 1}},
    {Metres, "m", "Metry", "Metry", {100, 1}},
    {Kilometres, "km", "Kilometry", "Kilometry", {100000, 1}},
};
inline constexpr std::size_t kUnitCount = std::size(kUnits);

namespace units_detail {

// Every whole number up to this one is exact in a long double.
inline constexpr std::uint64_t kExactWhole = [] {
    constexpr int digits = std::numeric_limits<long double>::digits;
    if constexpr (digits >= 64)
        return std::numeric_limits<std::uint64_t>::max();
    else
        return std::uint64_t{1} << digits;
}();

constexpr std::optional<std::uint64_t> exactProduct(std::uint64_t a, std::uint64_t b)
{
    if (b != 0 && a > kExactWhole / b)
        return std::nullopt;
    return a * b;
}

// The factor from `from` to `to` (two lengths) as a fraction, common factors
// cancelled; nothing when a term would not be exact in a long double.
constexpr std::optional<Fraction> factorTerms(Fraction from, Fraction to)
{
    const std::uint64_t n = std::gcd(from.numerator, to.numerator);
    const std::uint64_t d = std::gcd(from.denominator, to.denominator);
    const std::optional<std::uint64_t> numerator = exactProduct(from.numerator / n, to.denominator / d);
    const std::optional<std::uint64_t> denominator = exactProduct(from.denominator / d, to.numerator / n);
    if (!numerator || !denominator)
        return std::nullopt;
    return Fraction{*numerator, *denominator};
}

} // namespace units_detail

constexpr bool isLength(const UnitRow& u) { return u.centimetres.numerator > 0; }

// The factor that takes a length in `from` into `to`, each given in centimetres:
// one division of two whole numbers that a long double holds exactly, so it is the
// long double nearest the true factor (0.01 from centimetres to metres, 2.54 from
// inches to centimetres) and the true factor itself when that is whole (63360 from
// miles to inches). 0 when either is no length; not a number when the terms are
// not exact, which isSoundUnitTable rules out.
constexpr long double lengthFactor(Fraction from, Fraction to)
{
    if (from.numerator == 0 || to.numerator == 0)
        return 0.0L;
    const std::optional<Fraction> terms = units_detail::factorTerms(from, to);
    if (!terms)
        return std::numeric_limits<long double>::quiet_NaN();
    return static_cast<long double>(terms->numerator) / static_cast<long double>(terms->denominator);
}
constexpr long double lengthFactor(const UnitRow& from, const UnitRow& to)
{
    return lengthFactor(from.centimetres, to.centimetres);
}

// A table the conversions can take: every row has its own code, its texts and a
// fraction with a denominator, and every factor between its lengths and the
// centimetre has exact terms.
constexpr bool isSoundUnitTable(std::span<const UnitRow> rows)
{
    constexpr Fraction centimetre{1, 1};
    for (const UnitRow& u : rows) {
        if (u.label.empty() || u.caption.empty() || u.itemName.empty() || u.centimetres.denominator == 0)
            return false;
        if (isLength(u)
            && (!units_detail::factorTerms(u.centimetres, centimetre)
                || !units_detail::factorTerms(centimetre, u.centimetres)))
            return false;
        for (const UnitRow& other : rows) {
            if (&other != &u && other.code == u.code)
                return false;
            if (isLength(u) && isLength(other)
                && !units_detail::factorTerms(u.centimetres, other.centimetres))
                return false;
        }
    }
    return true;
}
static_assert(isSoundUnitTable(kUnits), "every unit needs its own code, its texts and exact factors");

// The row of a code; null for a code of no unit (only a damaged file holds one).
const UnitRow* findUnit(std::int32_t code);

bool isKnownUnit(std::int32_t code);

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
