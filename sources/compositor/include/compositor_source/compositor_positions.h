#pragma once
// The pointer positions a compositor reports (a KWin script, a GNOME Shell
// extension), as one D-Bus string per batch:
//
//     SCALE X,Y X,Y ...
//
// SCALE is the device pixels per logical pixel of the output the positions lie on
// (a decimal with a full stop; the sender starts a new batch where it changes),
// then the positions in the order the pointer took them, in logical pixels, as
// integers separated by single spaces. Anything else rejects the whole batch: the
// text comes from another process. Qt-free, so the rules are tested on their own.

#include "kilopix/meter_state.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kilopix::compositor {

// The D-Bus names both sides use.
inline constexpr const char* kPointerInterface = "io.github.kilopix.Pointer1";
inline constexpr const char* kPointerPath = "/io/github/kilopix/Pointer";
inline constexpr const char* kPositionsMember = "Positions";
// The KWin script keeps one Hold call open while the pointer moves; Kilopix answers
// it false once the pointer rests, and true at exit, when the script sends what it
// queued and then calls Flushed.
inline constexpr const char* kHoldMember = "Hold";
inline constexpr const char* kFlushedMember = "Flushed";
// GNOME Shell's extension: sends where the pointer is now as a Positions signal.
inline constexpr const char* kReportMember = "Report";

// Bounds of one batch: a sender flushes at least 10 times a second while the
// pointer moves (KWin's script 10, GNOME's extension about 30), so even a 1000 Hz
// mouse fills far fewer positions than this.
inline constexpr std::size_t kMaxBatchBytes = 128 * 1024;
inline constexpr std::size_t kMaxBatchPositions = 8192;
inline constexpr double kMaxScale = 16.0;
// A logical coordinate beyond this is no screen position (and could overflow once scaled).
inline constexpr std::int32_t kMaxCoordinate = 1'000'000;

struct LogicalBatch {
    double scale = 1.0;
    std::vector<Point> positions; // logical pixels, never empty
};

// The batch, or nothing when the text breaks any rule.
std::optional<LogicalBatch> decodeBatch(std::string_view text);

// Logical positions to device pixels, round(v * scale). Within one scale that is
// the whole rule. Where the scale changes between batches (the pointer crossed to
// an output of another scale), the crossing step is taken at the new scale and the
// new output's positions are shifted to follow on from the last device position,
// so the step across the edge is its real length and not the jump between the two
// outputs' scaled coordinates. The shift is worked out in 64 bits and capped at
// kMaxDeviceShift, far beyond any desktop: a sender that keeps crossing between
// extreme coordinates can make the steps short there, but never overflow a position.
inline constexpr std::int64_t kMaxDeviceShift = std::int64_t{1} << 30;

class DeviceMapper {
public:
    std::vector<Point> toDevice(const LogicalBatch& batch);

private:
    bool started_ = false;
    double scale_ = 1.0;
    Point lastLogical_{};
    Point lastDevice_{};
    // Device shift of the positions on the current scale, within +-kMaxDeviceShift.
    std::int64_t offsetX_ = 0;
    std::int64_t offsetY_ = 0;
};

// A batch counts only when it comes from the compositor's own connection: its
// sender is the current unique owner of the compositor's well-known bus name.
// An unknown owner (the compositor is gone) accepts nothing.
bool senderAccepted(std::string_view sender, std::string_view compositorOwner);

// A D-Bus unique connection name (":1.42"), the only kind of name a sender or an
// owner can be; also what may be written into a generated script.
bool isUniqueBusName(std::string_view name);

} // namespace kilopix::compositor
