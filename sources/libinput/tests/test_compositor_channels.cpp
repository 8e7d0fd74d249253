// The compositors' sockets as another process may make them: a server that never
// accepts, never answers or floods its events, and a socket, folder, link or
// listener of another user. Every channel returns, reads a bounded amount per
// wake-up and is used only when it is this user's.

#include "libinput_source/compositor_reading.h"
#include "libinput_source/hyprland_connection.h"
#include "libinput_source/hyprland_ipc.h"
#include "libinput_source/sway_connection.h"
#include "libinput_source/sway_ipc_frame.h"
#include "shared/unix_socket.h"

#include "fake_hyprland.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <pwd.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace li = kilopix::libinput_source;
namespace sway = kilopix::libinput_source::sway;
namespace hyprland = kilopix::libinput_source::hyprland;

li::SocketClock::time_point soon() { return li::SocketClock::now() + li::kRereadBudget; }
// Where a channel must answer: long enough that a loaded machine cannot make
// a case fail by its scheduling alone.
li::SocketClock::time_point generously() { return li::SocketClock::now() + std::chrono::seconds(5); }

class TempDir {
public:
    TempDir()
    {
        std::string dir = (std::filesystem::temp_directory_path() / "kilopix-channels-XXXXXX").string();
        path_ = ::mkdtemp(dir.data());
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

sockaddr_un addressOf(const std::string& path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    return addr;
}

// A socket bound at `path` (not yet listening), or -1.
int boundAt(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un addr = addressOf(path);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// The connections the kernel queued for `listener` and what each sent, taken
// without waiting once the client is done: what Kilopix asked.
std::vector<std::string> queuedConnections(int listener)
{
    std::vector<std::string> out;
    ::fcntl(listener, F_SETFL, O_NONBLOCK);
    for (;;) {
        const int c = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (c < 0)
            return out;
        std::string sent;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::recv(c, buffer, sizeof buffer, 0)) > 0)
            sent.append(buffer, static_cast<std::size_t>(n));
        out.push_back(sent);
        ::close(c);
    }
}

// The sway requests among `streams`: frames of types other than the subscription.
int swayQuestions(const std::vector<std::string>& streams)
{
    int questions = 0;
    for (const std::string& s : streams) {
        sway::FrameReader reader;
        reader.feed(s);
        while (auto m = reader.next())
            questions += m->type != sway::kSubscribe;
    }
    return questions;
}

// ---- A compositor that does not accept or does not answer ------------------

// The listener's backlog filled by clients that were never accepted: the next
// connect is refused at once (non-blocking) or waits for good (blocking).
class FullBacklog {
public:
    explicit FullBacklog(const std::string& path) : listener_(listenAt(path, 0))
    {
        const sockaddr_un addr = addressOf(path);
        for (int i = 0; i < 64; ++i) {
            const int c = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (::connect(c, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
                full_ = errno == EAGAIN;
                ::close(c);
                break;
            }
            clients_.push_back(c);
        }
    }
    ~FullBacklog()
    {
        for (int c : clients_)
            ::close(c);
        ::close(listener_);
    }
    bool full() const { return full_; }

private:
    int listener_;
    std::vector<int> clients_;
    bool full_ = false;
};

TEST(CompositorChannel, SwayThatDoesNotAcceptIsNoConnection)
{
    TempDir dir;
    const std::string path = dir.path() + "/sway-ipc.sock";
    FullBacklog server(path);
    ASSERT_TRUE(server.full());
    EXPECT_FALSE(sway::Connection::open(path, soon()));
}

TEST(CompositorChannel, HyprlandThatDoesNotAcceptIsNoReply)
{
    TempDir dir;
    const std::string path = dir.path() + "/.socket.sock";
    FullBacklog server(path);
    ASSERT_TRUE(server.full());
    EXPECT_FALSE(hyprland::request(path, hyprland::kMonitorsRequest, soon()));
}

TEST(CompositorChannel, SilentHyprlandIsAskedOnceARereading)
{
    TempDir dir;
    const std::string path = dir.path() + "/.socket.sock";
    const int listener = listenAt(path); // the kernel accepts; nothing answers
    ASSERT_GE(listener, 0);
    const li::HyprlandReading r = li::readHyprland(path);
    EXPECT_FALSE(r.accel);
    EXPECT_FALSE(r.layout);
    const auto asked = queuedConnections(listener);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], hyprland::kAccelProfileRequest);
    ::close(listener);
}

