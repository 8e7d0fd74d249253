// The warp watch where libXtst was missing at build time: it never opens, and warps
// over other programs' windows show at the next slow poll.
#include "x11_warp_watch.h"

namespace kilopix::ui {

std::unique_ptr<X11WarpWatch> X11WarpWatch::open(const char*, std::string* why)
{
    if (why)
        *why = "built without libXtst (RECORD)";
    return nullptr;
}

X11WarpWatch::~X11WarpWatch() = default;
int X11WarpWatch::fd() const { return -1; }
bool X11WarpWatch::read() { return false; }
std::optional<Point> X11WarpWatch::nextTarget() { return std::nullopt; }

} // namespace kilopix::ui
