// The one-run lock: two runs conflict exactly when they would write the same
// file, whoever runs them and however they reach it, and nobody who may not write
// the file can hold them off.
#include "kilopix/instance_lock.h"

#include "temp_dir.h"
#include "kilopix/atomic_file.h"
#include "kilopix/settings_file.h"
#include "kilopix/settings_store.h"

#include "recording_ops.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#ifdef __linux__
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using kilopix::InstanceLock;
using kilopix::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Two settings folders, x with a file.
struct Places {
    TempDir dir;
    fs::path folder(const char* name) const { return dir.path() / name; }
    fs::path file(const char* name) const { return folder(name) / kilopix::kSettingsFileName; }
    Places()
    {
        for (const char* name : {"x", "y"})
            fs::create_directory(folder(name));
        std::ofstream(file("x")) << "5.000000\n";
    }
    static InstanceLock acquire(const fs::path& file) { return InstanceLock::acquire(file); }
};

std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using kilopix::test::names;

TEST(InstanceLock, ASecondAcquisitionOfTheFolderFailsUntilTheFirstIsReleased)
{
    Places p;
    std::optional<InstanceLock> first(p.acquire(p.file("x")));
    ASSERT_TRUE(first->held()) << first->error();
    EXPECT_TRUE(p.acquire(p.file("x")).heldElsewhere());
    first.reset();
    EXPECT_TRUE(p.acquire(p.file("x")).held());
}

TEST(InstanceLock, AMovedLockIsStillHeld)
{
    Places p;
    InstanceLock moved = p.acquire(p.file("x"));
    InstanceLock target = std::move(moved);
    EXPECT_TRUE(target.held());
    EXPECT_TRUE(p.acquire(p.file("x")).heldElsewhere());
}

TEST(InstanceLock, DifferentFoldersAreIndependent)
{
    Places p;
    const InstanceLock a = p.acquire(p.file("x"));
    const InstanceLock b = p.acquire(p.file("y"));
    EXPECT_TRUE(a.held()) << a.error();
    EXPECT_TRUE(b.held()) << b.error();
}

// Every way of naming one folder is the same folder.
TEST(InstanceLock, OtherNamesOfTheSameFolderCount)
{
    Places p;
    const InstanceLock held = p.acquire(p.file("x"));
    ASSERT_TRUE(held.held()) << held.error();
    EXPECT_TRUE(p.acquire(p.folder("x") / ".." / "x" / kilopix::kSettingsFileName).heldElsewhere());
    std::error_code ec;
    fs::create_directory_symlink(p.folder("x"), p.folder("link"), ec);
    if (ec)
        GTEST_SKIP() << "no symbolic links here: " << ec.message();
    EXPECT_TRUE(p.acquire(p.file("link")).heldElsewhere());
}

// A run that saves puts a new file in place of the one it locked: the lock goes
// with it, and stays one lock.
TEST(InstanceLock, ASaveKeepsTheLockOnTheNewFile)
{
    Places p;
    std::optional<InstanceLock> first(p.acquire(p.file("x")));
    ASSERT_TRUE(first->held()) << first->error();
    for (int save = 0; save < 3; ++save)
        ASSERT_EQ(kilopix::replaceFile(p.file("x"), "6.000000\r\n").error, "");
    EXPECT_TRUE(p.acquire(p.file("x")).heldElsewhere());
    first.reset();
    EXPECT_TRUE(p.acquire(p.file("x")).held());
}