TEST(CompositorChannel, SilentSwayIsAskedOnceARereading)
{
    TempDir dir;
    const std::string path = dir.path() + "/sway-ipc.sock";
    const int listener = listenAt(path);
    ASSERT_GE(listener, 0);
    {
        const auto connection = sway::Connection::open(path, generously());
        ASSERT_TRUE(connection);
        const li::SwayReading r = li::readSway(*connection);
        EXPECT_FALSE(r.accel);
        EXPECT_FALSE(r.layout);
    }
    EXPECT_EQ(swayQuestions(queuedConnections(listener)), 1);
    ::close(listener);
}

// ---- sway's event connection -------------------------------------------------

// sway's socket with one Connection open on it; the server's end of the event connection.
class SwayEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = dir_.path() + "/sway-ipc.sock";
        listener_ = listenAt(path_);
        ASSERT_GE(listener_, 0);
        connection_ = sway::Connection::open(path_, generously());
        ASSERT_TRUE(connection_);
        requests_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        events_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        ASSERT_GE(events_, 0);
    }
    void TearDown() override
    {
        connection_.reset();
        for (int fd : {requests_, events_, listener_})
            if (fd >= 0)
                ::close(fd);
    }
    bool moreToRead() const
    {
        pollfd p{connection_->eventFd(), POLLIN, 0};
        return ::poll(&p, 1, 0) == 1;
    }

    TempDir dir_;
    std::string path_;
    int listener_ = -1;
    int requests_ = -1;
    int events_ = -1;
    std::unique_ptr<sway::Connection> connection_;
};

TEST_F(SwayEvents, AnEndlessStreamIsReadABoundedPieceAWakeUp)
{
    // The socket filled with small events until it takes no more.
    std::string chunk;
    while (chunk.size() < 65536)
        chunk += sway::encode(sway::kInputEvent, "{}");
    ::fcntl(events_, F_SETFL, O_NONBLOCK);
    std::size_t queued = 0;
    for (ssize_t n = 0; (n = ::send(events_, chunk.data(), chunk.size(), MSG_NOSIGNAL)) > 0;)
        queued += static_cast<std::size_t>(n);
    ASSERT_GT(queued, sway::kMaxEventBytesPerWake);

    EXPECT_EQ(connection_->readEvents(), sway::Connection::Wake::Changed);
    EXPECT_TRUE(moreToRead()); // left for the next wake-up, after the program's other work
    std::size_t wakes = 1;
    while (moreToRead() && wakes < queued) {
        EXPECT_NE(connection_->readEvents(), sway::Connection::Wake::Closed);
        ++wakes;
    }
    EXPECT_GE(wakes, queued / sway::kMaxEventBytesPerWake);
}

