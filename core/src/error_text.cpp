#include "error_text.h"

#include <cstring>
#include <string>

namespace kilopix::detail {

std::string errnoText(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

} // namespace kilopix::detail
