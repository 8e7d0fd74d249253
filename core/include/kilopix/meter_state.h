#pragma once
// The measurement state of one run: the total, the unit and calibration it is
// counted in, and the user's choices that the settings file carries.

#include <cstdint>

namespace kilopix {

// A screen position in device pixels, origin at the top left of the primary screen.
struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Distance units. Any other code can only come from a damaged settings file.
enum UnitCode : std::int32_t { Pixels = 0, Centimetres = 1, Metres = 2, Kilometres = 3 };

struct MeterState {
    double distance = 0.0; // running total, in the unit `unitCode`
    std::int32_t unitCode = Centimetres;
    std::int32_t screenWidth = 800; // primary screen width, device pixels
    float pixPerCm = 25.0f;         // pixels per centimetre on a screen 800 pixels wide
    Point lastPos{};                // last sampled cursor position
    std::int64_t stepPix = 0;       // whole-pixel length of the latest step (64 bits: a leap may exceed 2^31)
    std::int32_t refreshCode = 0;   // display refresh choice
    bool rounding = false;          // whole-number readout
    bool autoSave = false;          // save every six minutes
    bool minimizedRun = false;      // this run started minimized
    bool minimizeNext = false;      // the next run is to start minimized
    std::int32_t startLeft = 200;   // main window position as loaded at start-up
    std::int32_t startTop = 200;
};

} // namespace kilopix
