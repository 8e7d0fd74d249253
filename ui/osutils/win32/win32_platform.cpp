#include "win32_platform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kilopix::ui {

std::wstring utf8ToWide(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    // Longer texts than an int can count are not ours to show.
    const int inLen =
        utf8.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(utf8.size());
    const int outLen = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), inLen, nullptr, 0);
    if (outLen <= 0)
        return {};
    std::wstring out(static_cast<std::size_t>(outLen), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), inLen, out.data(), outLen);
    return out;
}

Win32Host currentWin32Host()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") ? Win32Host::Wine : Win32Host::Windows;
}

bool readSystemCursor(Point& out)
{
    POINT p{};
    if (!GetCursorPos(&p))
        return false;
    out = Point{static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y)};
    return true;
}

std::optional<Point> Win32Platform::tryCursorPos()
{
    Point p;
    if (!read_ || !read_(p))
        return std::nullopt;
    lastGood_ = p;
    return p;
}

Point Win32Platform::cursorPos()
{
    tryCursorPos();
    return lastGood_;
}

std::int32_t Win32Platform::primaryScreenWidth()
{
    return static_cast<std::int32_t>(GetSystemMetrics(SM_CXSCREEN));
}

bool Win32Platform::informationBox(std::string_view caption, std::string_view text)
{
    // MessageBoxW reads NUL-terminated strings; the wstrings provide the terminator.
    const std::wstring wCaption = utf8ToWide(caption);
    const std::wstring wText = utf8ToWide(text);
    // A quit message posted while the box is open ends it with another result.
    return MessageBoxW(nullptr, wText.c_str(), wCaption.c_str(), MB_OK | MB_ICONINFORMATION) == IDOK;
}

} // namespace kilopix::ui
