#include "kilopix/instance_lock.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

using kilopix::InstanceLock;
using kilopix::test::TempDir;
namespace fs = std::filesystem;

namespace {

TEST(InstanceLock, ASecondAcquisitionOfTheFolderFailsUntilTheFirstIsReleased)
{
    TempDir dir;
    std::optional<InstanceLock> first(InstanceLock::acquire(dir.path()));
    ASSERT_TRUE(first->held()) << first->error();
    EXPECT_TRUE(InstanceLock::acquire(dir.path()).heldElsewhere());
    first.reset();
    EXPECT_TRUE(InstanceLock::acquire(dir.path()).held());
}

TEST(InstanceLock, AMovedLockIsStillHeld)
{
    TempDir dir;
    InstanceLock moved = InstanceLock::acquire(dir.path());
    InstanceLock target = std::move(moved);
    EXPECT_TRUE(target.held());
    EXPECT_TRUE(InstanceLock::acquire(dir.path()).heldElsewhere());
}

TEST(InstanceLock, DifferentFoldersAreIndependent)
{
    TempDir dir;
    fs::create_directory(dir.path() / "a");
    fs::create_directory(dir.path() / "b");
    const InstanceLock a = InstanceLock::acquire(dir.path() / "a");
    const InstanceLock b = InstanceLock::acquire(dir.path() / "b");
    EXPECT_TRUE(a.held());
    EXPECT_TRUE(b.held());
}

// Every way of naming one folder is the same folder.
TEST(InstanceLock, OtherNamesOfTheSameFolderCount)
{
    TempDir dir;
    fs::create_directory(dir.path() / "real");
    const InstanceLock held = InstanceLock::acquire(dir.path() / "real");
    ASSERT_TRUE(held.held());
    EXPECT_TRUE(InstanceLock::acquire(dir.path() / "real" / ".." / "real").heldElsewhere());
    std::error_code ec;
    fs::create_directory_symlink(dir.path() / "real", dir.path() / "link", ec);
    if (ec)
        GTEST_SKIP() << "no symbolic links here: " << ec.message();
    EXPECT_TRUE(InstanceLock::acquire(dir.path() / "link").heldElsewhere());
}

TEST(InstanceLock, AMissingFolderTakesNoLock)
{
    TempDir dir;
    const InstanceLock lock = InstanceLock::acquire(dir.path() / "gone");
    EXPECT_EQ(lock.state(), InstanceLock::State::Unavailable);
    EXPECT_FALSE(lock.error().empty());
}

} // namespace
