#pragma once
// Kilopix's own libinput context: the udev backend on the session's seat,
// opening only the nodes the device filter allows, each pointer device set up
// with the acceleration its compositor gave it. Hands on the pointer's motion
// and drops every other event unread. No toolkit; the caller watches fd().
// libinput and libudev are loaded when the first reader is made.

#include "libinput_source/compositor_config.h"

#include <functional>
#include <memory>
#include <string>

namespace kilopix::libinput_source {

struct Motion {
    bool absolute = false; // x, y: a delta in logical pixels, or fractions of the layout
    double x = 0.0;
    double y = 0.0;
};

struct OpenCounts {
    int opened = 0; // pointer nodes opened
    int denied = 0; // pointer nodes the user may not read
};

class LibinputReader {
public:
    // Why libinput or libudev cannot be used in this run, empty where they can.
    // They are opened on the first call by any thread (open() calls it too), not
    // at the program's start; later calls answer at once.
    static std::string libraryFailure();
    // Nothing when the libraries cannot be loaded or no libinput context can be
    // made on `seat`.
    static std::unique_ptr<LibinputReader> open(const std::string& seat, AccelConfig config);
    ~LibinputReader();
    LibinputReader(const LibinputReader&) = delete;
    LibinputReader& operator=(const LibinputReader&) = delete;

    int fd() const;
    OpenCounts counts() const;
    // The compositor said something new: every device is set up again.
    void setConfig(AccelConfig config);
    // Reads what the fd has; `sink` gets each motion in order.
    void dispatch(const std::function<void(const Motion&)>& sink);

    struct State; // the context and its devices; public for the C callbacks

private:
    explicit LibinputReader(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace kilopix::libinput_source
