#include "platform/win32_pointer_wakeup.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace kilopix::ui {

namespace {

constexpr wchar_t kClassName[] = L"KilopixPointerWakeup";

// HID usage of a mouse: generic desktop page, mouse usage.
constexpr USHORT kUsagePageGeneric = 0x01;
constexpr USHORT kUsageMouse = 0x02;

std::string systemErrorText(const char* what)
{
    const DWORD code = GetLastError();
    std::string msg = what;
    msg += " (error ";
    msg += std::to_string(code);
    msg += ')';
    return msg;
}

// A relative report with no motion is a button or wheel event: no wake-up for it.
bool isMotion(HRAWINPUT handle)
{
    RAWINPUT raw{};
    UINT size = sizeof raw;
    if (GetRawInputData(handle, RID_INPUT, &raw, &size, sizeof(RAWINPUTHEADER)) == static_cast<UINT>(-1))
        return true; // cannot tell: a spurious wake-up costs one cursor read
    if (raw.header.dwType != RIM_TYPEMOUSE)
        return false;
    const RAWMOUSE& m = raw.data.mouse;
    return (m.usFlags & MOUSE_MOVE_ABSOLUTE) != 0 || m.lLastX != 0 || m.lLastY != 0;
}

} // namespace

struct Win32PointerWakeupWindow {
    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_NCCREATE) {
            const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        } else if (msg == WM_INPUT) {
            auto* self = reinterpret_cast<Win32PointerWakeup*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
            if (self && self->handler_ && isMotion(reinterpret_cast<HRAWINPUT>(lParam)))
                self->handler_(self->context_);
            // DefWindowProc frees the input's buffer, so it must see WM_INPUT too.
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    static bool registerClass(HINSTANCE instance)
    {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &proc;
        wc.hInstance = instance;
        wc.lpszClassName = kClassName;
        return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }
};

Win32PointerWakeup::Win32PointerWakeup(Handler handler, void* context) noexcept
    : handler_(handler), context_(context)
{
}

Win32PointerWakeup::~Win32PointerWakeup() { stop(); }

bool Win32PointerWakeup::start()
{
    if (window_)
        return true;
    error_.clear();
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!Win32PointerWakeupWindow::registerClass(instance)) {
        error_ = systemErrorText("cannot register the window class");
        return false;
    }
    // A message-only window: never shown, never in the taskbar, receives input only.
    HWND hwnd = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
    if (!hwnd) {
        error_ = systemErrorText("cannot create the message window");
        return false;
    }
    RAWINPUTDEVICE dev{};
    dev.usUsagePage = kUsagePageGeneric;
    dev.usUsage = kUsageMouse;
    dev.dwFlags = RIDEV_INPUTSINK; // the pointer is counted wherever it goes
    dev.hwndTarget = hwnd;
    if (!RegisterRawInputDevices(&dev, 1, sizeof dev)) {
        error_ = systemErrorText("cannot register for raw mouse input");
        DestroyWindow(hwnd);
        return false;
    }
    window_ = hwnd;
    return true;
}

void Win32PointerWakeup::stop() noexcept
{
    if (!window_)
        return;
    RAWINPUTDEVICE dev{};
    dev.usUsagePage = kUsagePageGeneric;
    dev.usUsage = kUsageMouse;
    dev.dwFlags = RIDEV_REMOVE;
    dev.hwndTarget = nullptr;
    RegisterRawInputDevices(&dev, 1, sizeof dev);
    DestroyWindow(static_cast<HWND>(window_));
    window_ = nullptr;
}

} // namespace kilopix::ui
