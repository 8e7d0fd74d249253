#pragma once
// The temporary files a save writes beside the settings file, "<file>.<pid>.<n>.tmp",
// and the clean-up of those a killed run left behind.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace kilopix::detail {

// A name taken by a leftover file is passed over; this many are tried.
inline constexpr std::uint32_t kTempNameAttempts = 100;

// The temporary name of `target` for this process's attempt `n` (0, 1, ...) of a save.
std::filesystem::path tempPath(const std::filesystem::path& target, std::uint32_t n);

// The process id in `name` when it has the exact shape this program gives its
// temporary files of `base`: "<base>.<pid>.<n>.tmp", both numbers in decimal
// without leading zeros, the id within 1..maxPid and n a 32-bit counter.
std::optional<std::uint64_t> tempWriter(const std::filesystem::path::string_type& name,
                                        const std::filesystem::path::string_type& base, std::uint64_t maxPid);

// The largest process id the system gives out.
std::uint64_t maxProcessId();

// Removes the temporary files of `real` that this program could have made and
// whose writer is gone: the exact name shape, a regular file (no link), of this
// user, no larger than `maxBytes` (the longest file the program writes), and a
// process id that no longer runs or is this process's own (from an earlier
// process: this one writes one file at a time). Anything else is left alone.
void removeStaleTemps(const std::filesystem::path& real, std::uintmax_t maxBytes);

} // namespace kilopix::detail
