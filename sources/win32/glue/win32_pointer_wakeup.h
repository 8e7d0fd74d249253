#pragma once
// Wakes the sampling step when the mouse moves, so the program need not poll the
// cursor every millisecond while the pointer rests. Windows side: raw mouse input
// delivered to a message-only window of the calling thread. Qt-free.
//
// The handler runs inside the thread's message loop (Qt's event loop dispatches
// these messages too), never on another thread, so it may touch the measurement
// state directly. It only says "the mouse moved"; the caller reads the cursor.
//
// Raw input comes from pointing devices only: a cursor moved by software
// (SetCursorPos, remote control, some touch and pen drivers) sends none, so keep a
// slow poll as well.
//
// Windows keeps one raw mouse registration per process: use one instance, and no
// other code of the process may register the mouse for raw input.

#include <string>

namespace kilopix::ui {

class Win32PointerWakeup {
public:
    using Handler = void (*)(void* context);

    Win32PointerWakeup(Handler handler, void* context) noexcept;
    ~Win32PointerWakeup();
    Win32PointerWakeup(const Win32PointerWakeup&) = delete;
    Win32PointerWakeup& operator=(const Win32PointerWakeup&) = delete;

    // Creates the window and asks for the mouse's raw input, also while another
    // program has the focus. Returns false, with error() set, when the system
    // refuses; nothing is left registered then. Must be called on the thread that
    // runs the message loop.
    bool start();

    // Stops the wake-ups; safe to call when not started.
    void stop() noexcept;

    bool active() const noexcept { return window_ != nullptr; }
    const std::string& error() const noexcept { return error_; }

private:
    friend struct Win32PointerWakeupWindow;

    Handler handler_;
    void* context_;
    void* window_ = nullptr; // HWND, kept opaque so this header needs no <windows.h>
    std::string error_;
};

} // namespace kilopix::ui
