#pragma once
// The program's own windows that are never shown (the raw input target, the
// session window): their class, their creation and the object each one serves.
// Inside the Win32 layer only, so it may include <windows.h>.

#include <windows.h>

#include <string>

namespace kilopix::ui {

// Registers `className` with `proc` (once per process) and creates a window of that
// class with `owner` as its creation parameter. Null, with `error` set to what
// failed and the system's code, when the system refuses.
HWND createHiddenWindow(const wchar_t* className, WNDPROC proc, DWORD exStyle, DWORD style, HWND parent,
                        void* owner, std::string& error);

// In a window procedure: keeps the creation parameter at WM_NCCREATE; returns it
// for every message (null before, and after releaseHiddenWindow).
void* hiddenWindowOwner(HWND hwnd, UINT msg, LPARAM lParam);

// Forgets the owner, then destroys the window.
void releaseHiddenWindow(HWND hwnd);

} // namespace kilopix::ui
