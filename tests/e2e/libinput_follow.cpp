// Test-only: follows recorded libinput deltas with the libinput source's own
// rules (OutputLayout::move, DevicePath) and sums the whole-pixel steps as the
// sampling does (wholePixelLength), for the bed's comparison with the
// compositor. Usage: libinput_follow LAYOUT START_X START_Y < deltas
// (LAYOUT "x,y,w,h,scale;..."; deltas as libinput_deltas prints them).
// Prints "total N" and "final X Y" (the last layout position).

#include "libinput_source/device_path.h"
#include "libinput_source/output_layout.h"

#include "kilopix/sampling.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

using namespace kilopix::libinput_source;

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: libinput_follow LAYOUT START_X START_Y < deltas\n";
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
    const OutputLayout layout(outputs);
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