// With no file yet the lock makes one, empty, to have something to lock; the start
// then writes the defaults into it as into a missing file.
TEST(InstanceLock, AMissingFileIsMadeLockedAndFilledWithTheDefaults)
{
    Places p;
    const InstanceLock first = p.acquire(p.file("y"));
    ASSERT_TRUE(first.held()) << first.error();
    EXPECT_EQ(contents(p.file("y")), "");
    EXPECT_TRUE(p.acquire(p.file("y")).heldElsewhere());
    kilopix::SettingsStore store(p.file("y"));
    kilopix::MeterState s;
    kilopix::test::RecordingOps ops;
    const kilopix::LoadResult r = store.load(s, ops, ".");
    EXPECT_TRUE(r.createdDefaults);
    EXPECT_EQ(r.health, kilopix::FileHealth::Missing);
    EXPECT_EQ(contents(p.file("y")).substr(0, 10), "0.000000\r\n");
    EXPECT_TRUE(p.acquire(p.file("y")).heldElsewhere());
}

TEST(InstanceLock, AMissingFolderTakesNoLock)
{
    Places p;
    const InstanceLock lock = p.acquire(p.folder("gone") / kilopix::kSettingsFileName);
    EXPECT_EQ(lock.state(), InstanceLock::State::Unavailable);
    EXPECT_FALSE(lock.error().empty());
}

#ifndef _WIN32
// A start from su, cron or ssh has no runtime folder; the lock needs none.
TEST(InstanceLock, NeedsNoRuntimeFolder)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = runtime ? runtime : "";
    ::unsetenv("XDG_RUNTIME_DIR");
    Places p;
    {
        const InstanceLock lock = p.acquire(p.file("x"));
        EXPECT_TRUE(lock.held()) << lock.error();
        EXPECT_TRUE(p.acquire(p.file("x")).heldElsewhere());
    }
    if (runtime)
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

// Nothing but the lock: a file this run may not write, or one that is no regular
// file, is never saved over, so it needs none, and says nothing.
TEST(InstanceLock, AFileThatIsNeverWrittenNeedsNoLock)
{
    Places p;
    ASSERT_EQ(::mkfifo(p.file("y").c_str(), 0600), 0);
    const InstanceLock fifo = p.acquire(p.file("y"));
    EXPECT_EQ(fifo.state(), InstanceLock::State::Held);
    EXPECT_TRUE(p.acquire(p.file("y")).held()); // nothing was locked
    fs::remove(p.file("y"));
    fs::create_directory(p.file("y"));
    EXPECT_EQ(p.acquire(p.file("y")).state(), InstanceLock::State::Held);
}

// The run names its file relatively, in its working folder: the lock needs no
// way down from the root, so a parent the user may not search changes nothing.
TEST(InstanceLock, AFolderBelowAnUnsearchableParentIsStillLocked)
{
    if (!kilopix::test::modeBitsBind())
        GTEST_SKIP() << "mode bits do not bind root (the unprivileged ctest run covers it)";
    TempDir parent;
    fs::create_directory(parent.path() / "work");
    const fs::path previous = fs::current_path();
    fs::current_path(parent.path() / "work");
    fs::permissions(parent.path(), fs::perms::owner_read | fs::perms::owner_write);
    {
        const InstanceLock first = InstanceLock::acquire(kilopix::kSettingsFileName);
        EXPECT_TRUE(first.held()) << first.error();
        EXPECT_TRUE(InstanceLock::acquire(kilopix::kSettingsFileName).heldElsewhere());
    }
    fs::permissions(parent.path(), fs::perms::owner_all);
    fs::current_path(previous);
}

