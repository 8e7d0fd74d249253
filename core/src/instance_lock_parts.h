#pragma once
// What both systems' instance locks share.

#include <cstdint>
#include <filesystem>

namespace kilopix::detail {

// No descriptor or handle held.
inline constexpr std::intptr_t kNoHandle = -1;

// What a run locks: the folder the file is in, and the file itself when other
// folders may hold it too (more than one hard link).
struct Identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};
struct Identities {
    Identity folder;
    bool fileShared = false;
    Identity file;
};

enum class Take { Taken, Busy, Failed };

// Whether `file` is the empty file this process's lock made at the start, because
// there was none: the start then writes the defaults into it as into a missing
// file. Never on Windows, where the lock makes no file.
bool lockMadeFile(const std::filesystem::path& file);

} // namespace kilopix::detail
