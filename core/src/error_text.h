#pragma once
// The system's reason for a failed call, as one line of UTF-8 text.

#include <string>

namespace kilopix::detail {

// "what: reason" for an errno value.
std::string errnoText(const char* what, int error);

#ifdef _WIN32
// "what: reason" for GetLastError(), read at the call.
std::string lastErrorText(const char* what);
#endif

} // namespace kilopix::detail
