#include "libinput_source/device_path.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace kilopix::libinput_source {

double toFixed(double logical, PlacementRules rules)
{
    const double v = logical * 256.0;
    switch (rules) {
    case PlacementRules::Wlroots018: return std::trunc(v) / 256.0;
    case PlacementRules::Wlroots020:
    case PlacementRules::Labwc093: return std::round(v) / 256.0;
    case PlacementRules::Wlroots015: break;
    }
    return std::nearbyint(v) / 256.0;
}

namespace {

// What a client whose surface covers the output is told, relative to the
// output's origin.
double told(double logical, int origin, int length, PlacementRules rules)
{
    const double local = logical - origin;
    if (rules == PlacementRules::Labwc093 && local > length - 1 && local < length)
        return length - 1;
    return toFixed(local, rules);
}

bool fits(std::int64_t v)
{
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

} // namespace

std::optional<Point> DevicePath::toDevice(const OutputLayout& layout, LogicalPosition p)
{
    const auto at = layout.outputAt(p);
    if (!at)
        return std::nullopt;
    const Output& o = layout.outputs()[*at];
    const PlacementRules rules = layout.rules();
    const LogicalPosition local{told(p.x, o.x, o.width, rules), told(p.y, o.y, o.height, rules)};
    const auto gx = static_cast<std::int64_t>(std::floor(local.x * o.scale));
    const auto gy = static_cast<std::int64_t>(std::floor(local.y * o.scale));
    const LogicalPosition seen{o.x + local.x, o.y + local.y}; // in the layout
    if (!started_) {
        // The first output's grid starts at its logical origin times its scale.
        offsetX_ = static_cast<std::int64_t>(std::llround(o.x * o.scale));
        offsetY_ = static_cast<std::int64_t>(std::llround(o.y * o.scale));
    } else if (*at != output_) {
        const std::int64_t x = lastX_ + std::llround((seen.x - lastSeen_.x) * o.scale);
        const std::int64_t y = lastY_ + std::llround((seen.y - lastSeen_.y) * o.scale);
        offsetX_ = x - gx;
        offsetY_ = y - gy;
    }
    const std::int64_t x = offsetX_ + gx;
    const std::int64_t y = offsetY_ + gy;
    if (!fits(x) || !fits(y))
        return std::nullopt;
    started_ = true;
    output_ = *at;
    lastSeen_ = seen;
    lastX_ = x;
    lastY_ = y;
    return Point{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

} // namespace kilopix::libinput_source
