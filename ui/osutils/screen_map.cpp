#include "osutils/screen_map.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kilopix::ui {

namespace {

std::int32_t toInt32(double v)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<std::int32_t>(std::lround(std::clamp(v, -2147483648.0, 2147483647.0)));
}

bool usable(const ScreenArea& s) { return std::isfinite(s.factor) && s.factor > 0.0; }

std::int32_t deviceLength(std::int32_t logical, double factor) { return toInt32(logical * factor); }

bool within(std::int64_t v, std::int64_t from, std::int64_t length) { return v >= from && v < from + length; }

bool holds(const ScreenArea& s, Point p, std::int32_t slack)
{
    return within(p.x, s.left, std::int64_t{s.width} + slack)
           && within(p.y, s.top, std::int64_t{s.height} + slack);
}

} // namespace

std::size_t screenForLogical(std::span<const ScreenArea> screens, Point logical, std::size_t primary)
{
    for (std::size_t i = 0; i < screens.size(); ++i) {
        if (usable(screens[i]) && holds(screens[i], logical, 0))
            return i;
    }
    // Only a scaled screen has that extra pixel, and it lies in the gap Qt leaves
    // between the scaled screen's logical area and its neighbour's corner.
    for (std::size_t i = 0; i < screens.size(); ++i) {
        if (usable(screens[i]) && screens[i].factor > 1.0 && holds(screens[i], logical, 1))
            return i;
    }
    return primary;
}

std::size_t screenForDevice(std::span<const ScreenArea> screens, Point device, std::size_t primary)
{
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const ScreenArea& s = screens[i];
        if (usable(s) && within(device.x, s.left, deviceLength(s.width, s.factor))
            && within(device.y, s.top, deviceLength(s.height, s.factor)))
            return i;
    }
    return primary;
}

Point logicalToDevice(const ScreenArea& s, Point logical)
{
    if (!usable(s) || s.factor == 1.0)
        return logical;
    const auto axis = [&](std::int32_t v, std::int32_t origin, std::int32_t length) {
        const std::int32_t d = toInt32(origin + (static_cast<double>(v) - origin) * s.factor);
        const std::int32_t last = toInt32(static_cast<double>(origin) + deviceLength(length, s.factor) - 1);
        // Only the rounding's extra pixel is pulled back: a point far outside stays where it maps.
        return d == last + 1 ? last : d;
    };
    return {axis(logical.x, s.left, s.width), axis(logical.y, s.top, s.height)};
}

Point deviceToLogical(const ScreenArea& s, Point device)
{
    if (!usable(s) || s.factor == 1.0)
        return device;
    const auto axis = [&](std::int32_t v, std::int32_t origin) {
        return toInt32(origin + (static_cast<double>(v) - origin) / s.factor);
    };
    return {axis(device.x, s.left), axis(device.y, s.top)};
}

} // namespace kilopix::ui
