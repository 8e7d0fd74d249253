#pragma once
// The copy a damaged settings file is kept as before the first save goes over it.

#include <cstddef>
#include <filesystem>
#include <string>

namespace kilopix::detail {

// "<file>.damaged", then "<file>.damaged.1" ... ".9" where a name is taken.
inline constexpr int kDamagedCopyNames = 10;

// The copy is read and written in pieces of this size.
inline constexpr std::size_t kCopyChunk = 64 * 1024;

// The name `i` (0 .. kDamagedCopyNames - 1) after `base`.
std::filesystem::path copyName(const std::filesystem::path& base, int i);

struct KeptCopy {
    std::filesystem::path path; // where the copy is; empty when none was made
    std::string error;          // why no copy could be made; empty otherwise
    bool ok() const { return error.empty(); }
};

// Copies the whole of `source` as it is on disk, byte for byte, with its
// permission bits, to the first of the names after `base` that is free or holds
// an older copy: a regular file of this user that may be written. Nothing is
// ever written through a link, into a folder or over a file of someone else, or
// over one made read-only: such a name is passed over. A source that is gone
// needs no copy (an empty path, no error).
KeptCopy keepCopy(const std::filesystem::path& source, const std::filesystem::path& base);

} // namespace kilopix::detail
