// The calls of a save on Windows (atomic_file_steps.h).
#include "atomic_file_steps.h"

#include "win32_error_text.h"
#include "win32_handle.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kilopix::detail {

namespace fs = std::filesystem;

namespace {

// Raw bytes: the CR LF pairs are in `bytes` already, nothing translates them.
std::string writeAndFlush(HANDLE h, std::string_view bytes)
{
    DWORD written = 0;
    if (!WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)
        || written != bytes.size())
        return lastErrorText(kCannotWrite);
    if (!SetEndOfFile(h))
        return lastErrorText(kCannotSetLength);
    if (!FlushFileBuffers(h))
        return lastErrorText("cannot flush");
    return {};
}

} // namespace

struct SaveSteps::State {
    fs::path real;
    DWORD attrs = INVALID_FILE_ATTRIBUTES;
    std::optional<Handle> temp;
};

SaveSteps::SaveSteps(const fs::path& real) : state_(std::make_unique<State>()) { state_->real = real; }

SaveSteps::~SaveSteps() = default;

// A failed look counts as no file, and whatever is no folder as a file.
Look SaveSteps::look()
{
    const DWORD attrs = state_->attrs = GetFileAttributesW(state_->real.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES)
        return {Found::Nothing};
    return {(attrs & FILE_ATTRIBUTE_DIRECTORY) ? Found::Directory : Found::File};
}

// A read-only settings file is the user's way of saying "keep it".
std::string SaveSteps::keptBecause()
{
    return (state_->attrs & FILE_ATTRIBUTE_READONLY) ? "the file is read-only" : "";
}

bool SaveSteps::hasOtherNames()
{
    const Handle h(CreateFileW(state_->real.c_str(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.valid())
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(h.get(), &info) && info.nNumberOfLinks > 1;
}

FileWrite SaveSteps::writeInPlace(std::string_view bytes, InPlace how)
{
    // OPEN_EXISTING writes over the file, CREATE_NEW makes a missing one.
    const DWORD disposition = how == InPlace::New ? CREATE_NEW : OPEN_EXISTING;
    const Handle h(CreateFileW(state_->real.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid())
        return {lastErrorText(kCannotOpenForWriting), false};
    return {writeAndFlush(h.get(), bytes), true};
}

TempTry SaveSteps::createTemp(const fs::path& tmp)
{
    const HANDLE h =
        CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        state_->temp.emplace(h);
        return {Temp::Created};
    }
    const DWORD e = GetLastError();
    if (e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS)
        return {Temp::NameTaken};
    return {e == ERROR_ACCESS_DENIED ? Temp::Denied : Temp::Failed, lastErrorText(kCannotCreateTemp)};
}

std::string SaveSteps::writeTemp(std::string_view bytes)
{
    std::string err = writeAndFlush(state_->temp->get(), bytes);
    state_->temp->reset();
    return err;
}

// A virus scanner or the search indexer opens a file just written for a moment and
// makes the rename fail; a short wait usually sees it through. A lasting lock (an
// editor) still fails after about a tenth of a second, and the old file stays.
std::string SaveSteps::moveTemp(const fs::path& tmp)
{
    constexpr int kAttempts = 6;
    for (int i = 0;; ++i) {
        if (MoveFileExW(tmp.c_str(), state_->real.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return {};
        const DWORD e = GetLastError();
        if (i + 1 == kAttempts || (e != ERROR_SHARING_VIOLATION && e != ERROR_ACCESS_DENIED))
            return lastErrorText(kCannotReplace);
        Sleep(20);
        SetLastError(e);
    }
}

// The one-run lock is a named mutex here, not on the file: nothing to hand over.
void SaveSteps::moved(bool) {}

void SaveSteps::removeTemp(const fs::path& tmp) { DeleteFileW(tmp.c_str()); }

// MOVEFILE_WRITE_THROUGH returns once the move is on disk.
void SaveSteps::syncFolder() {}

} // namespace kilopix::detail
