// What a run does to the settings file it finds: the start's reading, then the
// exit save, against the files a user's folder can really hold.
#include "kilopix/settings_store.h"

#include "recording_ops.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/mount.h>
#endif

using namespace kilopix;
using kilopix::test::RecordingOps;
using kilopix::test::TempDir;
namespace fs = std::filesystem;

namespace {

const std::string kOld = "5.000000\r\n1\r\n0\r\n0\r\n200\r\n200\r\n0\r\n25.000000\r\n0\r\n";
// The exit save of a run that started from kOld and counted 1000 cm.
const std::string kSaved = "1005.000000\r\n1\r\n0\r\n0\r\n10\r\n20\r\n0\r\n25.000000\r\n0\r\n";
// The same run started without a file.
const std::string kSavedFromDefaults = "1000.000000\r\n1\r\n0\r\n0\r\n10\r\n20\r\n0\r\n25.000000\r\n0\r\n";

void writeFile(const fs::path& p, std::string_view bytes) { std::ofstream(p, std::ios::binary) << bytes; }
std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
using kilopix::test::names;

// The folder of one case: the settings file's name is work/pixtrack.ini, and
// other/ is a second folder a link can point into.
struct Folder {
    TempDir dir;
    fs::path work() const { return dir.path() / "work"; }
    fs::path other() const { return dir.path() / "other"; }
    fs::path file() const { return work() / kSettingsFileName; }
    Folder()
    {
        fs::create_directory(work());
        fs::create_directory(other());
    }
};

struct FileCase {
    const char* name;
    // Why the case cannot run here, or nullptr.
    const char* (*unsupported)();
    void (*arrange)(Folder&);
    FileHealth health; // what the start finds
    bool saved;        // the exit save succeeds
    void (*check)(const Folder&, const LoadResult&, const SaveResult&);
};

const char* always() { return nullptr; }
#ifndef _WIN32
unsigned mode(const fs::path& p)
{
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}
std::string ownPid() { return std::to_string(::getpid()); }

const char* posixOnly() { return nullptr; }
const char* unprivilegedOnly()
{
    return kilopix::test::modeBitsBind()
               ? nullptr
               : "mode bits do not bind root (the unprivileged ctest run covers it)";
}
const char* rootOnly()
{
    return kilopix::test::modeBitsBind() ? "only root can make a file it may not write writable" : nullptr;
}
#endif

#ifdef __linux__
// A small tmpfs over other/, filled up; unmounted when the case ends.
struct FullDisk {
    fs::path where;
    bool mounted = false;
    ~FullDisk()
    {
#ifdef __linux__
        if (mounted)
            ::umount2(where.c_str(), MNT_DETACH);
#endif
    }
};
FullDisk fullDisk; // at most one case at a time uses it
#endif

class FileCases : public testing::TestWithParam<FileCase> {};

TEST_P(FileCases, StartThenExitSave)
{
    const FileCase& c = GetParam();
    if (const char* why = c.unsupported())
        GTEST_SKIP() << why;
    Folder folder;
    c.arrange(folder);
    if (HasFatalFailure() || IsSkipped())
        return;

    SettingsStore store(folder.file());
    MeterState s;
    RecordingOps ops;
    const LoadResult loaded = store.load(s, ops, ".");
    EXPECT_EQ(loaded.health, c.health) << loaded.error;
    s.distance += 1000.0; // the run counts
    const SaveResult saved = store.save(SettingsKind::Exit, s, {10, 20});
    EXPECT_EQ(saved.ok, c.saved) << saved.error;
    c.check(folder, loaded, saved);
}

#ifndef _WIN32
void linkedFrom(Folder& f, const fs::path& linkText) { fs::create_symlink(linkText, f.file()); }
#endif

const FileCase kFileCases[] = {
#ifndef _WIN32
    // The link stays; the file it points to is replaced, in its own folder.
    FileCase{"RelativeLinkToAnotherFolder", posixOnly,
             [](Folder& f) {
                 writeFile(f.other() / "real.ini", kOld);
                 linkedFrom(f, "../other/real.ini");
             },
             FileHealth::Complete, true,
             [](const Folder& f, const LoadResult&, const SaveResult&) {
                 EXPECT_TRUE(fs::is_symlink(f.file()));
                 EXPECT_EQ(readFile(f.other() / "real.ini"), kSaved);
                 EXPECT_EQ(names(f.other()), std::set<std::string>{"real.ini"});
                 EXPECT_EQ(names(f.work()), std::set<std::string>{kSettingsFileName});
             }},
    FileCase{"AbsoluteLinkToAnotherFolder", posixOnly,
             [](Folder& f) {
                 writeFile(f.other() / "real.ini", kOld);
                 linkedFrom(f, f.other() / "real.ini");
             },
             FileHealth::Complete, true,
             [](const Folder& f, const LoadResult&, const SaveResult&) {
                 EXPECT_TRUE(fs::is_symlink(f.file()));
                 EXPECT_EQ(readFile(f.other() / "real.ini"), kSaved);
             }},
    // A link to nothing: the start creates the file it names.
    FileCase{"DanglingLinkGetsItsFileCreated", posixOnly,
             [](Folder& f) { linkedFrom(f, "../other/new.ini"); }, FileHealth::Missing, true,
             [](const Folder& f, const LoadResult& l, const SaveResult&) {
                 EXPECT_TRUE(l.createdDefaults);
                 EXPECT_TRUE(fs::is_symlink(f.file()));
                 EXPECT_EQ(readFile(f.other() / "new.ini"), kSavedFromDefaults);
             }},
    FileCase{"PrivateModeIsKept", posixOnly,
             [](Folder& f) {
                 writeFile(f.file(), kOld);
                 fs::permissions(f.file(), fs::perms::owner_read | fs::perms::owner_write);
             },
             FileHealth::Complete, true,
             [](const Folder& f, const LoadResult&, const SaveResult&) {
                 EXPECT_EQ(readFile(f.file()), kSaved);
                 EXPECT_EQ(mode(f.file()), 0600u);
             }},
    // Root may write anything; the bits that asked others not to stay all the same.
    FileCase{"ReadOnlyModeKeptWhenRootWrites", rootOnly,
             [](Folder& f) {
                 writeFile(f.file(), kOld);
                 fs::permissions(f.file(),
                                 fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             },
             FileHealth::Complete, true,
             [](const Folder& f, const LoadResult&, const SaveResult&) {
                 EXPECT_EQ(readFile(f.file()), kSaved);
                 EXPECT_EQ(mode(f.file()), 0444u);
             }},
    FileCase{"OwnerAndGroupKeptWhenRootWrites", rootOnly,
             [](Folder& f) {
                 writeFile(f.file(), kOld);
                 ASSERT_EQ(::chown(f.file().c_str(), 65534, 65534), 0) << std::strerror(errno);
             },
             FileHealth::Complete, true,
             [](const Folder& f, const LoadResult&, const SaveResult&) {
                 struct stat st {};
                 ASSERT_EQ(::stat(f.file().c_str(), &st), 0);
                 EXPECT_EQ(st.st_uid, 65534u);
                 EXPECT_EQ(st.st_gid, 65534u);
                 EXPECT_EQ(readFile(f.file()), kSaved);
             }},
    // Both names see the new total.
    FileCase{"HardLinkIsWrittenInPlace", posixOnly,
             [](Folder& f) {
                 writeFile(f.file(), kOld);
                 fs::create_hard_link(f.file(), f.other() / "second-name.ini");
             },
             FileHealth::Complete, true,
             [](const Folder& f, const LoadResult&, const SaveResult&) {
                 EXPECT_EQ(readFile(f.file()), kSaved);
                 EXPECT_EQ(readFile(f.other() / "second-name.ini"), kSaved);
                 EXPECT_EQ(fs::hard_link_count(f.file()), 2u);
                 EXPECT_EQ(names(f.work()), std::set<std::string>{kSettingsFileName});
             }},
    // No temporary file can be made beside it, but the file itself may be written.
    FileCase{"FolderWithoutWritePermissionIsWrittenInPlace", unprivilegedOnly,
             [](Folder& f) {
                 writeFile(f.file(), kOld);
                 fs::permissions(f.work(), fs::perms::owner_read | fs::perms::owner_exec);
             },
             FileHealth::Complete, true,
             [](const Folder& f, const LoadResult&, const SaveResult&) {
                 fs::permissions(f.work(), fs::perms::owner_all);
                 EXPECT_EQ(readFile(f.file()), kSaved);
                 EXPECT_EQ(names(f.work()), std::set<std::string>{kSettingsFileName});
             }},
    FileCase{"FolderWithoutWritePermissionAndNoFileFails", unprivilegedOnly,
             [](Folder& f) { fs::permissions(f.work(), fs::perms::owner_read | fs::perms::owner_exec); },
             FileHealth::Missing, false,
             [](const Folder& f, const LoadResult& l, const SaveResult& r) {
                 fs::permissions(f.work(), fs::perms::owner_all);
                 EXPECT_FALSE(l.firstRunWrite.ok);
                 EXPECT_FALSE(r.error.empty());
                 EXPECT_TRUE(names(f.work()).empty());
             }},
    // The file is there, but this user may not read it: nothing of the run touches it.
    FileCase{"WriteOnlyFileIsLeftUnchanged", unprivilegedOnly,
             [](Folder& f) {
                 writeFile(f.file(), kOld);
                 fs::permissions(f.file(), fs::perms::owner_write);
             },
             FileHealth::Unreadable, false,
             [](const Folder& f, const LoadResult& l, const SaveResult& r) {
                 EXPECT_FALSE(l.error.empty());
                 EXPECT_TRUE(r.refused);
                 fs::permissions(f.file(), fs::perms::owner_read);
                 EXPECT_EQ(readFile(f.file()), kOld);
             }},
    // A FIFO would block an open for reading until a writer came.
    FileCase{"FifoIsNeitherReadNorReplaced", posixOnly,
             [](Folder& f) { ASSERT_EQ(::mkfifo(f.file().c_str(), 0600), 0) << std::strerror(errno); },
             FileHealth::Unreadable, false,
             [](const Folder& f, const LoadResult&, const SaveResult& r) {
                 EXPECT_TRUE(r.refused);
                 EXPECT_TRUE(fs::is_fifo(f.file()));
                 EXPECT_EQ(names(f.work()), std::set<std::string>{kSettingsFileName});
             }},
    // Leftovers of a run killed before its rename, one with this very process id:
    // removed. Another live process's temporary file, and foreign names, stay.
    FileCase{"StaleTemporaryFilesAreRemoved", posixOnly,
             [](Folder& f) {
                 writeFile(f.file(), kOld);
                 for (int n = 0; n < 150; ++n)
                     writeFile(f.work() / ("pixtrack.ini." + ownPid() + "." + std::to_string(n) + ".tmp"),
                               "x");
                 writeFile(f.work() / "pixtrack.ini.1.0.tmp", "init's");
                 writeFile(f.work() / "pixtrack.ini.x.0.tmp", "someone else's");
             },
             FileHealth::Complete, true,
             [](const Folder& f, const LoadResult&, const SaveResult&) {
                 EXPECT_EQ(readFile(f.file()), kSaved);
                 EXPECT_EQ(names(f.work()), (std::set<std::string>{kSettingsFileName, "pixtrack.ini.1.0.tmp",
                                                                   "pixtrack.ini.x.0.tmp"}));
             }},
    // Planted names that this program could not have made, or not for this user:
    // all stay. Only the leftover of this very process id goes.
    FileCase{"ForeignTemporaryNamesStay", posixOnly,
             [](Folder& f) {
                 writeFile(f.file(), kOld);
                 for (const std::string& name : std::vector<std::string>{
                          "pixtrack.ini.0.0.tmp", "pixtrack.ini.4294967297.0.tmp",
                          "pixtrack.ini.99999999999.1.tmp", "pixtrack.ini.0" + ownPid() + ".0.tmp",
                          "pixtrack.ini." + ownPid() + ".00.tmp",
                          "pixtrack.ini." + ownPid() + ".4294967296.tmp"})
                     writeFile(f.work() / name, "x");
                 fs::permissions(f.work() / "pixtrack.ini.0.0.tmp", fs::perms::none);
                 // Longer than any file the program writes.
                 writeFile(f.work() / ("pixtrack.ini." + ownPid() + ".7.tmp"), std::string(4096, 'x'));
                 // A link, to a file that must not go either.
                 writeFile(f.other() / "victim", "keep");
                 fs::create_symlink(f.other() / "victim", f.work() / ("pixtrack.ini." + ownPid() + ".8.tmp"));
                 writeFile(f.work() / ("pixtrack.ini." + ownPid() + ".9.tmp"), "ours");
             },
             FileHealth::Complete, true,
             [](const Folder& f, const LoadResult&, const SaveResult&) {
                 EXPECT_EQ(readFile(f.file()), kSaved);
                 EXPECT_EQ(readFile(f.other() / "victim"), "keep");
                 std::set<std::string> want{kSettingsFileName,
                                            "pixtrack.ini.0.0.tmp",
                                            "pixtrack.ini.4294967297.0.tmp",
                                            "pixtrack.ini.99999999999.1.tmp",
                                            "pixtrack.ini.0" + ownPid() + ".0.tmp",
                                            "pixtrack.ini." + ownPid() + ".00.tmp",
                                            "pixtrack.ini." + ownPid() + ".4294967296.tmp",
                                            "pixtrack.ini." + ownPid() + ".7.tmp",
                                            "pixtrack.ini." + ownPid() + ".8.tmp"};
                 EXPECT_EQ(names(f.work()), want);
             }},
    // A leftover of a dead process id, but another user's file: not ours to remove.
    FileCase{"AnotherUsersTemporaryFileStays", rootOnly,
             [](Folder& f) {
                 writeFile(f.file(), kOld);
                 const fs::path theirs = f.work() / ("pixtrack.ini." + ownPid() + ".5.tmp");
                 writeFile(theirs, "x");
                 ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0) << std::strerror(errno);
             },
             FileHealth::Complete, true,
             [](const Folder& f, const LoadResult&, const SaveResult&) {
                 EXPECT_EQ(readFile(f.file()), kSaved);
                 EXPECT_TRUE(fs::exists(f.work() / ("pixtrack.ini." + ownPid() + ".5.tmp")));
             }},
    // Every temporary name the save tries is taken (by folders, which are never
    // removed): the file is written in place rather than the save lost.
    FileCase{"AllTemporaryNamesTakenIsWrittenInPlace", posixOnly,
             [](Folder& f) {
                 writeFile(f.file(), kOld);
                 for (int n = 0; n < 100; ++n)
                     fs::create_directory(f.work()
                                          / ("pixtrack.ini." + ownPid() + "." + std::to_string(n) + ".tmp"));
             },
             FileHealth::Complete, true,
             [](const Folder& f, const LoadResult&, const SaveResult&) {
                 EXPECT_EQ(readFile(f.file()), kSaved);
                 EXPECT_EQ(names(f.work()).size(), 101u);
             }},
    FileCase{"AllTemporaryNamesTakenAndNoFileIsCreated", posixOnly,
             [](Folder& f) {
                 for (int n = 0; n < 100; ++n)
                     fs::create_directory(f.work()
                                          / ("pixtrack.ini." + ownPid() + "." + std::to_string(n) + ".tmp"));
             },
             FileHealth::Missing, true,
             [](const Folder& f, const LoadResult& l, const SaveResult&) {
                 EXPECT_TRUE(l.createdDefaults);
                 EXPECT_EQ(readFile(f.file()), kSavedFromDefaults);
             }},
    // The copy's name is a link: nothing is written through it, the next name is used.
    FileCase{"DamagedNameIsALink", posixOnly,
             [](Folder& f) {
                 writeFile(f.file(), "77.000000\r\n1\r\nx\r\n");
                 writeFile(f.other() / "victim", "keep");
                 fs::create_symlink(f.other() / "victim", f.work() / "pixtrack.ini.damaged");
             },
             FileHealth::Damaged, true,
             [](const Folder& f, const LoadResult&, const SaveResult& r) {
                 EXPECT_EQ(readFile(f.other() / "victim"), "keep");
                 EXPECT_TRUE(fs::is_symlink(f.work() / "pixtrack.ini.damaged"));
                 EXPECT_EQ(r.keptAside, f.work() / "pixtrack.ini.damaged.1");
                 EXPECT_EQ(readFile(f.work() / "pixtrack.ini.damaged.1"), "77.000000\r\n1\r\nx\r\n");
             }},
#endif
    FileCase{"DamagedNameIsAFolder", always,
             [](Folder& f) {
                 writeFile(f.file(), "77.000000\r\n1\r\nx\r\n");
                 fs::create_directory(f.work() / "pixtrack.ini.damaged");
             },
             FileHealth::Damaged, true,
             [](const Folder& f, const LoadResult&, const SaveResult& r) {
                 EXPECT_TRUE(fs::is_directory(f.work() / "pixtrack.ini.damaged"));
                 EXPECT_EQ(r.keptAside, f.work() / "pixtrack.ini.damaged.1");
                 EXPECT_EQ(readFile(f.work() / "pixtrack.ini.damaged.1"), "77.000000\r\n1\r\nx\r\n");
             }},
    // Read-only: the user's way of saying "keep it", for root too.
    FileCase{"DamagedNameIsAReadOnlyFile", always,
             [](Folder& f) {
                 writeFile(f.file(), "77.000000\r\n1\r\nx\r\n");
                 writeFile(f.work() / "pixtrack.ini.damaged", "kept by hand");
                 fs::permissions(f.work() / "pixtrack.ini.damaged", fs::perms::owner_read);
             },
             FileHealth::Damaged, true,
             [](const Folder& f, const LoadResult&, const SaveResult& r) {
                 EXPECT_EQ(readFile(f.work() / "pixtrack.ini.damaged"), "kept by hand");
                 EXPECT_EQ(r.keptAside, f.work() / "pixtrack.ini.damaged.1");
                 // Windows removes no read-only file, not even the test's clean-up.
                 fs::permissions(f.work() / "pixtrack.ini.damaged", fs::perms::owner_all);
             }},
#ifndef _WIN32
    FileCase{"PrivateDamagedFileGivesAPrivateCopy", posixOnly,
             [](Folder& f) {
                 writeFile(f.file(), "77.000000\r\nkm\r\n");
                 fs::permissions(f.file(), fs::perms::owner_read | fs::perms::owner_write);
             },
             FileHealth::Damaged, true,
             [](const Folder& f, const LoadResult&, const SaveResult&) {
                 EXPECT_EQ(mode(f.work() / "pixtrack.ini.damaged"), 0600u);
                 EXPECT_EQ(mode(f.file()), 0600u);
             }},
#endif
    // More than the reader reads (1 MiB): the copy is still the whole file.
    FileCase{"DamagedFileOverOneMebibyteIsCopiedWhole", always,
             [](Folder& f) { writeFile(f.file(), std::string(3 << 19, ' ') + "5.000000\r\n1\r\n"); },
             FileHealth::Damaged, true,
             [](const Folder& f, const LoadResult&, const SaveResult&) {
                 EXPECT_EQ(readFile(f.work() / "pixtrack.ini.damaged"),
                           std::string(3 << 19, ' ') + "5.000000\r\n1\r\n");
             }},
    FileCase{"ByteOrderMarkIsSkipped", always, [](Folder& f) { writeFile(f.file(), "\xEF\xBB\xBF" + kOld); },
             FileHealth::Complete, true,
             [](const Folder& f, const LoadResult&, const SaveResult& r) {
                 EXPECT_EQ(readFile(f.file()), kSaved);
                 EXPECT_TRUE(r.keptAside.empty());
             }},
    // Line 1 as another editor saved it: the total reads as nothing, so the old
    // file is kept beside the new one, replacing an older copy.
    FileCase{
        "DamagedLineOneIsKeptAside", always,
        [](Folder& f) {
            writeFile(f.file(), std::string("\xFF\xFE"
                                            "5\0.\0",
                                            6));
            writeFile(f.work() / "pixtrack.ini.damaged", "an older copy");
        },
        FileHealth::Damaged, true,
        [](const Folder& f, const LoadResult& l, const SaveResult& r) {
            EXPECT_EQ(l.firstUnreadValue, 1);
            EXPECT_EQ(r.keptAside, f.work() / "pixtrack.ini.damaged");
            EXPECT_EQ(readFile(f.work() / "pixtrack.ini.damaged"), std::string("\xFF\xFE"
                                                                               "5\0.\0",
                                                                               6));
            EXPECT_EQ(readFile(f.file()), kSavedFromDefaults);
            EXPECT_EQ(names(f.work()), (std::set<std::string>{kSettingsFileName, "pixtrack.ini.damaged"}));
        }},
    // Nothing that was in the file is lost, so nothing is kept aside or told.
    FileCase{"FewerThanNineValuesAreNoDamage", always,
             [](Folder& f) { writeFile(f.file(), "77.000000\r\n1\r\n"); }, FileHealth::Complete, true,
             [](const Folder& f, const LoadResult& l, const SaveResult& r) {
                 EXPECT_EQ(l.firstUnreadValue, 0);
                 EXPECT_TRUE(r.keptAside.empty());
                 EXPECT_EQ(names(f.work()), std::set<std::string>{kSettingsFileName});
                 EXPECT_EQ(readFile(f.file()).substr(0, 13), "1077.000000\r\n");
             }},
    FileCase{"AnEmptyFileIsNoDamage", always, [](Folder& f) { writeFile(f.file(), ""); },
             FileHealth::Complete, true,
             [](const Folder& f, const LoadResult& l, const SaveResult& r) {
                 EXPECT_FALSE(l.createdDefaults); // read as it is, not written over at the start
                 EXPECT_TRUE(r.keptAside.empty());
                 EXPECT_EQ(names(f.work()), std::set<std::string>{kSettingsFileName});
                 EXPECT_EQ(readFile(f.file()).substr(0, 13), "1000.000000\r\n");
             }},
    FileCase{"ACtrlZEndedFileIsNoDamage", always,
             [](Folder& f) {
                 writeFile(f.file(), "77.000000\r\n1\r\n\x1a"
                                     "garbage");
             },
             FileHealth::Complete, true,
             [](const Folder& f, const LoadResult&, const SaveResult& r) {
                 EXPECT_TRUE(r.keptAside.empty());
                 EXPECT_EQ(names(f.work()), std::set<std::string>{kSettingsFileName});
             }},
    FileCase{"AnUnreadableLineOfAShortFileIsKeptAside", always,
             [](Folder& f) { writeFile(f.file(), "77.000000\r\n1\r\nx\r\n"); }, FileHealth::Damaged, true,
             [](const Folder& f, const LoadResult& l, const SaveResult&) {
                 EXPECT_EQ(l.firstUnreadValue, 3);
                 EXPECT_EQ(readFile(f.work() / "pixtrack.ini.damaged"), "77.000000\r\n1\r\nx\r\n");
                 EXPECT_EQ(readFile(f.file()).substr(0, 13), "1077.000000\r\n");
             }}
#ifdef __linux__
    ,
    // No room for the new file: the save fails and the old one stays whole.
    FileCase{"FullDiskKeepsThePreviousFile", rootOnly,
             [](Folder& f) {
                 fullDisk.where = f.other();
                 if (::mount("tmpfs", f.other().c_str(), "tmpfs", 0, "size=64k") != 0)
                     GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
                 fullDisk.mounted = true;
                 writeFile(f.other() / "real.ini", kOld);
                 fs::create_symlink(f.other() / "real.ini", f.file());
                 std::ofstream filler(f.other() / "filler", std::ios::binary);
                 const std::string block(512, 'f');
                 while (filler.write(block.data(), block.size()))
                     filler.flush();
             },
             FileHealth::Complete, false,
             [](const Folder& f, const LoadResult&, const SaveResult& r) {
                 EXPECT_FALSE(r.error.empty());
                 EXPECT_EQ(readFile(f.other() / "real.ini"), kOld);
                 EXPECT_EQ(names(f.other()), (std::set<std::string>{"filler", "real.ini"}));
                 ::umount2(f.other().c_str(), MNT_DETACH);
                 fullDisk.mounted = false;
             }}
#endif
};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, FileCases, testing::ValuesIn(kFileCases),
    [](const testing::TestParamInfo<FileCase>& i) { return std::string(i.param.name); });
