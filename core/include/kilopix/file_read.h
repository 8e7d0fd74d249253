#pragma once
// Reading a small file whole, without blocking on something that is not a file and
// without taking a fault for a missing file.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace kilopix {

enum class ReadStatus {
    Missing,    // no such file (a dangling symbolic link included)
    Read,       // opened and read, up to the size limit
    Unreadable, // there, but not a regular file, or opening or reading it failed
};

struct FileRead {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes; // what was read
    std::string error; // why it is unreadable
};

// Faults a test puts in the way: called before each attempt to open (or to read),
// each returns the errno value that attempt is to fail with, 0 to let it run.
struct ReadFaults {
    std::function<int()> open;
    std::function<int()> read;
};

// Errors that pass by themselves (an interrupted call, the process's or the
// system's table of open files full for a moment) are retried a few times, a few
// milliseconds apart, before the file counts as unreadable.
inline constexpr int kTransientAttempts = 5;

// Reads at most `maxBytes` of `file`. Anything but a regular file (a directory, a
// FIFO, a device) is never opened for reading, so nothing can block.
FileRead readSmallFile(const std::filesystem::path& file, std::size_t maxBytes,
                       const ReadFaults& faults = {});

} // namespace kilopix