// Nothing beside the settings file, the file as it was, and nothing left once the
// run is over.
TEST(InstanceLock, LeavesNothingBehind)
{
    Places p;
    fs::permissions(p.file("x"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    {
        const InstanceLock lock = p.acquire(p.file("x"));
        ASSERT_TRUE(lock.held()) << lock.error();
        EXPECT_EQ(names(p.dir.path()), (std::set<std::string>{"x", "y"}));
        EXPECT_EQ(names(p.folder("x")), std::set<std::string>{kilopix::kSettingsFileName});
    }
    EXPECT_EQ(names(p.folder("x")), std::set<std::string>{kilopix::kSettingsFileName});
    EXPECT_EQ(contents(p.file("x")), "5.000000\n");
    EXPECT_EQ(fs::status(p.file("x")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A run that was killed: its lock went with it, so it blocks nothing.
TEST(InstanceLock, AKilledRunBlocksNothing)
{
    Places p;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const InstanceLock lock = p.acquire(p.file("x"));
        ::raise(SIGKILL); // ends without releasing
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(p.acquire(p.file("x")).held());
}
#endif

#ifdef __linux__
// Two runs, the first in x; how the second names its file, and whether it may run.
struct RunCase {
    const char* name;
    const char* (*arrange)(const Places&); // why the case cannot run here, or nullptr
    const char* second;                    // the second run's settings file, under the places
    bool refused;
};

const char* nothing(const Places&) { return nullptr; }

const char* needsRoot() { return ::geteuid() == 0 ? nullptr : "needs root"; }

const RunCase kRunCases[] = {
    {"SameFolderSamePath", nothing, "x/pixtrack.ini", true},
    {"SameFolderThroughDotDot", nothing, "y/../x/pixtrack.ini", true},
    {"FolderThroughALink",
     [](const Places& p) -> const char* {
         fs::create_directory_symlink("x", p.folder("z"));
         return nullptr;
     },
     "z/pixtrack.ini", true},
    // y/pixtrack.ini -> ../x/pixtrack.ini: both runs write x's file.
    {"FileThroughALink",
     [](const Places& p) -> const char* {
         fs::create_symlink("../x/pixtrack.ini", p.file("y"));
         return nullptr;
     },
     "y/pixtrack.ini", true},
    {"HardLinkFromAnotherFolder",
     [](const Places& p) -> const char* {
         fs::create_hard_link(p.file("x"), p.file("y"));
         return nullptr;
     },
     "y/pixtrack.ini", true},
    {"SameFolderThroughABindMount",
     [](const Places& p) -> const char* {
         if (const char* why = needsRoot())
             return why;
         fs::create_directory(p.folder("z"));
         if (::mount(p.folder("x").c_str(), p.folder("z").c_str(), nullptr, MS_BIND, nullptr) != 0)
             return "cannot bind-mount here";
         return nullptr;
     },
     "z/pixtrack.ini", true},
    {"AnotherFolderWithACopy",
     [](const Places& p) -> const char* {
         fs::copy_file(p.file("x"), p.file("y"));
         return nullptr;
     },
     "y/pixtrack.ini", false},
};

class TwoRuns : public testing::TestWithParam<RunCase> {};

TEST_P(TwoRuns, TheSecondRunIsRefusedExactlyWhenItWritesTheSameFile)
{
    const RunCase& c = GetParam();
    Places p;
    if (const char* why = c.arrange(p))
        GTEST_SKIP() << why;
    {
        const InstanceLock first = p.acquire(p.file("x"));
        ASSERT_TRUE(first.held()) << first.error();
        const InstanceLock second = p.acquire(p.dir.path() / c.second);
        EXPECT_EQ(second.heldElsewhere(), c.refused) << second.error();
        if (!c.refused) {
            EXPECT_TRUE(second.held()) << second.error();
        }
    }
    ::umount2(p.folder("z").c_str(), MNT_DETACH); // where a case mounted
}

INSTANTIATE_TEST_SUITE_P(Table, TwoRuns, testing::ValuesIn(kRunCases),
                         [](const testing::TestParamInfo<RunCase>& i) { return std::string(i.param.name); });

// Runs `body` in a child process; its exit status 0 is success.
template <typename Body>
int inChild(Body body)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A second writer of the first run's file that appears or arrives while the first
// runs; in every case it is refused, whoever it is and however it reaches the file.
struct WriterCase {
    const char* name;
    const char* (*arrange)(const Places&); // after the first run took its lock; why it cannot run, or nullptr
    const char* second;                    // the second run's settings file, under the places
    bool anotherUser;                      // the second run is nobody's
};

// The file and the folders open to everyone.
const char* openToAll(const Places& p)
{
    if (const char* why = needsRoot())
        return why;
    for (const fs::path& f : {p.dir.path(), p.folder("x"), p.folder("y"), p.file("x")})
        fs::permissions(f, fs::perms::all);
    return nullptr;
}

// Runs `body` as nobody in a child process; 2 when it cannot become nobody.
template <typename Body>
int asNobody(Body body)
{
    return inChild([&] {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0
            || ::setresuid(65534, 65534, 65534) != 0)
            return 2;
        return body();
    });
}

const WriterCase kWriterCases[] = {
    {"HardLinkMadeWhileTheFirstRuns",
     [](const Places& p) -> const char* {
         fs::create_hard_link(p.file("x"), p.file("y"));
         return nullptr;
     },
     "y/pixtrack.ini", false},
    // The save put a new file in place of the one locked at the start.
    {"HardLinkMadeAfterASave",
     [](const Places& p) -> const char* {
         if (!kilopix::replaceFile(p.file("x"), "6.000000\r\n").error.empty())
             return "the save failed";
         fs::create_hard_link(p.file("x"), p.file("y"));
         return nullptr;
     },
     "y/pixtrack.ini", false},
    {"SameFileAfterASave",
     [](const Places& p) -> const char* {
         return kilopix::replaceFile(p.file("x"), "6.000000\r\n").error.empty() ? nullptr : "the save failed";
     },
     "x/pixtrack.ini", false},
    {"AnotherUserInTheSameFolder", openToAll, "x/pixtrack.ini", true},
    {"AnotherUserThroughAHardLink",
     [](const Places& p) -> const char* {
         if (const char* why = openToAll(p))
             return why;
         fs::create_hard_link(p.file("x"), p.file("y"));
         return nullptr;
     },
     "y/pixtrack.ini", true},
};

class SecondWriter : public testing::TestWithParam<WriterCase> {};

TEST_P(SecondWriter, IsRefused)
{
    const WriterCase& c = GetParam();
    Places p;
    const InstanceLock first = p.acquire(p.file("x"));
    ASSERT_TRUE(first.held()) << first.error();
    if (const char* why = c.arrange(p))
        GTEST_SKIP() << why;
    const fs::path second = p.dir.path() / c.second;
    if (!c.anotherUser) {
        const InstanceLock lock = p.acquire(second);
        EXPECT_TRUE(lock.heldElsewhere()) << lock.error();
        return;
    }
    const int rc = asNobody([&] { return InstanceLock::acquire(second).heldElsewhere() ? 0 : 1; });
    if (rc == 2)
        GTEST_SKIP() << "cannot become nobody here";
    EXPECT_EQ(rc, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SecondWriter, testing::ValuesIn(kWriterCases),
                         [](const testing::TestParamInfo<WriterCase>& i) {
                             return std::string(i.param.name);
                         });

// Abstract sockets belong to a network namespace; a file lock does not.
TEST(InstanceLock, ARunInAnotherNetworkNamespaceIsRefused)
{
    if (const char* why = needsRoot())
        GTEST_SKIP() << why;
    Places p;
    const InstanceLock first = p.acquire(p.file("x"));
    ASSERT_TRUE(first.held()) << first.error();
    const int rc = inChild([&] {
        if (::unshare(CLONE_NEWNET) != 0)
            return 2;
        return p.acquire(p.file("x")).heldElsewhere() ? 0 : 1;
    });
    if (rc == 2)
        GTEST_SKIP() << "cannot make a network namespace here";
    EXPECT_EQ(rc, 0);
}

// Another user who may read the file but not write it, doing what it can while
// this user's run starts: the run is never held off as if by a second run, and
// it says so when it cannot take its lock.
struct BlockerCase {
    const char* name;
    bool (*hold)(const fs::path& file); // as nobody; false when it could not
    InstanceLock::State expected;
};

const BlockerCase kBlockerCases[] = {
    // Their Kilopix may not write the file, so takes no lock at all.
    {"TheirRun",
     [](const fs::path& file) {
         static std::optional<InstanceLock> theirs;
         theirs.emplace(InstanceLock::acquire(file));
         return !theirs->heldElsewhere();
     },
     InstanceLock::State::Held},
    {"TheirReadLock",
     [](const fs::path& file) {
         const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
         struct flock fl {};
         fl.l_type = F_RDLCK;
         fl.l_whence = SEEK_SET;
         return fd >= 0 && ::fcntl(fd, F_SETLK, &fl) == 0;
     },
     InstanceLock::State::Unavailable},
    {"TheirWriteLockAttempt",
     [](const fs::path& file) {
         // The file cannot be opened for writing, so no write lock can be had.
         return ::open(file.c_str(), O_WRONLY | O_CLOEXEC) < 0 && errno == EACCES;
     },
     InstanceLock::State::Held},
};

class Blocker : public testing::TestWithParam<BlockerCase> {};

TEST_P(Blocker, DoesNotHoldTheRunOff)
{
    const BlockerCase& c = GetParam();
    if (const char* why = needsRoot())
        GTEST_SKIP() << why;
    Places p;
    fs::permissions(p.file("x"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
                                     | fs::perms::others_read);
    int ready[2];
    int done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        ::close(ready[0]);
        ::close(done[1]);
        char held = 0;
        if (::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0
            && ::setresuid(65534, 65534, 65534) == 0)
            held = c.hold(p.file("x")) ? 'y' : 'n';
        (void)!::write(ready[1], &held, 1);
        char end;
        (void)!::read(done[0], &end, 1); // holds on until the parent is done
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(done[0]);
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    if (held == 0) {
        ::close(done[1]);
        ::waitpid(other, nullptr, 0);
        GTEST_SKIP() << "cannot become nobody here";
    }
    EXPECT_EQ(held, 'y') << "the other user could not do its part";
    {
        const InstanceLock lock = p.acquire(p.file("x"));
        EXPECT_EQ(lock.state(), c.expected) << lock.error();
        EXPECT_FALSE(lock.heldElsewhere());
    }
    ::close(done[1]);
    ::waitpid(other, nullptr, 0);
    ::close(ready[0]);
}

INSTANTIATE_TEST_SUITE_P(Table, Blocker, testing::ValuesIn(kBlockerCases),
                         [](const testing::TestParamInfo<BlockerCase>& i) {
                             return std::string(i.param.name);
                         });

// Another user (through setpriv, as the permission cases) locks everything it can
// reach: the settings file, its folder, and a lock file where it may make one.
// None of it stops this user's run.
TEST(InstanceLock, AnotherUserCannotBlock)
{
    if (const char* why = needsRoot())
        GTEST_SKIP() << why;
    if (::system("command -v setpriv >/dev/null && command -v flock >/dev/null") != 0)
        GTEST_SKIP() << "needs setpriv and flock";
    Places p;
    fs::permissions(p.folder("x"), fs::perms::all);
    fs::permissions(p.file("x"), fs::perms::all);
    const std::string file = p.file("x").string();
    const std::string folder = p.folder("x").string();
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        ::setpgid(0, 0); // one group, ended as one below
        ::execlp("setpriv", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "flock", "-n",
                 file.c_str(), "flock", "-n", folder.c_str(), "sleep", "60", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Wait until both are held: the folder is locked after the file.
    bool holding = false;
    for (int i = 0; i < 1000 && !holding; ++i) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        holding = fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0;
        if (fd >= 0)
            ::close(fd);
        if (!holding)
            ::usleep(10'000);
    }
    EXPECT_TRUE(holding) << "the other user's locks were never taken";

    const InstanceLock lock = p.acquire(p.file("x"));
    EXPECT_TRUE(lock.held()) << lock.error();
    ::kill(-holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
}
#endif

} // namespace
