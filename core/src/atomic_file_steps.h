#pragma once
// The calls to the system that a save is made of. replaceFile (atomic_file.cpp)
// decides, once for both systems, which of them are made and in what order; each
// system's file makes them its own way and keeps what it learnt between them.

#include "kilopix/atomic_file.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace kilopix::detail {

// The texts both systems give, before the system's reason; those that differ
// are in each system's file.
inline constexpr const char* kCannotOpenForWriting = "cannot open the file for writing";
inline constexpr const char* kCannotWrite = "cannot write";
inline constexpr const char* kCannotSetLength = "cannot set the file's length";
inline constexpr const char* kCannotCreateTemp = "cannot create a temporary file";
inline constexpr const char* kCannotReplace = "cannot replace the file";

// What the name of the file to be replaced stands for. Windows sees a file or a
// folder only, and takes a failed look for no file; POSIX reports one.
enum class Found { Nothing, File, Directory, OtherKind };
struct Look {
    Found found = Found::Nothing;
    std::string error{}; // the look itself failed: nothing else is tried
};

// How the file is opened for a write in place.
enum class InPlace { Existing, New };

// What came of one try at a temporary name.
enum class Temp { Created, NameTaken, Denied, Failed };
struct TempTry {
    Temp result = Temp::Failed;
    std::string error{}; // why not, for Denied and Failed
};

// One save of the real file `real` (links already followed), as one system makes it.
class SaveSteps {
public:
    explicit SaveSteps(const std::filesystem::path& real);
    ~SaveSteps();
    SaveSteps(const SaveSteps&) = delete;
    SaveSteps& operator=(const SaveSteps&) = delete;

    // What is at the name now; the later steps go by it.
    Look look();
    // For an existing file: why the user has said to keep it, empty when not. POSIX:
    // this process may not write it; Windows: the read-only attribute.
    std::string keptBecause();
    // For an existing file: it has names besides this one, which a rename would part from it.
    bool hasOtherNames();
    // The file written where it is: the new bytes over the old, cut to their length, flushed.
    FileWrite writeInPlace(std::string_view bytes, InPlace how);

    // Creates `tmp` for writing, only where nothing has that name yet.
    TempTry createTemp(const std::filesystem::path& tmp);
    // Fills the file createTemp made, flushes and closes it: the first error, or
    // empty. POSIX first gives it the old file's owner, group and mode, and locks
    // it where this process holds the one-run lock on the old one.
    std::string writeTemp(std::string_view bytes);
    // Renames the temporary file over the real one: the error, or empty. Windows
    // tries again for a moment while a scanner has the file open.
    std::string moveTemp(const std::filesystem::path& tmp);
    // Whether the new file has the name now; after moveTemp, or in its place when
    // an earlier step failed. POSIX moves the one-run lock to it or keeps it.
    void moved(bool done);
    void removeTemp(const std::filesystem::path& tmp);
    // Makes a finished rename itself last (POSIX; a Windows move is written through).
    void syncFolder();

private:
    struct State; // each system's
    std::unique_ptr<State> state_;
};

} // namespace kilopix::detail
