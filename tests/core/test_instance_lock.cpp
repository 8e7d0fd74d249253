// The one-run lock: two runs conflict exactly when they would write the same
// file, and nobody but the same user can hold them off.
#include "kilopix/instance_lock.h"

#include "temp_dir.h"
#include "kilopix/settings_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#ifdef __linux__
#include <fcntl.h>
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

// A settings folder and a private runtime folder, as a session has them.
struct Places {
    TempDir dir;
    fs::path runtime() const { return dir.path() / "runtime"; }
    fs::path folder(const char* name) const { return dir.path() / name; }
    fs::path file(const char* name) const { return folder(name) / kilopix::kSettingsFileName; }
    Places()
    {
        fs::create_directory(runtime());
        fs::permissions(runtime(), fs::perms::owner_all);
        for (const char* name : {"x", "y"})
            fs::create_directory(folder(name));
        std::ofstream(file("x")) << "5.000000\n";
    }
    InstanceLock acquire(const fs::path& file) const { return InstanceLock::acquire(file, runtime()); }
};

std::set<std::string> names(const fs::path& dir)
{
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.insert(e.path().filename().string());
    return out;
}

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

TEST(InstanceLock, AMissingFolderTakesNoLock)
{
    Places p;
    const InstanceLock lock = p.acquire(p.folder("gone") / kilopix::kSettingsFileName);
    EXPECT_EQ(lock.state(), InstanceLock::State::Unavailable);
    EXPECT_FALSE(lock.error().empty());
}

#ifndef _WIN32
TEST(InstanceLock, NoRuntimeFolderTakesNoLockAndSaysWhy)
{
    Places p;
    const InstanceLock lock = InstanceLock::acquire(p.file("x"), {});
    EXPECT_EQ(lock.state(), InstanceLock::State::Unavailable);
    EXPECT_NE(lock.error().find("XDG_RUNTIME_DIR"), std::string::npos);
}

// A runtime folder others may enter could hold a lock file of theirs.
TEST(InstanceLock, ARuntimeFolderOthersMayEnterTakesNoLock)
{
    Places p;
    fs::permissions(p.runtime(), fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
    EXPECT_EQ(p.acquire(p.file("x")).state(), InstanceLock::State::Unavailable);
}

// The run names its file relatively, in its working folder: the lock needs no
// way down from the root, so a parent the user may not search changes nothing.
TEST(InstanceLock, AFolderBelowAnUnsearchableParentIsStillLocked)
{
    if (!kilopix::test::modeBitsBind())
        GTEST_SKIP() << "mode bits do not bind root (the unprivileged ctest run covers it)";
    TempDir runtime;
    fs::permissions(runtime.path(), fs::perms::owner_all);
    TempDir parent;
    fs::create_directory(parent.path() / "work");
    const fs::path previous = fs::current_path();
    fs::current_path(parent.path() / "work");
    fs::permissions(parent.path(), fs::perms::owner_read | fs::perms::owner_write);
    {
        const InstanceLock first = InstanceLock::acquire(kilopix::kSettingsFileName, runtime.path());
        EXPECT_TRUE(first.held()) << first.error();
        EXPECT_TRUE(InstanceLock::acquire(kilopix::kSettingsFileName, runtime.path()).heldElsewhere());
    }
    fs::permissions(parent.path(), fs::perms::owner_all);
    fs::current_path(previous);
}

// Nothing in the settings folder, and nothing left once the run is over.
TEST(InstanceLock, LeavesNothingBehind)
{
    Places p;
    {
        const InstanceLock lock = p.acquire(p.file("x"));
        ASSERT_TRUE(lock.held()) << lock.error();
        EXPECT_EQ(names(p.folder("x")), std::set<std::string>{kilopix::kSettingsFileName});
        EXPECT_EQ(names(p.runtime()).size(), 1u);
    }
    EXPECT_TRUE(names(p.runtime()).empty());
}

// A lock file of a run that was killed: no process holds it, so it blocks nothing.
TEST(InstanceLock, ALockFileLeftByAKilledRunBlocksNothing)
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
    EXPECT_EQ(names(p.runtime()).size(), 1u);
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

const char* rootOnly() { return ::geteuid() == 0 ? nullptr : "needs root"; }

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
         if (const char* why = rootOnly())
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

// Abstract sockets belong to a network namespace; a file lock does not.
TEST(InstanceLock, ARunInAnotherNetworkNamespaceIsRefused)
{
    if (const char* why = rootOnly())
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

// Another user (through setpriv, as the permission cases) locks everything it can
// reach: the settings file, its folder, and a lock file where it may make one.
// None of it stops this user's run.
TEST(InstanceLock, AnotherUserCannotBlock)
{
    if (const char* why = rootOnly())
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
    // It may not make anything in this user's runtime folder.
    const std::string touch = "setpriv --reuid=65534 --regid=65534 --clear-groups touch "
                              + (p.runtime() / "theirs.lock").string() + " 2>/dev/null";
    EXPECT_NE(::system(touch.c_str()), 0);

    const InstanceLock lock = p.acquire(p.file("x"));
    EXPECT_TRUE(lock.held()) << lock.error();
    ::kill(-holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
}
#endif

} // namespace
