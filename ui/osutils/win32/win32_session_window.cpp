#include "win32_session_window.h"

#include "win32_hidden_window.h"

namespace kilopix::ui {

struct Win32SessionWindowProc {
    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        auto* self = static_cast<Win32SessionWindow*>(hiddenWindowOwner(hwnd, msg, lParam));
        switch (msg) {
        case WM_QUERYENDSESSION: return TRUE; // never holds up a logoff or a shutdown
        case WM_ENDSESSION:
            if (wParam && self && self->sessionEnds_)
                self->sessionEnds_(self->context_);
            return 0;
        case WM_CLOSE:
            if (self && self->closeRequested_)
                self->closeRequested_(self->context_);
            return 0; // the program ends itself, and this window with it
        default: break;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
};

Win32SessionWindow::Win32SessionWindow(Handler sessionEnds, Handler closeRequested, void* context) noexcept
    : sessionEnds_(sessionEnds), closeRequested_(closeRequested), context_(context)
{
}

Win32SessionWindow::~Win32SessionWindow() { stop(); }

bool Win32SessionWindow::start()
{
    if (window_)
        return true;
    error_.clear();
    // Top-level, so that the session's messages reach it (a message-only window gets
    // none); never shown, and a tool window, so never on the taskbar either.
    window_ = createHiddenWindow(kSessionWindowClass, &Win32SessionWindowProc::proc, WS_EX_TOOLWINDOW,
                                 WS_POPUP, nullptr, this, error_);
    return window_ != nullptr;
}

void Win32SessionWindow::stop() noexcept
{
    if (!window_)
        return;
    releaseHiddenWindow(static_cast<HWND>(window_));
    window_ = nullptr;
}

} // namespace kilopix::ui
