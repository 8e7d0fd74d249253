// Reading a small file whole: every byte up to the cap, whatever the file's size
// says, through a buffer that grows with what is read.

#include "temp_dir.h"

#include "kilopix/file_read.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <string>

namespace {

using kilopix::readSmallFile;
using kilopix::ReadStatus;

std::string pattern(std::size_t n)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('a' + i % 23);
    return s;
}

struct SizeCase {
    const char* name;
    std::size_t size;
    std::size_t cap;
};

class FileReadSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(FileReadSizes, ReadsEveryByteUpToTheCap)
{
    const SizeCase& c = GetParam();
    kilopix::test::TempDir dir;
    const std::string bytes = pattern(c.size);
    dir.write(bytes);
    const kilopix::FileRead r = readSmallFile(dir.file(), c.cap);
    ASSERT_EQ(r.status, ReadStatus::Read) << r.error;
    EXPECT_EQ(r.bytes, bytes.substr(0, c.cap));
}

constexpr std::size_t kMiB = 1 << 20;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sizes, FileReadSizes, testing::Values(
    SizeCase{"Empty", 0, kMiB},
    SizeCase{"OneByteUnderTheFirstRoom", 4095, kMiB},
    SizeCase{"TheFirstRoomExactly", 4096, kMiB},
    SizeCase{"OneByteOverTheFirstRoom", 4097, kMiB},
    SizeCase{"SeveralTimesTheRoom", 300001, kMiB},
    SizeCase{"TheCapExactly", kMiB, kMiB},
    SizeCase{"OverTheCapIsCutAtIt", kMiB + 5, kMiB},
    SizeCase{"ACapBelowTheFirstRoom", 100, 10},
    SizeCase{"ACapThatIsNoPowerOfTwo", 70000, 50001}),
    [](const testing::TestParamInfo<SizeCase>& row) { return std::string(row.param.name); });
// clang-format on

// A file whose size says nothing (as the kernel's own files say 0) is read whole.
TEST(FileRead, AFileThatGivesNoSizeIsReadWhole)
{
#if defined(__linux__)
    const kilopix::FileRead r = readSmallFile("/proc/self/smaps", kMiB); // a few KiB a mapping
    ASSERT_EQ(r.status, ReadStatus::Read) << r.error;
    EXPECT_GT(r.bytes.size(), 4096u); // more than the first room: the buffer grew
    EXPECT_EQ(r.bytes.back(), '\n');
#else
    GTEST_SKIP() << "needs Linux's /proc";
#endif
}

TEST(FileRead, AnInterruptedReadGoesOnWhereItStopped)
{
    kilopix::test::TempDir dir;
    const std::string bytes = pattern(10000);
    dir.write(bytes);
    int calls = 0;
    kilopix::ReadFaults faults;
    faults.read = [&calls] { return ++calls % 2 == 1 ? EINTR : 0; };
    const kilopix::FileRead r = readSmallFile(dir.file(), kMiB, faults);
    ASSERT_EQ(r.status, ReadStatus::Read) << r.error;
    EXPECT_EQ(r.bytes, bytes);
}

} // namespace
