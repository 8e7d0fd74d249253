#pragma once
// What both systems' instance locks share.

#include <cstdint>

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

} // namespace kilopix::detail