TEST_F(SwayEvents, ARefusedSubscriptionAsksForInputEventsAlone)
{
    const std::string refused = sway::encode(sway::kSubscribe, R"({"success": false})");
    ASSERT_EQ(::send(events_, refused.data(), refused.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(refused.size()));
    EXPECT_EQ(connection_->readEvents(), sway::Connection::Wake::Nothing);
    connection_.reset();
    std::string asked;
    char buffer[4096];
    for (ssize_t n = 0; (n = ::recv(events_, buffer, sizeof buffer, 0)) > 0;)
        asked.append(buffer, static_cast<std::size_t>(n));
    EXPECT_EQ(asked, sway::encode(sway::kSubscribe, sway::kSubscription)
                         + sway::encode(sway::kSubscribe, sway::kInputSubscription));
}

struct EventStreamCase {
    const char* name;
    std::string bytes;
    bool closeAfter;
    sway::Connection::Wake wake;
};

class SwayEventStream : public SwayEvents, public ::testing::WithParamInterface<EventStreamCase> {};

TEST_P(SwayEventStream, WakesAsTheStreamSays)
{
    const EventStreamCase& c = GetParam();
    ASSERT_EQ(::send(events_, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(c.bytes.size()));
    if (c.closeAfter)
        ::shutdown(events_, SHUT_WR);
    sway::Connection::Wake wake = connection_->readEvents();
    // A shutdown after bytes is seen on the read after them.
    if (c.closeAfter && !c.bytes.empty() && wake != sway::Connection::Wake::Closed)
        wake = connection_->readEvents();
    EXPECT_EQ(wake, c.wake);
}

using Wake = sway::Connection::Wake;
INSTANTIATE_TEST_SUITE_P(
    Streams, SwayEventStream,
    ::testing::Values(
        EventStreamCase{"NothingYet", "", false, Wake::Nothing},
        EventStreamCase{"InputEvent", sway::encode(sway::kInputEvent, R"({"change":"libinput_config"})"),
                        false, Wake::Changed},
        EventStreamCase{"OutputEvent", sway::encode(sway::kOutputEvent, "{}"), false, Wake::Changed},
        EventStreamCase{"HalfAnEvent", sway::encode(sway::kInputEvent, "{}").substr(0, 10), false,
                        Wake::Nothing},
        EventStreamCase{"SubscriptionTaken", sway::encode(sway::kSubscribe, R"({"success": true})"), false,
                        Wake::Nothing},
        EventStreamCase{"SubscriptionRefused", sway::encode(sway::kSubscribe, R"({"success": false})"), false,
                        Wake::Nothing},
        EventStreamCase{"SubscriptionRefusedTwice",
                        sway::encode(sway::kSubscribe, R"({"success": false})")
                            + sway::encode(sway::kSubscribe, R"({"success": false})"),
                        false, Wake::Closed},
        EventStreamCase{"BrokenFraming", "this is no i3-ipc frame", false, Wake::Closed},
        EventStreamCase{"Closed", "", true, Wake::Closed},
        EventStreamCase{"ClosedAfterAnEvent", sway::encode(sway::kInputEvent, "{}"), true, Wake::Closed}),
    [](const testing::TestParamInfo<EventStreamCase>& i) { return std::string(i.param.name); });

// ---- Whose socket ------------------------------------------------------------

uid_t otherUser()
{
    const passwd* nobody = ::getpwnam("nobody");
    return nobody ? nobody->pw_uid : 65534;
}

// Answers each connection with an empty list and closes it, until ended.
void answerAll(int listener)
{
    for (;;) {
        const int c = ::accept(listener, nullptr, nullptr);
        if (c < 0)
            return;
        char buffer[4096];
        (void)::recv(c, buffer, sizeof buffer, 0);
        (void)::send(c, "[]", 2, MSG_NOSIGNAL);
        ::close(c);
    }
}

// Hyprland's layout under a runtime folder: <runtime>/hypr/<signature>/.socket.sock,
// served by a thread of this process (or, for another user's listener, a child).
class OwnedLayout {
public:
    static constexpr const char* kSignature = "kilopix_channel_test";

    OwnedLayout()
    {
        folder_ = dir_.path() + "/hypr/" + kSignature;
        std::filesystem::create_directories(folder_);
        ::chmod((dir_.path() + "/hypr").c_str(), 0700);
        ::chmod(folder_.c_str(), 0700);
        socket_ = folder_ + "/.socket.sock";
    }
    ~OwnedLayout()
    {
        if (listener_ >= 0) {
            ::shutdown(listener_, SHUT_RDWR);
            server_.join();
            ::close(listener_);
        }
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
    }
    // A listener of this process at `path`.
    bool serveAt(const std::string& path)
    {
        listener_ = listenAt(path);
        if (listener_ < 0)
            return false;
        server_ = std::thread(answerAll, listener_);
        return true;
    }
    // A listener that runs as `uid`: bound by this (root) process, so the file is
    // this user's, but listening after it became the other user.
    bool serveAsUser(const std::string& path, uid_t uid)
    {
        const int fd = boundAt(path);
        if (fd < 0)
            return false;
        child_ = ::fork();
        if (child_ == 0) {
            if (::setresuid(uid, uid, uid) == 0 && ::listen(fd, 8) == 0)
                answerAll(fd);
            ::_exit(0);
        }
        ::close(fd);
        // Listening once connect succeeds.
        const sockaddr_un addr = addressOf(path);
        for (int i = 0; i < 1000; ++i) {
            const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const bool up = ::connect(probe, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
            ::close(probe);
            if (up)
                return true;
            ::usleep(1000);
        }
        return false;
    }
    const std::string& runtime() const { return dir_.path(); }
    const std::string& folder() const { return folder_; }
    const std::string& socket() const { return socket_; }
    std::string elsewhere() const { return dir_.path() + "/real.sock"; }

private:
    TempDir dir_;
    std::string folder_;
    std::string socket_;
    int listener_ = -1;
    std::thread server_;
    pid_t child_ = -1;
};

struct OwnerCase {
    const char* name;
    bool needsRoot;
    // Makes the socket at layout.socket() as the case has it; false on a failure.
    std::function<bool(OwnedLayout&)> make;
    bool pathAccepted;    // findHyprlandSocket and isOwnSocketPath take it
    bool channelAccepted; // a connection is made over it
};

class SocketOwner : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(SocketOwner, OnlyThisUsersSocketInAFolderOfItsOwnIsUsed)
{
    const OwnerCase& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a socket, folder or link to another user (chown)";
    OwnedLayout layout;
    ASSERT_TRUE(c.make(layout));

    EXPECT_EQ(li::isOwnSocketPath(layout.socket()), c.pathAccepted);
    EXPECT_EQ(li::findHyprlandSocket(layout.runtime(), OwnedLayout::kSignature).has_value(), c.pathAccepted);
    EXPECT_EQ(hyprland::request(layout.socket(), hyprland::kMonitorsRequest, generously()).has_value(),
              c.channelAccepted);
    EXPECT_EQ(sway::Connection::open(layout.socket(), generously()) != nullptr, c.channelAccepted);
}

INSTANTIATE_TEST_SUITE_P(
    Owners, SocketOwner,
    ::testing::Values(
        OwnerCase{"ThisUsersSocket", false, [](OwnedLayout& l) { return l.serveAt(l.socket()); }, true, true},
        OwnerCase{
            "FolderWritableByOthers", false,
            [](OwnedLayout& l) { return l.serveAt(l.socket()) && ::chmod(l.folder().c_str(), 0777) == 0; },
            false, false},
        OwnerCase{
            "FolderWritableByTheGroup", false,
            [](OwnedLayout& l) { return l.serveAt(l.socket()) && ::chmod(l.folder().c_str(), 0770) == 0; },
            false, false},
        OwnerCase{"ALinkToASocket", false,
                  [](OwnedLayout& l) {
                      return l.serveAt(l.elsewhere())
                             && ::symlink(l.elsewhere().c_str(), l.socket().c_str()) == 0;
                  },
                  false, false},
        OwnerCase{"AnotherUsersSocket", true,
                  [](OwnedLayout& l) {
                      return l.serveAt(l.socket())
                             && ::chown(l.socket().c_str(), otherUser(), otherUser()) == 0;
                  },
                  false, false},
        OwnerCase{"AnotherUsersFolder", true,
                  [](OwnedLayout& l) {
                      return l.serveAt(l.socket())
                             && ::chown(l.folder().c_str(), otherUser(), otherUser()) == 0;
                  },
                  false, false},
        OwnerCase{"ALinkOfAnotherUserOnTheWay", true,
                  [](OwnedLayout& l) {
                      // hypr/<signature> is another user's link to a folder of this user's.
                      const std::string real = l.runtime() + "/real";
                      std::error_code e;
                      std::filesystem::rename(l.folder(), real, e);
                      return !e && ::symlink(real.c_str(), l.folder().c_str()) == 0
                             && ::lchown(l.folder().c_str(), otherUser(), otherUser()) == 0
                             && l.serveAt(real + "/.socket.sock");
                  },
                  false, false},
        OwnerCase{"AnotherUsersListener", true,
                  [](OwnedLayout& l) { return l.serveAsUser(l.socket(), otherUser()); }, true, false}),
    [](const testing::TestParamInfo<OwnerCase>& i) { return std::string(i.param.name); });

} // namespace
