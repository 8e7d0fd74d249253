#include "kilopix/sampling.h"

#include "kilopix/units.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace kilopix {

std::int64_t wholePixelLength(std::int64_t dx, std::int64_t dy)
{
    const std::uint64_t ax = static_cast<std::uint64_t>(dx < 0 ? -dx : dx);
    const std::uint64_t ay = static_cast<std::uint64_t>(dy < 0 ? -dy : dy);
    // Steps between 32-bit positions fit below 2^32 on each axis; squares then need
    // up to 65 bits, so very long leaps are measured in extended precision instead.
    constexpr std::uint64_t kExact = std::uint64_t{1} << 31;
    if (ax >= kExact || ay >= kExact) {
        const long double len = std::hypot(static_cast<long double>(ax), static_cast<long double>(ay));
        return static_cast<std::int64_t>(len);
    }
    const std::uint64_t sq = ax * ax + ay * ay; // < 2^63
    auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(sq)));
    // The double square root can be one off for large sums; settle on the exact floor.
    while (r * r > sq)
        --r;
    while ((r + 1) * (r + 1) <= sq)
        ++r;
    return static_cast<std::int64_t>(r);
}

void sampleStep(MeterState& s, Point newPos)
{
    const Point old = s.lastPos;
    s.lastPos = newPos;
    const std::int64_t dx = std::int64_t{newPos.x} - old.x;
    const std::int64_t dy = std::int64_t{newPos.y} - old.y;
    s.stepPix = wholePixelLength(dx, dy);
    if (s.stepPix == 0)
        return;

    // An unknown unit from a damaged file counts nothing.
    const std::optional<long double> add =
        pixelsInUnit(static_cast<long double>(s.stepPix), s.unitCode, cmScale(s));
    if (!add)
        return;
    const double sum = static_cast<double>(static_cast<long double>(s.distance) + *add);
    // A scale that cannot be divided by, or a total at the end of the range, adds nothing.
    if (std::isfinite(sum) && *add > 0)
        s.distance = sum;
}

} // namespace kilopix
