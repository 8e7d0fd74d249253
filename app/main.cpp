// Kilopix: an odometer for the mouse pointer.

#include "application.h"
#include "shell.h"

#include "presenter/session_kind.h"

#include <QtGlobal>

int main(int argc, char** argv)
{
    // In a Wayland session the bar goes through Xwayland, where it can be placed
    // (its saved position, the arrow keys); the compositor reports the pointer.
    // Decided before the application object picks its platform; a user's own
    // QT_QPA_PLATFORM stands.
    if (const char* platform = kilopix::preferredQtPlatform(kilopix::currentSessionEnv()))
        qputenv("QT_QPA_PLATFORM", platform);
    kilopix::app::Application app(argc, argv);
    return kilopix::app::runProgram(app);
}
