#include "libinput_source/device_path.h"

#include <cmath>
#include <limits>

namespace kilopix::libinput_source {

double toFixed(double logical, PlacementRules rules)
{
    const double v = logical * 256.0;
    switch (rules) {
    case PlacementRules::Wlroots018: return std::trunc(v) / 256.0;
    case PlacementRules::Wlroots020: return std::round(v) / 256.0;
    case PlacementRules::Wlroots015: break;
    }
    return std::nearbyint(v) / 256.0;
}

namespace {

std::int64_t onGrid(double logical, int origin, double scale, PlacementRules rules)
{
    return static_cast<std::int64_t>(std::floor(toFixed(logical - origin, rules) * scale));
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
    const std::int64_t gx = onGrid(p.x, o.x, o.scale, rules);
    const std::int64_t gy = onGrid(p.y, o.y, o.scale, rules);
    if (!started_) {
        // The first output's grid starts at its logical origin times its scale.
        offsetX_ = static_cast<std::int64_t>(std::llround(o.x * o.scale));
        offsetY_ = static_cast<std::int64_t>(std::llround(o.y * o.scale));
    } else if (*at != output_) {
        const std::int64_t x =
            lastX_ + std::llround((toFixed(p.x, rules) - toFixed(lastLogical_.x, rules)) * o.scale);
        const std::int64_t y =
            lastY_ + std::llround((toFixed(p.y, rules) - toFixed(lastLogical_.y, rules)) * o.scale);
        offsetX_ = x - gx;
        offsetY_ = y - gy;
    }
    const std::int64_t x = offsetX_ + gx;
    const std::int64_t y = offsetY_ + gy;
    if (!fits(x) || !fits(y))
        return std::nullopt;
    started_ = true;
    output_ = *at;
    lastLogical_ = p;
    lastX_ = x;
    lastY_ = y;
    return Point{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

} // namespace kilopix::libinput_source
