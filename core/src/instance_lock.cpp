#include "kilopix/instance_lock.h"

#include "error_text.h"
#include "link_resolve.h"

#include <cerrno>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include "windows_api.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kilopix {

namespace fs = std::filesystem;

namespace {

constexpr std::intptr_t kNoHandle = -1;

void appendHex(std::string& out, std::uint64_t v)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    do {
        text.insert(text.begin(), digits[v & 0xf]);
        v >>= 4;
    } while (v != 0);
    out += text;
}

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

} // namespace

std::string InstanceLock::nameFor(const char* kind, std::uint64_t device, std::uint64_t inode)
{
    std::string name = "kilopix-";
    name += kind;
    name += '-';
    appendHex(name, device);
    name += '-';
    appendHex(name, inode);
    return name;
}

InstanceLock::InstanceLock(State state, std::string error) : state_(state), error_(std::move(error)) {}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : state_(std::exchange(other.state_, State::Unavailable)), holds_(std::exchange(other.holds_, {})),
      error_(std::move(other.error_))
{
}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept
{
    if (this != &other) {
        release();
        state_ = std::exchange(other.state_, State::Unavailable);
        holds_ = std::exchange(other.holds_, {});
        error_ = std::move(other.error_);
    }
    return *this;
}

InstanceLock::~InstanceLock() { release(); }

#ifdef _WIN32

namespace {

bool identityOf(const fs::path& p, Identity& id, DWORD* links, std::string& error)
{
    HANDLE h = CreateFileW(p.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = detail::lastErrorText("cannot open the settings file's folder");
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(h, &info) != 0;
    if (!ok)
        error = detail::lastErrorText("cannot identify the settings file's folder");
    CloseHandle(h);
    id = {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
    if (links)
        *links = info.nNumberOfLinks;
    return ok;
}

Take takeMutex(const std::string& name, std::intptr_t& handle, std::string& error)
{
    const std::wstring wide = L"Local\\" + std::wstring(name.begin(), name.end());
    HANDLE h = CreateMutexW(nullptr, FALSE, wide.c_str());
    if (!h) {
        error = detail::lastErrorText("cannot create the lock");
        return Take::Failed;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(h);
        return Take::Busy;
    }
    handle = reinterpret_cast<std::intptr_t>(h);
    return Take::Taken;
}

} // namespace

InstanceLock InstanceLock::acquire(const fs::path& settingsFile, const fs::path&)
{
    fs::path real;
    std::string error;
    if (!detail::resolveLinks(settingsFile, real, error))
        return InstanceLock(State::Unavailable, error);
    Identities ids;
    if (!identityOf(detail::folderOf(real), ids.folder, nullptr, error))
        return InstanceLock(State::Unavailable, error);
    DWORD links = 1;
    std::string ignored;
    ids.fileShared = identityOf(real, ids.file, &links, ignored) && links > 1;

    InstanceLock lock(State::Held);
    const Take folder =
        takeMutex(nameFor("dir", ids.folder.device, ids.folder.inode), lock.holds_[0].handle, error);
    Take file = Take::Taken;
    if (folder == Take::Taken && ids.fileShared)
        file = takeMutex(nameFor("file", ids.file.device, ids.file.inode), lock.holds_[1].handle, error);
    if (folder == Take::Busy || file == Take::Busy)
        return InstanceLock(State::HeldElsewhere);
    if (folder == Take::Failed || file == Take::Failed)
        return InstanceLock(State::Unavailable, error);
    return lock;
}

void InstanceLock::release()
{
    for (Hold& h : holds_) {
        if (h.handle != kNoHandle)
            CloseHandle(reinterpret_cast<HANDLE>(h.handle));
        h = {};
    }
}

#else

namespace {

// A folder of this user that no one else may enter or write: files in it are ours.
std::string privateFolderProblem(const fs::path& folder)
{
    if (folder.empty())
        return "no private runtime folder (XDG_RUNTIME_DIR is not set)";
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
        return detail::errnoText("cannot look at the runtime folder", errno);
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return "the runtime folder " + folder.string() + " is not a private folder of this user";
    return {};
}

// An exclusive lock on `file`, made if missing. The file must still be the one
// locked afterwards: a run that ends removes its lock file, and one that opened
// the old file just before is then holding a lock nobody else sees.
Take takeLockFile(const fs::path& file, std::intptr_t& handle, std::string& error)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0) {
            error = detail::errnoText("cannot open the lock file", errno);
            return Take::Failed;
        }
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::geteuid()) {
            ::close(fd);
            error = "the lock file " + file.string() + " is not a file of this user";
            return Take::Failed;
        }
        int rc;
        do
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const int e = errno;
            ::close(fd);
            if (e == EWOULDBLOCK)
                return Take::Busy;
            error = detail::errnoText("cannot lock the lock file", e);
            return Take::Failed;
        }
        struct stat named {};
        if (::stat(file.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            handle = fd;
            return Take::Taken;
        }
        ::close(fd); // removed or replaced meanwhile: take the one there now
    }
    error = "the lock file keeps changing";
    return Take::Failed;
}

Identity identityOf(const struct stat& st)
{
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

} // namespace

InstanceLock InstanceLock::acquire(const fs::path& settingsFile, const fs::path& runtimeFolder)
{
    fs::path real;
    std::string error;
    if (!detail::resolveLinks(settingsFile, real, error))
        return InstanceLock(State::Unavailable, error);
    struct stat st {};
    if (::stat(detail::folderOf(real).c_str(), &st) != 0)
        return InstanceLock(State::Unavailable,
                            detail::errnoText("cannot look at the settings file's folder", errno));
    Identities ids;
    ids.folder = identityOf(st);
    if (::stat(real.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1) {
        ids.fileShared = true;
        ids.file = identityOf(st);
    }
    if (const std::string problem = privateFolderProblem(runtimeFolder); !problem.empty())
        return InstanceLock(State::Unavailable, problem);

    InstanceLock lock(State::Held);
    lock.holds_[0].file = runtimeFolder / (nameFor("dir", ids.folder.device, ids.folder.inode) + ".lock");
    Take taken = takeLockFile(lock.holds_[0].file, lock.holds_[0].handle, error);
    if (taken == Take::Taken && ids.fileShared) {
        lock.holds_[1].file = runtimeFolder / (nameFor("file", ids.file.device, ids.file.inode) + ".lock");
        taken = takeLockFile(lock.holds_[1].file, lock.holds_[1].handle, error);
    }
    if (taken == Take::Busy)
        return InstanceLock(State::HeldElsewhere);
    if (taken == Take::Failed)
        return InstanceLock(State::Unavailable, error);
    return lock;
}

void InstanceLock::release()
{
    for (Hold& h : holds_) {
        if (h.handle != kNoHandle) {
            // Removed while still locked, so no run can lock it after we are gone.
            ::unlink(h.file.c_str());
            ::close(static_cast<int>(h.handle));
        }
        h = {};
    }
}

#endif

} // namespace kilopix
