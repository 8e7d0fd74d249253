#pragma once
// Replacing a small file so that readers see either the old or the new contents.

#include <filesystem>
#include <string>
#include <string_view>

namespace kilopix {

// Writes `bytes` to a new file beside `target`, flushes it to disk and renames it
// over `target`. On failure the target is untouched, the temporary file removed, and
// the reason is returned; an empty string means success.
std::string replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes);

} // namespace kilopix
