// Where Windows files behave unlike POSIX ones: share modes, the read-only
// attribute of a directory, and paths outside the ANSI code page.
#include "kilopix/settings_file.h"

#include "recording_ops.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstddef>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

using namespace kilopix;
using kilopix::test::RecordingOps;
using kilopix::test::TempDir;

namespace {

const std::string kOldContents = "77.000000\r\n0\r\n";

std::size_t entries(const std::filesystem::path& dir)
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

// Another program holding the settings file open, as an editor or a backup tool does.
class OpenedElsewhere {
public:
    OpenedElsewhere(const std::filesystem::path& file, DWORD share)
        : h_(CreateFileW(file.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr))
    {
    }
    ~OpenedElsewhere()
    {
        if (h_ != INVALID_HANDLE_VALUE)
            CloseHandle(h_);
    }
    OpenedElsewhere(const OpenedElsewhere&) = delete;
    OpenedElsewhere& operator=(const OpenedElsewhere&) = delete;
    bool ok() const { return h_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE h_;
};

} // namespace

TEST(WindowsFiles, AFileLockedByAnotherProgramIsNeitherReadNorReplacedWithDefaults)
{
    TempDir dir;
    dir.write(kOldContents);
    LoadResult r;
    RecordingOps ops;
    {
        OpenedElsewhere lock(dir.file(), 0);
        ASSERT_TRUE(lock.ok());
        MeterState s;
        r = loadSettings(s, ops, ".", dir.file());
    }
    EXPECT_FALSE(r.createdDefaults);
    EXPECT_FALSE(r.fileRead);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(ops.calls, (std::vector<std::string>{"readout 0", "unit 1", "width", "rounding 0", "refresh 0",
                                                   "move 200,200", "autosave 0"}));
    EXPECT_EQ(dir.read(), kOldContents);
}

// Windows cannot rename over a file that is open without delete sharing; the save
// must say so and leave neither a changed file nor its temporary behind.
TEST(WindowsFiles, AFileOpenWithoutDeleteSharingIsKeptAndTheFailureReported)
{
    TempDir dir;
    dir.write(kOldContents);
    SaveResult r;
    {
        OpenedElsewhere reader(dir.file(), FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(reader.ok());
        r = writeSettings(SettingsKind::Exit, MeterState{}, {200, 200}, dir.file());
    }
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(dir.read(), kOldContents);
    EXPECT_EQ(entries(dir.path()), 1u);
}

// On a directory the read-only attribute only marks a customised folder; it must
// not stop the save.
TEST(WindowsFiles, AReadOnlyDirectoryAttributeDoesNotStopTheSave)
{
    TempDir dir;
    dir.write(kOldContents);
    ASSERT_TRUE(SetFileAttributesW(dir.path().c_str(), FILE_ATTRIBUTE_READONLY));
    const SaveResult r = writeSettings(SettingsKind::Exit, MeterState{}, {200, 200}, dir.file());
    SetFileAttributesW(dir.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(dir.read(), settingsText(SettingsKind::Exit, MeterState{}, {200, 200}));
}

// A working directory whose name the ANSI code page cannot spell (a user profile
// named in another script): every file operation has to use the wide API.
TEST(WindowsFiles, ADirectoryNamedOutsideTheAnsiCodePageWorks)
{
    TempDir dir;
    const std::filesystem::path sub = dir.path() / L"M\u011b\u0159i\u010d \u65e5\u672c \u2603";
    std::filesystem::create_directory(sub);
    const std::filesystem::path file = sub / kSettingsFileName;

    MeterState first;
    RecordingOps ops;
    const LoadResult created = loadSettings(first, ops, ".", file);
    ASSERT_TRUE(created.createdDefaults) << created.firstRunWrite.error;
    ASSERT_TRUE(created.fileRead) << created.error;

    MeterState running;
    running.distance = 12.65625;
    ASSERT_TRUE(writeSettings(SettingsKind::Exit, running, {10, 20}, file).ok);
    MeterState next;
    RecordingOps ops2;
    const LoadResult reread = loadSettings(next, ops2, ".", file);
    EXPECT_TRUE(reread.fileRead) << reread.error;
    EXPECT_EQ(next.distance, 12.65625);
    EXPECT_EQ(next.startLeft, 10);
    EXPECT_EQ(entries(sub), 1u);
}
