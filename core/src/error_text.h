#pragma once
// The system's reason for a failed call, as one line of UTF-8 text.

#include <string>

namespace kilopix::detail {

// "what: reason" for an errno value.
std::string errnoText(const char* what, int error);

} // namespace kilopix::detail
