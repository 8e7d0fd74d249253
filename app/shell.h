#pragma once
// The program's run: creates the windows in their order, runs the event loop and
// takes every way of ending through the same exit with the settings save.

namespace kilopix::app {

class Application;

// Returns the program's exit status: 0, or 1 when another run holds the working folder.
int runProgram(Application& app);

} // namespace kilopix::app
