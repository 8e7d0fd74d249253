#include "damaged_copy.h"

#include <filesystem>
#include <string>

namespace kilopix::detail {

std::filesystem::path copyName(const std::filesystem::path& base, int i)
{
    std::filesystem::path p = base;
    if (i > 0) {
        std::string suffix = "."; // appended piece by piece: GCC 12 warns of "." + text
        suffix += std::to_string(i);
        p += suffix;
    }
    return p;
}

} // namespace kilopix::detail
