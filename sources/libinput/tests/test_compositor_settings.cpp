// Each compositor's reader behind the one face the sampling sees: what a reading
// gives, when it is read again, what is logged, and how the screens are placed.

#include "libinput_source/compositor_settings.h"
#include "libinput_source/hyprland_ipc.h"

#include "fake_hyprland.h"
#include "fixture_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace li = kilopix::libinput_source;
namespace fs = std::filesystem;
using li::AccelProfile;
using li::AccelSettings;
using li::Compositor;
using li::PlacementRules;

const li::PointerDevice kMouse{0x1234, 0x5678, "Kilopix Test Mouse", false, 0};

// A session's variables, a log and a folder of its own.
class CompositorSession : public kilopix::tests::Folder {
protected:
    void SetUp() override
    {
        std::setlocale(LC_ALL, "C");
        Folder::SetUp();
    }

    std::unique_ptr<li::CompositorSettings> make(Compositor compositor)
    {
        return li::makeCompositorSettings(
            compositor,
            [this](const char* name) {
                const auto it = vars_.find(name);
                return it == vars_.end() ? std::string_view() : std::string_view(it->second);
            },
            [this](std::string_view line) { log_.emplace_back(line); });
    }
    std::map<std::string, std::string> vars_;
    std::vector<std::string> log_;
};

TEST_F(CompositorSession, ACompositorWhoseSettingsAreNotReadSaysNothing)
{
    for (Compositor c : {Compositor::Other, Compositor::KWin, Compositor::GnomeShell}) {
        const auto s = make(c);
        const li::CompositorReading r = s->read();
        EXPECT_FALSE(r.accel);
        EXPECT_FALSE(r.layout);
        EXPECT_FALSE(s->readWhileMoving());
        EXPECT_FALSE(s->unanswered());
        EXPECT_FALSE(s->readOnScreenChange());
        EXPECT_EQ(s->changesFd(), -1);
        EXPECT_EQ(s->screenRules(), PlacementRules::Wlroots015);
    }
    EXPECT_TRUE(log_.empty());
}

TEST_F(CompositorSession, LabwcsRcIsReadAgainOnlyWhenItChanged)
{
    vars_["XDG_CONFIG_HOME"] = dir_.string();
    const std::string rc = write("labwc/rc.xml", fixtureText("labwc-rc.xml"));
    const auto s = make(Compositor::Labwc);
    EXPECT_TRUE(s->readWhileMoving());
    EXPECT_FALSE(s->unanswered());

    const li::CompositorReading first = s->read();
    ASSERT_TRUE(first.accel);
    EXPECT_EQ(first.accel->forDevice(kMouse).profile, AccelProfile::Flat);
    EXPECT_FALSE(first.layout); // the screens are Qt's
    EXPECT_FALSE(s->read().accel);

    write("labwc/rc.xml", "<labwc_config><libinput><device category=\"default\">"
                          "<accelProfile>adaptive</accelProfile></device></libinput></labwc_config>");
    const li::CompositorReading changed = s->read();
    ASSERT_TRUE(changed.accel);
    EXPECT_EQ(changed.accel->forDevice(kMouse).profile, AccelProfile::Adaptive);

    fs::remove(rc);
    const li::CompositorReading gone = s->read();
    ASSERT_TRUE(gone.accel);
    EXPECT_EQ(gone.accel->forDevice(kMouse), AccelSettings{}); // libinput's defaults again
    EXPECT_TRUE(log_.empty());
}

TEST_F(CompositorSession, LabwcsScreensArePlacedByTheVersionItNames)
{
    const auto s = make(Compositor::Labwc);
    EXPECT_EQ(s->screenRules(), PlacementRules::Wlroots015);
    vars_["LABWC_VER"] = "0.8.3";
    EXPECT_EQ(s->screenRules(), PlacementRules::Wlroots018);
    vars_["LABWC_VER"] = "0.9.3";
    EXPECT_EQ(s->screenRules(), PlacementRules::Labwc093);
}

TEST_F(CompositorSession, WayfiresIniAndItsFarEdges)
{
    vars_["WAYFIRE_CONFIG_FILE"] =
        write("w.ini", "[input]\nmouse_accel_profile = flat\nmouse_cursor_speed = 0.5\n");
    const auto s = make(Compositor::Wayfire);
    EXPECT_TRUE(s->readWhileMoving());
    EXPECT_EQ(s->screenRules(), PlacementRules::Wlroots018);
    const li::CompositorReading r = s->read();
    ASSERT_TRUE(r.accel);
    EXPECT_EQ(r.accel->forDevice(kMouse), (AccelSettings{AccelProfile::Flat, 0.5}));
    EXPECT_FALSE(s->read().accel);
}

