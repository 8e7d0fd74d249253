#pragma once
// What both systems' small-file readers share: which errors pass, the pause
// between attempts, the injected faults of the tests and the failure texts.

#include "kilopix/file_read.h"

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

inline constexpr const char* kNotAFile = "not a regular file";
inline constexpr const char* kDirectory = "a directory of that name is in the way";

} // namespace kilopix::detail
