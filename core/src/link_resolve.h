#pragma once
// The file a settings path really names: the writer replaces it, the lock is taken
// on it, so both must follow links the same way.

#include <filesystem>
#include <string>

namespace kilopix::detail {

// The file a chain of symbolic links ends at; `target` itself when it is no link.
// A relative link is taken from the folder of the link. False, with the reason,
// for a link that cannot be read or a chain longer than the system's own limit.
bool resolveLinks(const std::filesystem::path& target, std::filesystem::path& real, std::string& error);

// The folder a file is in; "." for a bare name.
std::filesystem::path folderOf(const std::filesystem::path& file);

} // namespace kilopix::detail
