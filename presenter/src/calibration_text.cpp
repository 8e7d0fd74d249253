#include "presenter/calibration_text.h"

#include "kilopix/c_number.h"
#include "kilopix/readout.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kilopix {

namespace {

std::optional<double> fromScan(NumberScan scan, double value)
{
    switch (scan) {
    case NumberScan::Value: return value;
    case NumberScan::NoNumber: return 0.0;
    case NumberScan::OutOfRange: break;
    }
    return std::nullopt;
}

// "0x1A": a hexadecimal number for strtod, but the dialog asks for a decimal one,
// and a decimal reading takes only the 0 in front of the x.
bool hexadecimal(std::string_view text)
{
    std::size_t i = text.find_first_not_of(" \t\n\v\f\r");
    if (i == std::string_view::npos)
        return false;
    if (text[i] == '+' || text[i] == '-')
        ++i;
    return text.size() > i + 1 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X');
}

} // namespace

std::optional<double> parseCalibrationText(std::string_view text, std::string_view decimalPoint)
{
    if (hexadecimal(text))
        return 0.0;
    double value = 0.0;
    std::size_t length = 0;
    const NumberScan scan = scanCNumber(text, value, length);
    // The locale's separator where a full stop could stand: the first one, with no
    // full stop before it, and only if the number then reads on past it.
    const std::size_t at =
        decimalPoint.empty() || decimalPoint == "." ? std::string_view::npos : text.find(decimalPoint);
    if (at == std::string_view::npos || text.substr(0, at).find('.') != std::string_view::npos)
        return fromScan(scan, value);
    std::string withStop(text.substr(0, at));
    withStop += '.';
    withStop += text.substr(at + decimalPoint.size());
    double stopValue = 0.0;
    std::size_t stopLength = 0;
    const NumberScan stopScan = scanCNumber(withStop, stopValue, stopLength);
    if (stopLength > at)
        return fromScan(stopScan, stopValue);
    return fromScan(scan, value);
}

std::optional<float> calibrationFromText(std::string_view text, std::string_view decimalPoint)
{
    const std::optional<double> parsed = parseCalibrationText(text, decimalPoint);
    // A double that would narrow to an infinite float is refused before narrowing.
    // Up to half a float step above the largest float rounds down to it, as the
    // largest float shown with 15 digits does.
    constexpr double kFloatOverflow = 0x1.ffffffp127; // largest float + half its step
    if (!parsed || !std::isfinite(*parsed) || std::fabs(*parsed) >= kFloatOverflow)
        return std::nullopt;
    return static_cast<float>(*parsed);
}

std::string calibrationText(float pixPerCm, std::string_view decimalPoint)
{
    return generalFormat(static_cast<double>(pixPerCm), decimalPoint);
}

std::string coordinatesText(Point p) { return "x: " + std::to_string(p.x) + " y: " + std::to_string(p.y); }

} // namespace kilopix
