// How the reader opens a node for libinput: for reading only, whatever flags
// libinput asks for, keeping the ones that are no access (non-blocking, close on
// exec), never creating or truncating; a node that cannot be opened gives -errno.
// Against a writable temporary file, which an O_RDWR request would open for writing.

#include "libinput/device_open.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

using kilopix::libinput_source::openForReading;

struct OpenCase {
    const char* name;
    int flags;
    bool nonBlocking;
};

class OpenForReading : public testing::TestWithParam<OpenCase> {
protected:
    void SetUp() override
    {
        std::string name = testing::TempDir() + "kilopix-device-open-XXXXXX";
        const int fd = mkstemp(name.data());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "node", 4), 4);
        close(fd);
        path_ = name;
    }
    void TearDown() override { unlink(path_.c_str()); }
    std::string path_;
};

TEST_P(OpenForReading, NeverForWriting)
{
    const OpenCase& c = GetParam();
    const int fd = openForReading(path_.c_str(), c.flags);
    ASSERT_GE(fd, 0) << "errno " << -fd;
    const int status = fcntl(fd, F_GETFL);
    EXPECT_EQ(status & O_ACCMODE, O_RDONLY);
    EXPECT_EQ((status & O_NONBLOCK) != 0, c.nonBlocking);
    EXPECT_EQ((fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0, (c.flags & O_CLOEXEC) != 0);
    errno = 0;
    EXPECT_EQ(write(fd, "x", 1), -1);
    EXPECT_EQ(errno, EBADF);
    char buf[8] = {};
    EXPECT_EQ(read(fd, buf, sizeof buf), 4); // nothing truncated
    close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, OpenForReading,
    testing::Values(OpenCase{"AsLibinputAsks", O_RDWR | O_NONBLOCK | O_CLOEXEC, true},
                    OpenCase{"ReadWrite", O_RDWR, false}, OpenCase{"WriteOnly", O_WRONLY | O_CLOEXEC, false},
                    OpenCase{"ReadOnly", O_RDONLY | O_NONBLOCK, true},
                    OpenCase{"CreateAndTruncate", O_RDWR | O_CREAT | O_TRUNC | O_APPEND, false}),
    [](const testing::TestParamInfo<OpenCase>& i) { return std::string(i.param.name); });

TEST(OpenForReadingMissing, GivesTheError)
{
    EXPECT_EQ(openForReading("/nonexistent/kilopix/event99", O_RDWR | O_NONBLOCK), -ENOENT);
}

} // namespace
