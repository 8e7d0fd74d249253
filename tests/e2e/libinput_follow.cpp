// Test-only: follows recorded libinput deltas with the libinput source's own
// rules (OutputLayout::move, DevicePath) and sums the whole-pixel steps as the
// sampling does (wholePixelLength), for the bed's comparison with the
// compositor. Usage: libinput_follow LAYOUT START_X START_Y [RULES] < deltas
// (LAYOUT "x,y,w,h,scale;..."; RULES wlroots-0.15, the default, wlroots-0.18,
// wlroots-0.20 or labwc-0.9.3;
// deltas as libinput_deltas prints them).
// Prints "total N" and "final X Y" (the last layout position).

#include "libinput_source/device_path.h"
#include "libinput_source/output_layout.h"

#include "kilopix/sampling.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace kilopix::libinput_source;

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        std::cerr << "usage: libinput_follow LAYOUT START_X START_Y [wlroots-0.15|wlroots-0.18|wlroots-0.20] "
                     "< deltas\n";
        return 2;
    }
    const std::string rulesName = argc == 5 ? argv[4] : "wlroots-0.15";
    PlacementRules rules = PlacementRules::Wlroots015;
    if (rulesName == "wlroots-0.18")
        rules = PlacementRules::Wlroots018;
    else if (rulesName == "wlroots-0.20")
        rules = PlacementRules::Wlroots020;
    else if (rulesName == "labwc-0.9.3")
        rules = PlacementRules::Labwc093;
    else if (rulesName != "wlroots-0.15") {
        std::cerr << "libinput_follow: unknown rules " << rulesName << "\n";
        return 2;
    }
    std::vector<Output> outputs;
    std::stringstream layoutText(argv[1]);
    for (std::string one; std::getline(layoutText, one, ';');) {
        Output o;
        char c = 0;
        std::stringstream(one) >> o.x >> c >> o.y >> c >> o.width >> c >> o.height >> c >> o.scale;
        outputs.push_back(o);
    }
    const OutputLayout layout(outputs, rules);
    DevicePath path;
    LogicalPosition p{std::strtod(argv[2], nullptr), std::strtod(argv[3], nullptr)};
    auto last = path.toDevice(layout, p);
    std::int64_t total = 0;
    std::string word;
    unsigned long long usec = 0;
    double dx = 0, dy = 0;
    while (std::cin >> word >> usec >> dx >> dy) {
        p = layout.move(p, dx, dy);
        const auto now = path.toDevice(layout, p);
        if (last && now)
            total += kilopix::wholePixelLength(now->x - last->x, now->y - last->y);
        last = now;
    }
    std::printf("total %lld\nfinal %.17g %.17g\n", static_cast<long long>(total), p.x, p.y);
    return 0;
}
