#include "compositor_source/compositor_positions.h"

#include "kilopix/char_class.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace kilopix::compositor {

namespace {

using chars::isDigit;

// DIGITS[.DIGITS], nothing else (no sign, exponent, "inf" or "nan").
std::optional<double> parseScale(std::string_view s)
{
    const std::size_t dot = s.find('.');
    const std::string_view whole = s.substr(0, dot);
    const std::string_view frac = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
    if (whole.empty() || whole.size() > 3
        || (dot != std::string_view::npos && (frac.empty() || frac.size() > 12)))
        return std::nullopt;
    for (const char c : whole)
        if (!isDigit(c))
            return std::nullopt;
    for (const char c : frac)
        if (!isDigit(c))
            return std::nullopt;
    double v = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(v) || v <= 0.0 || v > kMaxScale)
        return std::nullopt;
    return v;
}

// [-]DIGITS within the coordinate bound.
std::optional<std::int32_t> parseCoordinate(std::string_view s)
{
    const std::string_view digits = !s.empty() && s.front() == '-' ? s.substr(1) : s;
    if (digits.empty() || digits.size() > 7)
        return std::nullopt;
    for (const char c : digits)
        if (!isDigit(c))
            return std::nullopt;
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || v > kMaxCoordinate || v < -kMaxCoordinate)
        return std::nullopt;
    return v;
}

std::optional<Point> parsePosition(std::string_view s)
{
    const std::size_t comma = s.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const auto x = parseCoordinate(s.substr(0, comma));
    const auto y = parseCoordinate(s.substr(comma + 1));
    if (!x || !y)
        return std::nullopt;
    return Point{*x, *y};
}

// |v| <= 2 * kMaxCoordinate and scale <= kMaxScale: well inside 64 bits.
std::int64_t scaled(std::int64_t v, double scale)
{
    return static_cast<std::int64_t>(std::llround(static_cast<double>(v) * scale));
}

static_assert(static_cast<std::int64_t>(kMaxScale) * kMaxCoordinate + kMaxDeviceShift
                  < std::numeric_limits<std::int32_t>::max(),
              "a device position fits 32 bits");

std::int64_t capped(std::int64_t shift) { return std::clamp(shift, -kMaxDeviceShift, kMaxDeviceShift); }

} // namespace

std::optional<LogicalBatch> decodeBatch(std::string_view text)
{
    if (text.size() > kMaxBatchBytes)
        return std::nullopt;
    LogicalBatch batch;
    std::size_t at = text.find(' ');
    if (at == std::string_view::npos)
        return std::nullopt;
    const auto scale = parseScale(text.substr(0, at));
    if (!scale)
        return std::nullopt;
    batch.scale = *scale;
    while (at != std::string_view::npos) {
        const std::size_t from = at + 1;
        at = text.find(' ', from);
        const std::string_view field =
            text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        const auto p = parsePosition(field);
        if (!p || batch.positions.size() == kMaxBatchPositions)
            return std::nullopt;
        batch.positions.push_back(*p);
    }
    return batch;
}

std::vector<Point> DeviceMapper::toDevice(const LogicalBatch& batch)
{
    std::vector<Point> out;
    out.reserve(batch.positions.size());
    if (!batch.positions.empty() && started_ && batch.scale != scale_) {
        // The first position on the new scale follows on from the last device
        // position by the logical step at the new scale.
        const Point first = batch.positions.front();
        const std::int64_t wantX =
            lastDevice_.x + scaled(std::int64_t{first.x} - lastLogical_.x, batch.scale);
        const std::int64_t wantY =
            lastDevice_.y + scaled(std::int64_t{first.y} - lastLogical_.y, batch.scale);
        offsetX_ = capped(wantX - scaled(first.x, batch.scale));
        offsetY_ = capped(wantY - scaled(first.y, batch.scale));
    }
    scale_ = batch.scale;
    for (const Point p : batch.positions) {
        // At most 16 * 10^6 + 2^30 from zero: a 32-bit position.
        const Point d{static_cast<std::int32_t>(scaled(p.x, scale_) + offsetX_),
                      static_cast<std::int32_t>(scaled(p.y, scale_) + offsetY_)};
        out.push_back(d);
        lastLogical_ = p;
        lastDevice_ = d;
        started_ = true;
    }
    return out;
}

bool senderAccepted(std::string_view sender, std::string_view compositorOwner)
{
    return isUniqueBusName(compositorOwner) && sender == compositorOwner;
}

bool isUniqueBusName(std::string_view name)
{
    // ":" then dot-separated elements of [A-Za-z0-9_-], at most 255 bytes.
    if (name.size() < 2 || name.size() > 255 || name.front() != ':')
        return false;
    bool elementEmpty = true;
    bool sawDot = false;
    for (const char c : name.substr(1)) {
        if (c == '.') {
            if (elementEmpty)
                return false;
            sawDot = true;
            elementEmpty = true;
            continue;
        }
        const bool ok = chars::isAlnum(c) || c == '_' || c == '-';
        if (!ok)
            return false;
        elementEmpty = false;
    }
    return sawDot && !elementEmpty;
}

} // namespace kilopix::compositor
