#include "libinput_source/output_layout.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace kilopix::libinput_source {

namespace {

bool withinBounds(const Output& o)
{
    const auto inRange = [](long long v) {
        return v >= -kMaxLogicalCoordinate && v <= kMaxLogicalCoordinate;
    };
    return o.width > 0 && o.height > 0 && inRange(o.x) && inRange(o.y)
           && inRange(static_cast<long long>(o.x) + o.width)
           && inRange(static_cast<long long>(o.y) + o.height) && std::isfinite(o.scale) && o.scale > 0.0
           && o.scale <= kMaxOutputScale;
}

// wlr_box_closest_point. wlroots 0.15: the far edge is the last whole pixel, for
// a position at or past the edge only. wlroots 0.18: 1/65536 inside the edge;
// 0.19.2 and later 1/256, which a client is told as it is.
double clampAxis(double v, int start, int length, PlacementRules rules)
{
    if (v < start)
        return start;
    const double end = static_cast<double>(start) + length;
    if (rules == PlacementRules::Wlroots015)
        return v >= end ? end - 1 : v;
    const double last = end - (rules == PlacementRules::Wlroots018 ? 1 / 65536.0 : 1 / 256.0); // 0.20, labwc
    return v > last ? last : v;
}

} // namespace

OutputLayout::OutputLayout(std::vector<Output> outputs, PlacementRules rules) : rules_(rules)
{
    for (Output& o : outputs)
        if (withinBounds(o))
            outputs_.push_back(std::move(o));
}

LogicalPosition OutputLayout::move(LogicalPosition from, double dx, double dy) const
{
    const double x = std::isfinite(dx) ? from.x + dx : from.x;
    const double y = std::isfinite(dy) ? from.y + dy : from.y;
    return closest({x, y});
}

LogicalPosition OutputLayout::closest(LogicalPosition p) const
{
    LogicalPosition best{0.0, 0.0};
    double bestDistance = DBL_MAX;
    for (const Output& o : outputs_) {
        const LogicalPosition c{clampAxis(p.x, o.x, o.width, rules_), clampAxis(p.y, o.y, o.height, rules_)};
        double d = (p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y);
        if (!std::isfinite(d))
            d = DBL_MAX;
        if (d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

std::optional<std::size_t> OutputLayout::outputAt(LogicalPosition p) const
{
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
        const Output& o = outputs_[i];
        if (p.x >= o.x && p.x < static_cast<double>(o.x) + o.width && p.y >= o.y
            && p.y < static_cast<double>(o.y) + o.height)
            return i;
    }
    return std::nullopt;
}

LogicalPosition OutputLayout::absolute(double fractionX, double fractionY) const
{
    if (outputs_.empty())
        return {};
    int left = outputs_.front().x, top = outputs_.front().y;
    int right = left + outputs_.front().width, bottom = top + outputs_.front().height;
    for (const Output& o : outputs_) {
        left = std::min(left, o.x);
        top = std::min(top, o.y);
        right = std::max(right, o.x + o.width);
        bottom = std::max(bottom, o.y + o.height);
    }
    const auto unit = [](double f) { return std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0; };
    return closest({left + unit(fractionX) * (right - left), top + unit(fractionY) * (bottom - top)});
}

} // namespace kilopix::libinput_source
