#pragma once
// Replacing a small file so that readers see either the old or the new contents.

#include <filesystem>
#include <string>
#include <string_view>

namespace kilopix {

// Writes `bytes` to a new file beside the real target, flushes it to disk and
// renames it over the target. A symbolic link is followed (relative or absolute,
// through any number of links): the file it points to is replaced in that file's
// folder, and a link to nothing gets its file created. The new file takes the old
// one's permission bits, and its owner and group where the process may give them.
// Where no file can be created beside the target (a folder without write
// permission) or the target has more than one hard link, the file is written in
// place instead: the new bytes over the old, then cut to their length, then
// flushed to disk.
//
// Never replaced: a file this process may not write (the user's way of saying
// "keep it"), a directory, or anything else that is not a regular file.
//
// Temporary files are named "<target>.<pid>.<n>.tmp"; a name in use is passed
// over for the next one, and when every name tried is in use the file is written
// in place (a missing file is created at its own name). One left behind by a
// process that no longer runs (or by an earlier process with this one's id) is
// removed at the next save, but only when this program could have made it: see
// removeStaleTemps in stale_temps.h.
//
// On failure the target is untouched (in place: as far as the system let the
// write go), the temporary file removed, and the reason is returned.
struct FileWrite {
    std::string error;    // empty on success
    bool inPlace = false; // the file was written in place: a failure may have left part of it new
};
FileWrite replaceFile(const std::filesystem::path& target, std::string_view bytes);

} // namespace kilopix
