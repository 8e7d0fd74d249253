#pragma once
// The reason for a failed Win32 call, as one line of UTF-8 text.

#include <string>

namespace kilopix::detail {

// "what: reason" for GetLastError(), read at the call.
std::string lastErrorText(const char* what);

} // namespace kilopix::detail
