// Kilopix: an odometer for the mouse pointer.

#include "application.h"
#include "shell.h"

int main(int argc, char** argv)
{
    kilopix::app::Application app(argc, argv);
    return kilopix::app::runProgram(app);
}