// clang-format on

// Faults of the system on the start's reading: what passes by itself is retried,
// what does not makes the file unreadable, and then the exit save keeps it.
struct FaultCase {
    const char* name;
    int openError;
    int openFailures; // attempts that fail before one succeeds
    int readError;
    int readFailures;
    FileHealth health;
};
class ReadFaultCases : public testing::TestWithParam<FaultCase> {};

TEST_P(ReadFaultCases, RetryOnlyWhatPasses)
{
    const FaultCase& c = GetParam();
    TempDir dir;
    dir.write(kOld);
    SettingsStore store(dir.file());
    int opens = 0;
    int reads = 0;
    store.setReadFaults({[&] { return opens++ < c.openFailures ? c.openError : 0; },
                         [&] { return reads++ < c.readFailures ? c.readError : 0; }});
    MeterState s;
    RecordingOps ops;
    const LoadResult loaded = store.load(s, ops, ".");
    EXPECT_EQ(loaded.health, c.health) << loaded.error;
    EXPECT_EQ(s.distance, c.health == FileHealth::Complete ? 5.0 : 0.0);
    const SaveResult saved = store.save(SettingsKind::Exit, s, {10, 20});
    EXPECT_EQ(saved.refused, c.health == FileHealth::Unreadable);
    EXPECT_EQ(dir.read(),
              c.health == FileHealth::Unreadable ? kOld : settingsText(SettingsKind::Exit, s, {10, 20}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ReadFaultCases, testing::Values(
    FaultCase{"InterruptedOpenIsRetried", EINTR, 1, 0, 0, FileHealth::Complete},
    FaultCase{"FullFileTableUntilTheLastAttempt", EMFILE, kTransientAttempts - 1, 0, 0, FileHealth::Complete},
    FaultCase{"FullFileTableOnEveryAttempt", EMFILE, kTransientAttempts, 0, 0, FileHealth::Unreadable},
    FaultCase{"FullSystemFileTableOnEveryAttempt", ENFILE, kTransientAttempts, 0, 0, FileHealth::Unreadable},
    FaultCase{"IoErrorOnOpenIsNotRetried", EIO, 1, 0, 0, FileHealth::Unreadable},
    FaultCase{"InterruptedReadIsRetried", 0, 0, EINTR, kTransientAttempts - 1, FileHealth::Complete},
    FaultCase{"IoErrorOnRead", 0, 0, EIO, 1, FileHealth::Unreadable}),
    [](const testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.name); });
// clang-format on

TEST(SettingsStore, AnUnreadableFileRefusesEverySaveOfTheRun)
{
    TempDir dir;
    dir.write(kOld);
    SettingsStore store(dir.file());
    store.setReadFaults({[] { return EIO; }, {}});
    MeterState s;
    RecordingOps ops;
    store.load(s, ops, ".");
    store.setReadFaults({});
    for (SettingsKind kind : {SettingsKind::Periodic, SettingsKind::Periodic, SettingsKind::Exit})
        EXPECT_TRUE(store.save(kind, s).refused);
    EXPECT_EQ(dir.read(), kOld);
}

// The copy is made once, before the first save; later saves go straight over.
TEST(SettingsStore, ADamagedFileIsKeptAsideOnceAndOnlyWhenTheCopyCanBeMade)
{
    TempDir dir;
    dir.write("12.5\r\nkm\r\n");
    // Every name of the copy is taken.
    std::vector<std::string> taken{"pixtrack.ini.damaged"};
    for (int i = 1; i < 10; ++i)
        taken.push_back("pixtrack.ini.damaged." + std::to_string(i));
    for (const std::string& name : taken)
        fs::create_directory(dir.file(name));
    SettingsStore store(dir.file());
    MeterState s;
    RecordingOps ops;
    store.load(s, ops, ".");
    EXPECT_EQ(store.health(), FileHealth::Damaged);
    const SaveResult blocked = store.save(SettingsKind::Periodic, s);
    EXPECT_TRUE(blocked.refused);
    EXPECT_TRUE(blocked.keepAsideFailed);
    EXPECT_EQ(dir.read(), "12.5\r\nkm\r\n");

    for (const std::string& name : taken)
        fs::remove(dir.file(name));
    const SaveResult first = store.save(SettingsKind::Periodic, s);
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(first.keptAside, dir.file("pixtrack.ini.damaged"));
    EXPECT_EQ(store.health(), FileHealth::Complete);
    s.distance = 99.0;
    const SaveResult second = store.save(SettingsKind::Periodic, s);
    EXPECT_TRUE(second.keptAside.empty());
    EXPECT_EQ(dir.read("pixtrack.ini.damaged"), "12.5\r\nkm\r\n");
}

} // namespace
