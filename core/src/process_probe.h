#pragma once
// What the clean-up of leftover temporary files asks the system: which process
// this is, whether another still runs, and whether a file may be one of ours.

#include <cstdint>
#include <filesystem>

namespace kilopix::detail {

std::uint64_t ownProcessId();

// True also where the process runs but may not be asked about (another user's).
bool processRuns(std::uint64_t pid);

// A regular file, no link, no larger than `maxBytes`, and of this user where the
// system can say so.
bool mayBeOurs(const std::filesystem::path& p, std::uintmax_t maxBytes);

} // namespace kilopix::detail
