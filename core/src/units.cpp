#include "kilopix/units.h"

#include <charconv>
#include <cmath>
#include <system_error>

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

bool usableScale(long double s) { return s > 0 && std::isfinite(s); }
} // namespace

bool isKnownUnit(std::int32_t code) { return code >= Pixels && code <= Kilometres; }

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
    switch (unit) {
    case Pixels: return pixels;
    case Centimetres: return pixels / scale;
    case Metres: return pixels / scale * kMPerCm;
    case Kilometres: return pixels / scale * kKmPerCm;
    default: return std::nullopt;
    }
}

bool changeUnit(MeterState& s, std::int32_t newUnit)
{
    const long double d = s.distance;
    long double result = d;
    const bool throughPixels =
        (s.unitCode == Pixels) != (newUnit == Pixels) && isKnownUnit(s.unitCode) && isKnownUnit(newUnit);
    const long double sc = cmScale(s);
    if (throughPixels && !usableScale(sc))
        return false;

    // Rows: the unit before; the operations run left to right as written.
    switch (s.unitCode) {
    case Pixels: result = pixelsInUnit(d, newUnit, sc).value_or(d); break;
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
