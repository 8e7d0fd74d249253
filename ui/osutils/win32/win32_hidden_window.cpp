#include "win32_hidden_window.h"

#include <string>

namespace kilopix::ui {

namespace {

void setError(std::string& error, const char* what)
{
    error = what;
    error += " (error " + std::to_string(GetLastError()) + ')';
}

} // namespace

HWND createHiddenWindow(const wchar_t* className, WNDPROC proc, DWORD exStyle, DWORD style, HWND parent,
                        void* owner, std::string& error)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.lpszClassName = className;
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        setError(error, "cannot register the window class");
        return nullptr;
    }
    HWND hwnd =
        CreateWindowExW(exStyle, className, L"Kilopix", style, 0, 0, 0, 0, parent, nullptr, instance, owner);
    if (!hwnd)
        setError(error, "cannot create the window");
    return hwnd;
}

void* hiddenWindowOwner(HWND hwnd, UINT msg, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    return reinterpret_cast<void*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

void releaseHiddenWindow(HWND hwnd)
{
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
}

} // namespace kilopix::ui
