#pragma once
// The program's run: creates the windows in their order, runs the event loop and
// takes every way of ending through the same exit with the settings save: the
// menu's "Konec", a closed window, a termination signal, the end of the session.

#include "registry.h"

namespace kilopix::app {

class Application;

// Returns the program's exit status: 0, or 1 when another run holds the working
// folder. `sampling` is for test builds of the program only.
int runProgram(Application& app, kilopix::ui::SamplingChoice sampling = {});

} // namespace kilopix::app
