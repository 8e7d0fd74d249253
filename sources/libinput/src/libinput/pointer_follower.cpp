#include "libinput_source/pointer_follower.h"

#include <cmath>
#include <optional>
#include <utility>

namespace kilopix::libinput_source {

LogicalPosition startingPosition(const OutputLayout& layout)
{
    if (layout.outputs().empty())
        return {};
    const Output& o = layout.outputs().front();
    // Whole logical pixels, as a compositor's warp to an output's middle puts it.
    return {static_cast<double>(o.x + o.width / 2), static_cast<double>(o.y + o.height / 2)};
}

PointerFollower::PointerFollower(OutputLayout layout) : layout_(std::move(layout))
{
    position_ = startingPosition(layout_);
}

void PointerFollower::setLayout(OutputLayout layout)
{
    const bool hadOutputs = !layout_.outputs().empty();
    layout_ = std::move(layout);
    position_ = hadOutputs ? layout_.closest(position_) : startingPosition(layout_);
    path_.reset();
    last_.reset();
}

std::optional<Point> PointerFollower::device()
{
    if (!last_)
        last_ = path_.toDevice(layout_, position_);
    return last_;
}

std::optional<Point> PointerFollower::moveTo(LogicalPosition p)
{
    if (layout_.outputs().empty())
        return std::nullopt;
    (void)device(); // the path starts where the pointer was
    position_ = p;
    last_ = path_.toDevice(layout_, position_);
    return last_;
}

std::optional<Point> PointerFollower::relative(double dx, double dy)
{
    return moveTo(layout_.move(position_, dx, dy));
}

std::optional<Point> PointerFollower::absolute(double fractionX, double fractionY)
{
    if (!std::isfinite(fractionX) || !std::isfinite(fractionY))
        return std::nullopt;
    return moveTo(layout_.absolute(fractionX, fractionY));
}

} // namespace kilopix::libinput_source
