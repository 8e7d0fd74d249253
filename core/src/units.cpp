#include "kilopix/units.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <system_error>

namespace kilopix {

namespace {

// Down the ladder the factors are the extended-precision constants nearest the
// true ones, where a double 0.01 would miss by one unit in the last place.
static_assert(lengthFactor(Fraction{1, 1}, Fraction{100, 1}) == 0.01L
              && lengthFactor(Fraction{100, 1}, Fraction{100000, 1}) == 0.001L
              && lengthFactor(Fraction{1, 1}, Fraction{100000, 1}) == 0.00001L
              && lengthFactor(Fraction{100000, 1}, Fraction{1, 1}) == 100000.0L);

using Factors = std::array<long double, kUnitCount>;

// Computed by the compiler, so every build multiplies by the same constants.
// By the row of the unit: from a centimetre into it, and from it into centimetres
// (0 for pixels).
constexpr Fraction kCentimetre{1, 1};
constexpr Factors kFromCm = [] {
    Factors f{};
    for (std::size_t i = 0; i < kUnitCount; ++i)
        f[i] = lengthFactor(kCentimetre, kUnits[i].centimetres);
    return f;
}();
constexpr Factors kToCm = [] {
    Factors f{};
    for (std::size_t i = 0; i < kUnitCount; ++i)
        f[i] = lengthFactor(kUnits[i].centimetres, kCentimetre);
    return f;
}();
// By the rows of the units before and after.
constexpr std::array<Factors, kUnitCount> kBetween = [] {
    std::array<Factors, kUnitCount> f{};
    for (std::size_t i = 0; i < kUnitCount; ++i)
        for (std::size_t j = 0; j < kUnitCount; ++j)
            f[i][j] = lengthFactor(kUnits[i], kUnits[j]);
    return f;
}();

std::size_t rowOf(const UnitRow& u) { return static_cast<std::size_t>(&u - kUnits); }

bool usableScale(long double s) { return s > 0 && std::isfinite(s); }

} // namespace

const UnitRow* findUnit(std::int32_t code)
{
    for (const UnitRow& u : kUnits)
        if (u.code == code)
            return &u;
    return nullptr;
}

bool isKnownUnit(std::int32_t code) { return findUnit(code) != nullptr; }

long double cmScale(const MeterState& s)
{
    return static_cast<long double>(s.screenWidth) * 0.00125L * static_cast<long double>(s.pixPerCm);
}

bool isUsableCalibration(double value) { return value > 0 && std::isfinite(value); }

bool isSavableCalibration(float value)
{
    if (!isUsableCalibration(value))
        return false;
    // The calibration's line: the float widened to double, fixed, six decimals.
    char buf[64];
    const auto written =
        std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed, 6);
    if (written.ec != std::errc())
        return false;
    float back = 0.0f;
    const auto read = std::from_chars(buf, written.ptr, back);
    return read.ec == std::errc() && isUsableCalibration(back);
}

std::optional<long double> pixelsInUnit(long double pixels, std::int32_t unit, long double scale)
{
    const UnitRow* u = findUnit(unit);
    if (!u)
        return std::nullopt;
    if (!isLength(*u))
        return pixels;
    return pixels / scale * kFromCm[rowOf(*u)];
}

bool changeUnit(MeterState& s, std::int32_t newUnit)
{
    const UnitRow* from = findUnit(s.unitCode);
    const UnitRow* to = findUnit(newUnit);
    const long double d = s.distance;
    long double result = d; // from or to an unknown unit: the total is kept as it is
    if (from && to) {
        const long double sc = cmScale(s);
        if (isLength(*from) != isLength(*to) && !usableScale(sc))
            return false;
        // The operations run left to right: pixels are divided by the scale first,
        // a length is multiplied by the scale first.
        if (!isLength(*from))
            result = *pixelsInUnit(d, newUnit, sc);
        else if (!isLength(*to))
            result = sc * d * kToCm[rowOf(*from)];
        else
            result = d * kBetween[rowOf(*from)][rowOf(*to)];
    }

    const double stored = static_cast<double>(result);
    if (!std::isfinite(stored))
        return false;
    s.distance = stored;
    s.unitCode = newUnit;
    return true;
}

bool setCalibration(MeterState& s, float value)
{
    if (!isSavableCalibration(value))
        return false;
    s.pixPerCm = value;
    return true;
}

bool setScreenWidth(MeterState& s, std::int32_t width)
{
    if (width <= 0)
        return false;
    s.screenWidth = width;
    return true;
}

} // namespace kilopix
