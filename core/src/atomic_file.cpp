#include "kilopix/atomic_file.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kilopix {

std::string replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes)
{
    return replaceFile(target, bytes).error;
}

} // namespace kilopix