TEST_F(CompositorSession, SwayWithoutItsSocketIsTriedAgainAndSaidOnce)
{
    vars_["SWAYSOCK"] = (dir_ / "sway-ipc.sock").string();
    const auto s = make(Compositor::Sway);
    EXPECT_FALSE(s->readWhileMoving()); // nothing is known to be missing yet
    for (int i = 0; i < 2; ++i) {
        const li::CompositorReading r = s->read();
        EXPECT_FALSE(r.accel);
        EXPECT_FALSE(r.layout);
    }
    EXPECT_TRUE(s->unanswered());
    EXPECT_TRUE(s->readWhileMoving());
    EXPECT_EQ(s->changesFd(), -1);
    EXPECT_EQ(s->readChanges(), li::CompositorSettings::Changes::Nothing);
    EXPECT_EQ(log_, std::vector<std::string>{
                        "sway's IPC socket is not this user's or did not accept; tried again"});
}

TEST_F(CompositorSession, HyprlandWithoutItsSocketSaysSoOnceAndIsNotAskedAgain)
{
    vars_["XDG_RUNTIME_DIR"] = dir_.string();
    vars_["HYPRLAND_INSTANCE_SIGNATURE"] = "kilopix_test";
    const auto s = make(Compositor::Hyprland);
    EXPECT_FALSE(s->read().accel);
    EXPECT_FALSE(s->read().accel);
    EXPECT_FALSE(s->readWhileMoving());
    EXPECT_FALSE(s->readOnScreenChange());
    EXPECT_FALSE(s->unanswered());
    EXPECT_EQ(log_,
              std::vector<std::string>{
                  "no Hyprland request socket of this user for this session; libinput's defaults apply"});
}

// Hyprland's request socket where Hyprland puts it: $XDG_RUNTIME_DIR/hypr/<signature>/.
class HyprlandSession : public CompositorSession {
protected:
    // A loaded machine may keep the stand-in from answering within one reading's
    // budget: the reading is asked again, as the sampling does.
    static li::CompositorReading wholeReading(li::CompositorSettings& s)
    {
        li::CompositorReading r = s.read();
        for (int i = 0; i < 100 && s.unanswered(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            r = s.read();
        }
        EXPECT_FALSE(s.unanswered());
        return r;
    }
    void serve(const FakeHyprland& server)
    {
        fs::create_directories(dir_ / "hypr");
        fs::create_directory_symlink(server.dir(), dir_ / "hypr" / "kilopix_test");
        vars_["XDG_RUNTIME_DIR"] = dir_.string();
        vars_["HYPRLAND_INSTANCE_SIGNATURE"] = "kilopix_test";
    }
};

TEST_F(HyprlandSession, TheSameMonitorsAgainAreNoNewLayout)
{
    namespace hyprland = li::hyprland;
    const std::map<std::string, std::string> replies{
        {std::string(hyprland::kAccelProfileRequest), R"({"option": "input:accel_profile", "str": "flat"})"},
        {std::string(hyprland::kSensitivityRequest), R"({"option": "input:sensitivity", "float": 0.25})"},
        {std::string(hyprland::kForceNoAccelRequest), R"({"option": "input:force_no_accel", "int": 0})"},
        {std::string(hyprland::kMonitorsRequest), fixtureText("hyprland-monitors.json")},
    };
    FakeHyprland server(replying(replies), 1000);
    serve(server);
    const auto s = make(Compositor::Hyprland);
    const li::CompositorReading first = wholeReading(*s);
    ASSERT_TRUE(first.accel);
    EXPECT_EQ(first.accel->forDevice(kMouse), (AccelSettings{AccelProfile::Flat, 0.25}));
    ASSERT_TRUE(first.layout);
    EXPECT_EQ(first.layout->outputs().size(), 2u);
    EXPECT_EQ(first.layout->rules(), PlacementRules::Wlroots018);
    EXPECT_TRUE(s->readWhileMoving());
    EXPECT_TRUE(s->readOnScreenChange());

    const li::CompositorReading again = wholeReading(*s);
    EXPECT_TRUE(again.accel);
    EXPECT_FALSE(again.layout);
}

} // namespace
