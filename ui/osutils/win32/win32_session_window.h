#pragma once
// A hidden top-level window of the program's own, for what Windows sends to every
// top-level window of a program: the end of the session (WM_QUERYENDSESSION,
// WM_ENDSESSION) and a request to close (WM_CLOSE, as the installer and
// `taskkill` send it). Its messages are dispatched by whatever loop runs on the
// thread, a modal box's too, so the session's end is seen while a box is open.
// Qt-free.

#include <string>

namespace kilopix::ui {

// The window's class: the installer and uninstaller find running Kilopix programs by it.
inline constexpr wchar_t kSessionWindowClass[] = L"KilopixSession";

class Win32SessionWindow {
public:
    using Handler = void (*)(void* context);

    // `sessionEnds` runs when the session ends for good (WM_ENDSESSION with TRUE),
    // before the window answers: Windows may end the process right after, so it
    // must finish its work there. `closeRequested` runs for WM_CLOSE.
    Win32SessionWindow(Handler sessionEnds, Handler closeRequested, void* context) noexcept;
    ~Win32SessionWindow();
    Win32SessionWindow(const Win32SessionWindow&) = delete;
    Win32SessionWindow& operator=(const Win32SessionWindow&) = delete;

    // Creates the window (never shown); false, with error() set, when the system
    // refuses. Must be called on the thread that runs the message loop.
    bool start();
    void stop() noexcept;

    bool active() const noexcept { return window_ != nullptr; }
    const std::string& error() const noexcept { return error_; }

private:
    friend struct Win32SessionWindowProc;

    Handler sessionEnds_;
    Handler closeRequested_;
    void* context_;
    void* window_ = nullptr; // HWND
    std::string error_;
};

} // namespace kilopix::ui
