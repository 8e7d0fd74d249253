// One run per settings file on Windows: a named mutex per folder (and per shared file).
#include "kilopix/instance_lock.h"

#include "instance_lock_parts.h"
#include "link_resolve.h"
#include "win32_error_text.h"
#include "win32_handle.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace kilopix {

namespace fs = std::filesystem;

using namespace detail; // the parts both systems share

namespace {

bool identityOf(const fs::path& p, Identity& id, DWORD* links, std::string& error)
{
    const Handle h(CreateFileW(p.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.valid()) {
        error = lastErrorText("cannot open the settings file's folder");
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(h.get(), &info) != 0;
    if (!ok)
        error = lastErrorText("cannot identify the settings file's folder");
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
        error = lastErrorText("cannot create the lock");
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

InstanceLock InstanceLock::acquire(const fs::path& settingsFile)
{
    fs::path real;
    std::string error;
    if (!resolveLinks(settingsFile, real, error))
        return InstanceLock(State::Unavailable, error);
    Identities ids;
    if (!identityOf(folderOf(real), ids.folder, nullptr, error))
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

bool detail::lockMadeFile(const fs::path&) { return false; }

void InstanceLock::release()
{
    for (Hold& h : holds_) {
        if (h.handle != kNoHandle)
            CloseHandle(reinterpret_cast<HANDLE>(h.handle));
        h = {};
    }
}

} // namespace kilopix
