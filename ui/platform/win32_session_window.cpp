#include "platform/win32_session_window.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace kilopix::ui {

struct Win32SessionWindowProc {
    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<Win32SessionWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        switch (msg) {
        case WM_NCCREATE: {
            const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
            break;
        }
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
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Win32SessionWindowProc::proc;
    wc.hInstance = instance;
    wc.lpszClassName = kSessionWindowClass;
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        error_ = "cannot register the session window class (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    // Top-level, so that the session's messages reach it (a message-only window gets
    // none); never shown, and a tool window, so never on the taskbar either.
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, kSessionWindowClass, L"Kilopix", WS_POPUP, 0, 0, 0, 0,
                                nullptr, nullptr, instance, this);
    if (!hwnd) {
        error_ = "cannot create the session window (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    window_ = hwnd;
    return true;
}

void Win32SessionWindow::stop() noexcept
{
    if (!window_)
        return;
    SetWindowLongPtrW(static_cast<HWND>(window_), GWLP_USERDATA, 0);
    DestroyWindow(static_cast<HWND>(window_));
    window_ = nullptr;
}

} // namespace kilopix::ui
