#include "win32_error_text.h"

#include "windows_api.h"

#include <cstddef>
#include <iterator>
#include <string>

namespace kilopix::detail {

// The system's message in UTF-8 like every other text of ours (FormatMessageA
// would give the ANSI code page, e.g. Windows-1250 on a Czech system).
std::string lastErrorText(const char* what)
{
    const DWORD code = GetLastError();
    std::string msg = std::string(what) + ": ";
    wchar_t wide[256] = {};
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                   0, wide, static_cast<DWORD>(std::size(wide)), nullptr);
    char utf8[768];
    const int len = n == 0 ? 0
                           : WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(n), utf8,
                                                 static_cast<int>(sizeof utf8), nullptr, nullptr);
    if (len > 0)
        msg.append(utf8, static_cast<std::size_t>(len));
    else
        msg += "error " + std::to_string(code);
    while (!msg.empty()
           && (msg.back() == '\n' || msg.back() == '\r' || msg.back() == ' ' || msg.back() == '.'))
        msg.pop_back();
    return msg;
}

} // namespace kilopix::detail
