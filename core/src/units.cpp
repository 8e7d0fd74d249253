#include "kilopix/units.h"

#include <cmath>

namespace kilopix {

namespace {
// Factors up the unit ladder are exact; those down it are extended-precision
// constants, so a conversion rounds once, when the result is stored.
constexpr float kCmPerM = 100.0f;
constexpr float kMPerKm = 1000.0f;
constexpr float kCmPerKm = 100000.0f;
constexpr long double kMPerCm = 0.01L;
constexpr long double kKmPerM = 0.001L;
constexpr long double kKmPerCm = 0.00001L;

bool usableScale(long double s)
{
    return s > 0 && std::isfinite(s);
}
} // namespace

bool isKnownUnit(std::int32_t code)
{
    return code >= Pixels && code <= Kilometres;
}

std::string_view unitLabel(std::int32_t code)
{
    switch (code) {
    case Pixels: return "px";
    case Centimetres: return "cm";
    case Metres: return "m";
    case Kilometres: return "km";
    default: return {};
    }
}

long double cmScale(const MeterState& s)
{
    return static_cast<long double>(s.screenWidth) * 0.00125L * static_cast<long double>(s.pixPerCm);
}

bool isUsableCalibration(double value)
{
    return value > 0 && std::isfinite(value);
}

bool changeUnit(MeterState& s, std::int32_t newUnit)
{
    const long double d = s.distance;
    long double result = d;
    const bool throughPixels = (s.unitCode == Pixels) != (newUnit == Pixels)
                               && isKnownUnit(s.unitCode) && isKnownUnit(newUnit);
    const long double sc = cmScale(s);
    if (throughPixels && !usableScale(sc))
        return false;

    // Rows: the unit before; the operations run left to right as written.
    switch (s.unitCode) {
    case Pixels:
        switch (newUnit) {
        case Centimetres: result = d / sc; break;
        case Metres: result = d / sc * kMPerCm; break;
        case Kilometres: result = d / sc * kKmPerCm; break;
        default: break;
        }
        break;
    case Centimetres:
        switch (newUnit) {
        case Pixels: result = sc * d; break;
        case Metres: result = d * kMPerCm; break;
        case Kilometres: result = d * kKmPerCm; break;
        default: break;
        }
        break;
    case Metres:
        switch (newUnit) {
        case Pixels: result = sc * d * kCmPerM; break;
        case Centimetres: result = d * kCmPerM; break;
        case Kilometres: result = d * kKmPerM; break;
        default: break;
        }
        break;
    case Kilometres:
        switch (newUnit) {
        case Pixels: result = sc * d * kCmPerKm; break;
        case Centimetres: result = d * kCmPerKm; break;
        case Metres: result = d * kMPerKm; break;
        default: break;
        }
        break;
    default: // unknown unit: the total is kept as it is
        break;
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
    if (!isUsableCalibration(value))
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
