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
    // The bar repaints up to 30 times a second while the pointer moves. Through
    // shared memory, Qt's X11 backend waits for a round trip and wakes its reader
    // thread after every such flush; a window this small is cheaper sent over the
    // socket. A user's own setting stands.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    kilopix::app::Application app(argc, argv);
    return kilopix::app::runProgram(app);
}
