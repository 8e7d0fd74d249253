#pragma once
// What both systems' small-file readers share: which errors pass, the pause
// between attempts, the injected faults of the tests and the failure texts.

#include "kilopix/file_read.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace kilopix::detail {

// An errno value that a moment later may be gone (interrupted, out of descriptors).
bool isTransient(int error);

// 5, 10, 20, 40 ms: under a tenth of a second in all.
void pauseBefore(int attempt);

// The test's fault for this step, 0 for none.
int injected(const std::function<int()>& fault);

FileRead unreadable(std::string why);

// The buffer grows with what is read: sized for the cap at once it would be
// touched (and count as the program's memory) page by page. First room for what
// the file says it holds and one byte more, so growth shows; then twice as much
// each time it is full, never past the cap.
std::size_t firstRoom(std::uintmax_t fileSize, std::size_t maxBytes);
std::size_t moreRoom(std::size_t room, std::size_t maxBytes);

inline constexpr const char* kNotAFile = "not a regular file";
inline constexpr const char* kDirectory = "a directory of that name is in the way";

} // namespace kilopix::detail
