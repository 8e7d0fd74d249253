// One request on a stand-in for Hyprland's request socket: the command arrives
// in one write, the reply is read until the connection closes, and a silent,
// oversized or absent server gives nothing. Also the whole reading: settings and
// monitors from the replies Hyprland gives.

#include "libinput_source/compositor_reading.h"
#include "libinput_source/hyprland_connection.h"
#include "libinput_source/hyprland_ipc.h"

#include "fake_hyprland.h"
#include "fixture_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace hyprland = kilopix::libinput_source::hyprland;
using kilopix::libinput_source::AccelProfile;
using kilopix::libinput_source::AccelSettings;
using kilopix::libinput_source::PointerDevice;

TEST(HyprlandConnection, SendsTheCommandAndReadsUntilClosed)
{
    const std::string big(300'000, 'x'); // more than one read
    FakeHyprland server([&](const std::string& command) { return command + big; }, 1);
    const auto reply = hyprland::request(server.path(), "j/monitors");
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, "j/monitors" + big);
}

TEST(HyprlandConnection, AReplyBeyondTheBoundIsNothing)
{
    FakeHyprland server([](const std::string&) { return std::string(hyprland::kMaxReplyBytes + 1, ' '); }, 1);
    EXPECT_FALSE(hyprland::request(server.path(), "j/monitors"));
}

TEST(HyprlandConnection, NoServerIsNothing)
{
    EXPECT_FALSE(hyprland::request("/tmp/kilopix-no-such-folder/.socket.sock", "j/monitors"));
    EXPECT_FALSE(hyprland::request("", "j/monitors"));
}

TEST(HyprlandConnection, ASilentServerIsNothingWithinTheTimeout)
{
    char dir[] = "/tmp/kilopix-hypr-XXXXXX";
    const std::string folder = ::mkdtemp(dir);
    const std::string path = folder + "/.socket.sock";
    const int listener = listenAt(path); // accepted by the kernel, never answered
    ASSERT_GE(listener, 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(hyprland::request(path, "j/monitors"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    ::close(listener);
    ::unlink(path.c_str());
    ::rmdir(folder.c_str());
}

// The requests are byte for byte those of the system's hyprctl (Hyprland's own
// client), where it is installed: it asks the same stand-in socket.
TEST(HyprlandConnection, AsksWhatHyprctlAsks)
{
    if (std::system("command -v hyprctl > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "hyprctl is not installed";
    const std::vector<std::pair<std::string, std::string_view>> asked{
        {"getoption input:accel_profile", hyprland::kAccelProfileRequest},
        {"getoption input:sensitivity", hyprland::kSensitivityRequest},
        {"getoption input:force_no_accel", hyprland::kForceNoAccelRequest},
        {"monitors", hyprland::kMonitorsRequest},
    };
    std::vector<std::string> got;
    {
        FakeHyprland server(
            [&](const std::string& command) {
                got.push_back(command);
                return std::string("{}");
            },
            static_cast<int>(asked.size()));
        // hyprctl finds the socket under $XDG_RUNTIME_DIR/hypr/<signature>/.
        char dir[] = "/tmp/kilopix-hyprctl-XXXXXX";
        const std::string runtime = ::mkdtemp(dir);
        ASSERT_EQ(::mkdir((runtime + "/hypr").c_str(), 0700), 0);
        const std::string signature = "0aa6745f705f2c4b0a5004eb019ef76e5bbdb426_1797561821_114289932";
        ASSERT_EQ(::symlink(server.dir().c_str(), (runtime + "/hypr/" + signature).c_str()), 0);
        for (const auto& [args, request] : asked) {
            const std::string command = "XDG_RUNTIME_DIR=" + runtime + " HYPRLAND_INSTANCE_SIGNATURE="
                                        + signature + " timeout 5 hyprctl -j " + args + " > /dev/null 2>&1";
            EXPECT_EQ(std::system(command.c_str()), 0) << args;
        }
        ::unlink((runtime + "/hypr/" + signature).c_str());
        ::rmdir((runtime + "/hypr").c_str());
        ::rmdir(runtime.c_str());
    }
    ASSERT_EQ(got.size(), asked.size());
    for (std::size_t i = 0; i < asked.size(); ++i)
        EXPECT_EQ(got[i], asked[i].second) << asked[i].first;
}

TEST(HyprlandReading, SettingsAndMonitorsFromTheReplies)
{
    std::setlocale(LC_ALL, "C");
    const std::map<std::string, std::string> replies{
        {std::string(hyprland::kAccelProfileRequest),
         R"({"option": "input:accel_profile", "str": "flat", "set": true })"},
        {std::string(hyprland::kSensitivityRequest),
         R"({"option": "input:sensitivity", "float": 0.400000, "set": true })"},
        {std::string(hyprland::kForceNoAccelRequest),
         R"({"option": "input:force_no_accel", "int": 0, "set": false })"},
        {std::string(hyprland::kMonitorsRequest), fixtureText("hyprland-monitors.json")},
    };
    FakeHyprland server(replying(replies), 4);
    const auto r = kilopix::libinput_source::readHyprland(server.path(), std::chrono::seconds(5));
    ASSERT_TRUE(r.accel);
    EXPECT_EQ(r.accel->forDevice(PointerDevice{1, 2, "Mouse", false, 0}),
              (AccelSettings{AccelProfile::Flat, 0.4}));
    ASSERT_TRUE(r.layout);
    ASSERT_EQ(r.layout->outputs().size(), 2u);
    EXPECT_EQ(r.layout->outputs()[0].width, 2560);
    EXPECT_EQ(r.layout->outputs()[1].height, 1920);
}

TEST(HyprlandReading, AServerThatKnowsNoOptionGivesNoSettings)
{
    FakeHyprland server([](const std::string&) { return std::string("no such option"); }, 4);
    const auto r = kilopix::libinput_source::readHyprland(server.path(), std::chrono::seconds(5));
    EXPECT_FALSE(r.accel);
    EXPECT_FALSE(r.layout);
}

TEST(HyprlandSocket, FindsOnlyASocketUnderAValidSignature)
{
    // The runtime folder holds hypr/<signature>/.socket.sock.
    char dir[] = "/tmp/kilopix-run-XXXXXX";
    const std::string runtime = ::mkdtemp(dir);
    const std::string sig = "kilopix_test_signature_1";
    ASSERT_EQ(::mkdir((runtime + "/hypr").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((runtime + "/hypr/" + sig).c_str(), 0700), 0);
    const std::string path = runtime + "/hypr/" + sig + "/.socket.sock";
    const int listener = listenAt(path);
    ASSERT_GE(listener, 0);
    EXPECT_EQ(kilopix::libinput_source::findHyprlandSocket(runtime, sig), path);
    EXPECT_FALSE(kilopix::libinput_source::findHyprlandSocket(runtime, "../hypr/" + sig));
    EXPECT_FALSE(kilopix::libinput_source::findHyprlandSocket(runtime, "kilopix_no_such_signature"));
    ::close(listener);
    ::unlink(path.c_str());
    ::rmdir((runtime + "/hypr/" + sig).c_str());
    ::rmdir((runtime + "/hypr").c_str());
    ::rmdir(runtime.c_str());
}

} // namespace
