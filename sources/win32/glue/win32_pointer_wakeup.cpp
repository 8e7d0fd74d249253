#include "win32_pointer_wakeup.h"

#include "win32_hidden_window.h"

#include <string>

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
        auto* self = static_cast<Win32PointerWakeup*>(hiddenWindowOwner(hwnd, msg, lParam));
        if (msg == WM_INPUT && self && self->handler_ && isMotion(reinterpret_cast<HRAWINPUT>(lParam)))
            self->handler_(self->context_);
        // DefWindowProc frees the input's buffer, so it must see WM_INPUT too.
        return DefWindowProcW(hwnd, msg, wParam, lParam);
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
    // A message-only window: never shown, never in the taskbar, receives input only.
    HWND hwnd =
        createHiddenWindow(kClassName, &Win32PointerWakeupWindow::proc, 0, 0, HWND_MESSAGE, this, error_);
    if (!hwnd)
        return false;
    RAWINPUTDEVICE dev{};
    dev.usUsagePage = kUsagePageGeneric;
    dev.usUsage = kUsageMouse;
    dev.dwFlags = RIDEV_INPUTSINK; // the pointer is counted wherever it goes
    dev.hwndTarget = hwnd;
    if (!RegisterRawInputDevices(&dev, 1, sizeof dev)) {
        error_ = systemErrorText("cannot register for raw mouse input");
        releaseHiddenWindow(hwnd);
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
    releaseHiddenWindow(static_cast<HWND>(window_));
    window_ = nullptr;
}

} // namespace kilopix::ui
