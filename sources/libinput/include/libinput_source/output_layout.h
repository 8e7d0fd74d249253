#pragma once
// Where a wlroots compositor keeps the pointer: in the union of its outputs'
// logical geometry. The pointer moves by libinput's accelerated delta and is
// then put on the closest point of the closest output (wlr_cursor_move with
// wlr_output_layout_closest_point), so a run into an edge, or into a corner of
// a layout that is no rectangle, ends where the compositor stops it.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kilopix::libinput_source {

// Logical coordinates are bounded as the compositor sources' are: a rect beyond
// this is no desktop (and could overflow once scaled).
inline constexpr int kMaxLogicalCoordinate = 1'000'000;
inline constexpr double kMaxOutputScale = 16.0;

struct Output {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;      // logical pixels, > 0
    int height = 0;     // logical pixels, > 0
    double scale = 1.0; // device pixels per logical pixel, in (0, 16]
    friend bool operator==(const Output&, const Output&) = default;
};

// Where wlroots releases part: how far a run past an output's right or bottom
// edge goes (wlr_box_closest_point), and how a client is told a position
// (wl_fixed_from_double of the libwayland that wlroots release needs).
enum class PlacementRules {
    // wlroots 0.15 (sway 1.7), libwayland 1.21: a run past the far edge stops at
    // the last whole pixel, x + width - 1; a client is told the nearest 1/256,
    // ties to even.
    Wlroots015,
    // wlroots 0.18 (sway 1.10, labwc 0.8), libwayland 1.23: it stops 1/65536
    // inside the edge, x + width - 1/65536 (a position beyond that is put there,
    // one closer is kept); a client is told the 1/256 toward zero.
    Wlroots018,
    // wlroots 0.19.2 and later (0.20: sway 1.12, labwc 0.20), libwayland 1.24
    // and later: it stops 1/256 inside the edge, x + width - 1/256; a client is
    // told the nearest 1/256, ties away from zero. wlroots 0.19.0 and 0.19.1
    // (sway 1.11, labwc 0.9) still stop 1/65536 inside and are taken as 0.19.2.
    Wlroots020,
    // labwc 0.9.3 and later: wlroots 0.20's, but a client is told a position
    // within a surface's last column or row as that column's or row's start
    // (labwc works around clients that round it up past the edge); taken for
    // the outputs' last ones, where a fullscreen or maximized window ends.
    Labwc093,
};

struct LogicalPosition {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const LogicalPosition&, const LogicalPosition&) = default;
};

class OutputLayout {
public:
    // The outputs in the compositor's order (the first wins a tie for closest).
    // Outputs that break the bounds above are left out.
    explicit OutputLayout(std::vector<Output> outputs = {},
                          PlacementRules rules = PlacementRules::Wlroots015);

    const std::vector<Output>& outputs() const { return outputs_; }
    PlacementRules rules() const { return rules_; }

    // The position after a relative motion. A delta that is not finite moves
    // nothing on its axis (wlroots ignores NaN). With no output the pointer sits
    // at (0, 0), as in wlroots.
    LogicalPosition move(LogicalPosition from, double dx, double dy) const;

    // The closest point of the layout. An output's last column and row are at
    // x + width - 1 and y + height - 1 (Wlroots015), or 1/65536 (Wlroots018) or
    // 1/256 (Wlroots020) inside its far edges.
    LogicalPosition closest(LogicalPosition p) const;

    // The output a position of the layout lies on, or nothing.
    std::optional<std::size_t> outputAt(LogicalPosition p) const;

    // The position of an absolute device (a tablet, mapped to the whole layout):
    // the fractions of the layout's bounding box, each clamped to [0, 1], then
    // put on the layout.
    LogicalPosition absolute(double fractionX, double fractionY) const;

private:
    std::vector<Output> outputs_;
    PlacementRules rules_;
};

} // namespace kilopix::libinput_source
