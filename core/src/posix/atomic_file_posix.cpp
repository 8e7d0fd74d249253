// The calls of a save on POSIX systems (atomic_file_steps.h).
#include "atomic_file_steps.h"

#include "error_text.h"
#include "file_read_steps.h" // the text for what is no regular file
#include "instance_lock_handover.h"
#include "link_resolve.h"
#include "posix_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace kilopix::detail {

namespace fs = std::filesystem;

namespace {

bool writeAll(int fd, std::string_view bytes) { return writeAllAt(fd, bytes.data(), bytes.size(), 0); }

// Every name of the file sees the new contents. The new bytes go over the old ones
// before the file is cut to their length: an interrupted write leaves the new
// total in line 1 rather than an empty file.
std::string writeOver(int fdValue, std::string_view bytes)
{
    Descriptor fd(fdValue);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return kNotAFile;
    if (!writeAll(fd.get(), bytes))
        return errnoText(kCannotWrite, errno);
    if (::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0)
        return errnoText(kCannotSetLength, errno);
    if (::fsync(fd.get()) != 0)
        return errnoText("cannot flush to disk", errno);
    if (!fd.close())
        return errnoText("cannot close", errno);
    return {};
}

} // namespace

struct SaveSteps::State {
    fs::path real;
    struct stat st {}; // the file there, when `exists`
    bool exists = false;
    std::optional<Descriptor> temp;
    std::optional<LockHandover> handover;
};

SaveSteps::SaveSteps(const fs::path& real) : state_(std::make_unique<State>()) { state_->real = real; }

SaveSteps::~SaveSteps() = default;

Look SaveSteps::look()
{
    State& s = *state_;
    s.exists = ::stat(s.real.c_str(), &s.st) == 0;
    if (!s.exists && errno != ENOENT)
        return {Found::Nothing, errnoText("cannot look at the file", errno)};
    if (!s.exists)
        return {Found::Nothing};
    if (S_ISDIR(s.st.st_mode))
        return {Found::Directory};
    return {S_ISREG(s.st.st_mode) ? Found::File : Found::OtherKind};
}

std::string SaveSteps::keptBecause()
{
    if (::access(state_->real.c_str(), W_OK) != 0)
        return errnoText("the file is not writable", errno);
    return {};
}

bool SaveSteps::hasOtherNames() { return state_->st.st_nlink > 1; }

FileWrite SaveSteps::writeInPlace(std::string_view bytes, InPlace how)
{
    // InPlace::New makes a missing file at its own name.
    const int extraFlags = how == InPlace::New ? O_CREAT | O_EXCL | O_NOFOLLOW : 0;
    const int fd =
        ::open(state_->real.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extraFlags, 0666);
    if (fd < 0)
        return {errnoText(kCannotOpenForWriting, errno), false};
    return {writeOver(fd, bytes), true};
}

TempTry SaveSteps::createTemp(const fs::path& tmp)
{
    State& s = *state_;
    // Private until it has the old file's bits.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, s.exists ? 0600 : 0666);
    if (fd >= 0) {
        s.temp.emplace(fd);
        return {Temp::Created};
    }
    const int e = errno;
    if (e == EEXIST)
        return {Temp::NameTaken};
    return {e == EACCES || e == EPERM ? Temp::Denied : Temp::Failed, errnoText(kCannotCreateTemp, e)};
}

std::string SaveSteps::writeTemp(std::string_view bytes)
{
    State& s = *state_;
    const int fd = s.temp->get();
    std::string err;
    if (s.exists) {
        // Owner and group first: a change of owner may clear the set-id bits.
        if ((s.st.st_uid != ::geteuid() || s.st.st_gid != ::getegid())
            && ::fchown(fd, s.st.st_uid, s.st.st_gid) != 0) {
            // Not ours to give away: the new file stays ours, as any file we create.
        }
        if (::fchmod(fd, s.st.st_mode & 07777) != 0)
            err = errnoText("cannot set the permissions", errno);
    }
    if (err.empty() && !writeAll(fd, bytes))
        err = errnoText(kCannotWrite, errno);
    else if (err.empty() && ::fsync(fd) != 0)
        err = errnoText("cannot flush to disk", errno);
    // The one-run lock is on the file: the new one is locked before it has the name.
    s.handover.emplace(s.real, s.exists ? &s.st : nullptr, fd);
    if (!s.temp->close() && err.empty())
        err = errnoText("cannot close", errno);
    return err;
}

std::string SaveSteps::moveTemp(const fs::path& tmp)
{
    if (::rename(tmp.c_str(), state_->real.c_str()) != 0)
        return errnoText(kCannotReplace, errno);
    return {};
}

void SaveSteps::moved(bool done)
{
    if (state_->handover)
        state_->handover->finish(done);
}

void SaveSteps::removeTemp(const fs::path& tmp) { ::unlink(tmp.c_str()); }

void SaveSteps::syncFolder()
{
    const int dfd = ::open(folderOf(state_->real).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

} // namespace kilopix::detail
