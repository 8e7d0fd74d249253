// Kilopix as shipped, except that raw mouse input paces its sampling under Wine
// too: the test of the sampling path the program takes on Windows. It tells on
// standard error which path it took.

#include "application.h"
#include "shell.h"

int main(int argc, char** argv)
{
    kilopix::app::Application app(argc, argv);
    return kilopix::app::runProgram(app, kilopix::ui::SamplingChoice{.rawInputUnderWine = true});
}
