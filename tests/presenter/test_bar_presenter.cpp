// The bar's decisions against a recording view and a fake desktop: start-up from
// the settings file, each menu command with its marks, the keys, the timers, the
// saves and the notices.

#include "bar_fixture.h"

#include "kilopix/units.h"

#include <gtest/gtest.h>

#include <csignal>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ios>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using kilopix::BarKey;
using kilopix::MenuMark;
using kilopix::Notice;
using kilopix::Point;
using kilopix::test::BarFixture;
using kilopix::test::kRefreshMarks;
using kilopix::test::Lines;
using kilopix::test::settingsLines;
using Marks = std::vector<MenuMark>;
using Codes = std::vector<std::int32_t>;

class BarPresenter : public BarFixture {};

TEST_F(BarPresenter, FirstRunWritesDefaultsAndAppliesThem)
{
    desktop.cursor = {412, 300};
    start();
    EXPECT_EQ(saved(), settingsLines());
    EXPECT_EQ(bar->state().lastPos, (Point{412, 300}));
    EXPECT_EQ(bar->state().screenWidth, 1024);
    EXPECT_EQ(view.readout, "0");
    EXPECT_EQ(view.unitLabel, "cm");
    EXPECT_EQ(view.checkedUnits(), Codes{kilopix::Centimetres});
    EXPECT_EQ(view.checked(kRefreshMarks), Marks{MenuMark::Fastest});
    EXPECT_EQ(view.marks.at(MenuMark::Rounding), false);
    EXPECT_EQ(view.marks.at(MenuMark::AutoSave), false);
    EXPECT_EQ(view.position.left, 200);
    EXPECT_EQ(view.displayMs, 1);
    EXPECT_TRUE(view.displayRunning);
    EXPECT_EQ(view.samplingMs, 1); // no motion source: polled every millisecond
    EXPECT_TRUE(view.notices.empty());
}

struct UnitCase {
    const char* name;
    const char* unitLine;
    const char* distanceLine;
    std::int32_t target;
    double distance;
    const char* label;
    std::int32_t mark; // the unit whose item is checked
};

class UnitCommand : public BarFixture, public testing::WithParamInterface<UnitCase> {};

TEST_P(UnitCommand, ConvertsMarksAndLabels)
{
    // Screen 1024 wide, calibration 25: 32 pixels make a centimetre.
    const UnitCase& c = GetParam();
    startWith(settingsLines({{1, c.distanceLine}, {2, c.unitLine}, {4, "2"}}));
    bar->chooseUnit(c.target);
    EXPECT_EQ(bar->state().distance, c.distance);
    EXPECT_EQ(view.checkedUnits(), Codes{c.mark});
    EXPECT_EQ(view.unitLabel, c.label);
    // A unit command leaves the other submenus' marks alone.
    EXPECT_EQ(view.checked(kRefreshMarks), Marks{MenuMark::Sec2});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Units, UnitCommand,
    testing::Values(UnitCase{"CmToMDividesBy100", "1", "250", kilopix::Metres, 2.5, "m", kilopix::Metres},
                    UnitCase{"UnitInForceKeepsTheTotal", "1", "250", kilopix::Centimetres, 250.0, "cm", kilopix::Centimetres},
                    UnitCase{"PxToCmDividesByTheScale", "0", "2048", kilopix::Centimetres, 64.0, "cm", kilopix::Centimetres},
                    UnitCase{"CmToPxMultipliesByTheScale", "1", "64", kilopix::Pixels, 2048.0, "px", kilopix::Pixels},
                    UnitCase{"KmToMMultipliesBy1000", "3", "1", kilopix::Metres, 1000.0, "m", kilopix::Metres},
                    UnitCase{"MToKm", "2", "1", kilopix::Kilometres, 0.001, "km", kilopix::Kilometres},
                    UnitCase{"UnknownUnitKeepsTheTotal", "7", "5", kilopix::Kilometres, 5.0, "km", kilopix::Kilometres}),
    [](const testing::TestParamInfo<UnitCase>& row) { return std::string(row.param.name); });
// clang-format on

TEST_F(BarPresenter, PresetConvertsNothingButCountsInTheNextSwitch)
{
    desktop.screenWidth = 800;
    startWith(settingsLines({{1, "300"}, {2, "0"}}));
    bar->choosePreset(kilopix::kPreset14Inch);
    EXPECT_EQ(bar->state().distance, 300.0);
    EXPECT_EQ(bar->state().pixPerCm, 30.0f);
    bar->chooseUnit(kilopix::Centimetres);
    EXPECT_EQ(bar->state().distance, 10.0);
}

struct RefreshCase {
    const char* name;
    std::int32_t code;
    int intervalMs;
    MenuMark mark;
};

class RefreshCommand : public BarFixture, public testing::WithParamInterface<RefreshCase> {};

TEST_P(RefreshCommand, RetimesTheDisplayAndMarksOnlyItsItem)
{
    const RefreshCase& c = GetParam();
    startWith(settingsLines({{2, "2"}, {4, "1"}}));
    bar->chooseRefresh(c.code);
    EXPECT_EQ(bar->state().refreshCode, c.code);
    EXPECT_EQ(view.displayMs, c.intervalMs);
    EXPECT_EQ(view.checked(kRefreshMarks), Marks{c.mark});
    EXPECT_EQ(view.checkedUnits(), Codes{kilopix::Metres});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Refresh, RefreshCommand,
                         testing::Values(RefreshCase{"FastestIs1Ms", 0, 1, MenuMark::Fastest},
                                         RefreshCase{"OneSecond", 1, 1000, MenuMark::Sec1},
                                         RefreshCase{"TwoSeconds", 2, 2000, MenuMark::Sec2},
                                         RefreshCase{"FiveSecondsHasCode5", 5, 5000, MenuMark::Sec5}),
                         [](const testing::TestParamInfo<RefreshCase>& row) { return std::string(row.param.name); });
// clang-format on

TEST_F(BarPresenter, UnknownCodesFromTheFileAreHeldAndSetNoMark)
{
    startWith(settingsLines({{2, "7"}, {4, "3"}}));
    EXPECT_EQ(view.unitLabel, "Label2");
    EXPECT_TRUE(view.checkedUnits().empty());
    EXPECT_TRUE(view.checked(kRefreshMarks).empty());
    EXPECT_EQ(view.displayMs, 1);
    exit();
    EXPECT_EQ(saved().at(1), "7");
    EXPECT_EQ(saved().at(3), "3");
}

struct SwitchCase {
    const char* name;
    void (kilopix::BarPresenter::*toggle)();
    MenuMark mark;
    int line;
};

class Switch : public BarFixture, public testing::WithParamInterface<SwitchCase> {};

TEST_P(Switch, TogglesItsMarkAndIsSavedAtExit)
{
    const SwitchCase& c = GetParam();
    startWith(settingsLines());
    EXPECT_FALSE(view.marks.at(c.mark));
    (bar.get()->*c.toggle)();
    EXPECT_TRUE(view.marks.at(c.mark));
    (bar.get()->*c.toggle)();
    EXPECT_FALSE(view.marks.at(c.mark));
    (bar.get()->*c.toggle)();
    exit();
    EXPECT_EQ(saved().at(static_cast<std::size_t>(c.line - 1)), "1");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Switches, Switch,
                         testing::Values(SwitchCase{"Rounding", &kilopix::BarPresenter::toggleRounding, MenuMark::Rounding, 3},
                                         SwitchCase{"PeriodicSave", &kilopix::BarPresenter::toggleAutoSave, MenuMark::AutoSave, 9}),
                         [](const testing::TestParamInfo<SwitchCase>& row) { return std::string(row.param.name); });
// clang-format on

TEST_F(BarPresenter, MinimizeAsksOnceThenUnchecksSilently)
{
    startWith(settingsLines());
    view.marks[MenuMark::MinimizeNext] = true; // the click has toggled the item already
    bool checkedWhileOpen = true;
    desktop.whileBoxOpen = [&] { checkedWhileOpen = view.marks.at(MenuMark::MinimizeNext); };
    bar->toggleMinimizeNext();
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].first, "pozor");
    EXPECT_EQ(desktop.boxes[0].second, "Projeví se při příštím spuštění programu");
    EXPECT_FALSE(checkedWhileOpen);
    EXPECT_TRUE(bar->state().minimizeNext);
    EXPECT_TRUE(view.marks.at(MenuMark::MinimizeNext));
    bar->toggleMinimizeNext();
    EXPECT_EQ(desktop.boxes.size(), 1u);
    EXPECT_FALSE(bar->state().minimizeNext);
    EXPECT_FALSE(view.marks.at(MenuMark::MinimizeNext));
}

TEST_F(BarPresenter, MinimizeBoxEndedByQuittingLeavesTheNextRunNormal)
{
    startWith(settingsLines());
    desktop.boxConfirmed = false;
    bar->toggleMinimizeNext();
    EXPECT_FALSE(bar->state().minimizeNext);
    EXPECT_FALSE(view.marks.at(MenuMark::MinimizeNext));
    exit();
    EXPECT_EQ(saved().at(6), "0");
}

struct ArrowCase {
    const char* name;
    BarKey key;
    kilopix::WindowPos moved;
};

class ArrowKeys : public BarFixture, public testing::WithParamInterface<ArrowCase> {};

TEST_P(ArrowKeys, MoveInStepsOfThreeAndTheExitSavesWhereTheBarIs)
{
    const ArrowCase& c = GetParam();
    startWith(settingsLines({{5, "300"}, {6, "200"}, {9, "1"}}));
    ASSERT_EQ(view.position.left, 300);
    for (int i = 0; i < 5; ++i)
        bar->keyDown(c.key);
    EXPECT_EQ(view.position.left, c.moved.left);
    EXPECT_EQ(view.position.top, c.moved.top);
    // The periodic save keeps the position loaded at start-up.
    bar->maintenanceTick();
    EXPECT_EQ(saved().at(4), "300");
    EXPECT_EQ(saved().at(5), "200");
    exit();
    EXPECT_EQ(saved().at(4), std::to_string(c.moved.left));
    EXPECT_EQ(saved().at(5), std::to_string(c.moved.top));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, ArrowKeys,
                         testing::Values(ArrowCase{"LeftFiveTimes", BarKey::Left, {285, 200}},
                                         ArrowCase{"Right", BarKey::Right, {315, 200}},
                                         ArrowCase{"Up", BarKey::Up, {300, 185}},
                                         ArrowCase{"Down", BarKey::Down, {300, 215}},
                                         ArrowCase{"OtherKey", BarKey::Other, {300, 200}},
                                         ArrowCase{"SInANormalRun", BarKey::S, {300, 200}}),
                         [](const testing::TestParamInfo<ArrowCase>& row) { return std::string(row.param.name); });
// clang-format on

TEST_F(BarPresenter, SKeyTurnsTheNextMinimizeOffOnlyInAMinimizedRun)
{
    startWith(settingsLines());
    bar->toggleMinimizeNext();
    bar->keyDown(BarKey::S);
    EXPECT_TRUE(bar->state().minimizeNext); // a normal run ignores S

    startWith(settingsLines({{5, "300"}, {7, "1"}}));
    ASSERT_TRUE(view.minimizedRun);
    bar->keyDown(BarKey::Left);
    EXPECT_EQ(view.position.left, 300); // arrows do nothing there
    bar->keyDown(BarKey::S);
    EXPECT_FALSE(bar->state().minimizeNext);
    exit();
    EXPECT_EQ(saved().at(6), "0");
}

TEST_F(BarPresenter, MinimizedRunShowsTheReadoutInTheTitleOnly)
{
    desktop.cursor = {0, 0};
    startWith(settingsLines({{1, "1234.5"}, {2, "0"}, {3, "1"}, {7, "1"}}));
    EXPECT_TRUE(bar->state().minimizedRun);
    EXPECT_TRUE(bar->state().minimizeNext);
    EXPECT_TRUE(view.minimizedRun);
    const std::string loaded = view.readout;
    view.hidden = false; // the event loop shows the window; the display tick hides it again
    bar->displayTick();
    EXPECT_TRUE(view.hidden);
    EXPECT_EQ(view.title, "1234");
    bar->sampleAt({30, 40});
    clock.now += 1000;
    bar->displayTick();
    EXPECT_EQ(view.title, "1284");
    EXPECT_EQ(view.readout, loaded);
    exit();
    EXPECT_EQ(saved().at(6), "1");
}

TEST_F(BarPresenter, MaintenanceTickTakesTheScreenWidth)
{
    startWith(settingsLines({{2, "1"}}));
    desktop.screenWidth = 800;
    bar->maintenanceTick();
    EXPECT_EQ(bar->state().screenWidth, 800);
}

TEST_F(BarPresenter, MenuOpensWhereAFreshSampleFindsThePointer)
{
    desktop.cursor = {0, 0};
    startWith(settingsLines({{2, "0"}}));
    desktop.cursor = {300, 400};
    EXPECT_EQ(bar->menuPosition(), (Point{300, 400}));
    EXPECT_EQ(bar->state().distance, 500.0);
}

TEST_F(BarPresenter, ReadoutUsesTheLocalesSeparatorAndTheFileAFullStop)
{
    startWith(settingsLines({{1, "12.5"}, {2, "0"}}));
    bar->setDecimalSeparator(",");
    bar->displayTick();
    EXPECT_EQ(view.readout, "12,5");
    bar->setDecimalSeparator(""); // a locale that gives none
    bar->displayTick();
    EXPECT_EQ(view.readout, "12.5");
    bar->setDecimalSeparator(",");
    exit();
    EXPECT_EQ(saved().at(0), "12.500000");
}

// --- failures the user sees -----------------------------------------------------

TEST_F(BarPresenter, FailedSavesAreShownOncePerRunAndNeverAtExit)
{
    startWith(settingsLines({{1, "42"}, {9, "1"}}));
    std::filesystem::remove("pixtrack.ini");
    std::filesystem::create_directory("pixtrack.ini"); // the name is taken by a folder
    bar->maintenanceTick();
    bar->maintenanceTick();
    ASSERT_EQ(view.notices.size(), 1u);
    EXPECT_EQ(view.notices[0].first, Notice::SaveFailed);
    EXPECT_EQ(view.notices[0].second.rfind("Soubor pixtrack.ini se nepodařilo uložit (", 0), 0u);
    EXPECT_EQ(bar->state().distance, 42.0);
    exit();
    EXPECT_EQ(view.notices.size(), 1u);
}

TEST_F(BarPresenter, ExitSaveFailureShowsNoBox)
{
    startWith(settingsLines());
    std::filesystem::remove("pixtrack.ini");
    std::filesystem::create_directory("pixtrack.ini");
    exit();
    EXPECT_TRUE(view.notices.empty());
}

TEST_F(BarPresenter, UnreadableFileIsAReadNotice)
{
    std::filesystem::create_directory("pixtrack.ini");
    start();
    ASSERT_EQ(view.notices.size(), 1u);
    EXPECT_EQ(view.notices[0].first, Notice::ReadFailed);
    EXPECT_NE(view.notices[0].second.find("pixtrack.ini"), std::string::npos);
}

TEST_F(BarPresenter, FileThatCannotBeCreatedIsOneSaveNotice)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows keeps the working directory from being removed";
#endif
    std::filesystem::remove(dir.path()); // the working directory is gone
    start();
    ASSERT_EQ(view.notices.size(), 1u);
    EXPECT_EQ(view.notices[0].first, Notice::SaveFailed);
}

// No copy of the damaged file can be made (every name of it is taken): the save
// is refused, and the user is told once, not only on standard error.
TEST_F(BarPresenter, ARefusedSaveIsShownOnce)
{
    std::filesystem::create_directory("pixtrack.ini.damaged");
    for (int i = 1; i < 10; ++i)
        std::filesystem::create_directory("pixtrack.ini.damaged." + std::to_string(i));
    startWith(settingsLines({{2, "km"}}));
    bar->toggleAutoSave();
    bar->maintenanceTick();
    bar->maintenanceTick();
    ASSERT_EQ(view.notices.size(), 2u);
    EXPECT_EQ(view.notices[0].first, Notice::FileKeptAside);
    EXPECT_EQ(view.notices[1].first, Notice::SaveRefused);
    EXPECT_EQ(view.notices[1].second.rfind("Poškozený soubor pixtrack.ini se nepodařilo uschovat", 0), 0u);
    EXPECT_EQ(saved().at(1), "km"); // the damaged file stays
}

#ifndef _WIN32
// A hard-linked file is written in place; a file size limit makes that write fail
// part way, and the notice says the file may be half written.
TEST_F(BarPresenter, AFailedInPlaceWriteIsShownOnce)
{
    startWith(settingsLines({{1, "123456789.000000"}, {9, "1"}}));
    std::filesystem::create_hard_link("pixtrack.ini", "second-name.ini");
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bar->maintenanceTick();
    bar->maintenanceTick();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    ASSERT_EQ(view.notices.size(), 1u);
    EXPECT_EQ(view.notices[0].first, Notice::InPlaceWriteFailed);
    EXPECT_NE(view.notices[0].second.find("může být zapsaný jen zčásti"), std::string::npos);
}
#endif

TEST_F(BarPresenter, SamplingNoticesReachTheViewOncePerKind)
{
    const kilopix::NoticeReport wayland{Notice::PointerNotFollowed, "jen nad okny", "wayland\n"};
    sampling.report(wayland); // found before the window exists
    start();
    sampling.report(wayland);
    ASSERT_EQ(view.notices.size(), 1u);
    EXPECT_EQ(view.notices[0].first, Notice::PointerNotFollowed);
    EXPECT_EQ(view.notices[0].second, "jen nad okny");
}

TEST_F(BarPresenter, NoticeWithAnOfferShowsItsButtonOnceAndPressRunsIt)
{
    int pressed = 0;
    kilopix::NoticeReport off{Notice::GnomeExtensionOff, "vypnuté", "disabled\n", "Zapnout",
                              [&] { ++pressed; }};
    start();
    sampling.report(off);
    sampling.report(off);
    ASSERT_EQ(view.notices.size(), 1u);
    ASSERT_EQ(view.offers.size(), 1u);
    EXPECT_EQ(view.notices[0].first, Notice::GnomeExtensionOff);
    EXPECT_EQ(view.offers[0].first, "Zapnout");
    EXPECT_EQ(pressed, 0); // nothing is done until the button is pressed
    view.offers[0].second();
    EXPECT_EQ(pressed, 1);
}

} // namespace

// A desktop side that holds motion until it is asked to catch up, as the X11 one
// holds what the server recorded between two batches.
class HeldMotionSampling final : public kilopix::PointerSampling {
public:
    using PointerSampling::PointerSampling;
    std::vector<kilopix::Point> held;
    void catchUp() override { positionsPushed(std::exchange(held, {})); }
};

// The exit save comes after the motion held at that moment is sampled.
TEST(BarPresenterExit, TheSaveHasTheMotionNotYetSampled)
{
    kilopix::test::WorkingDir dir;
    kilopix::test::FakePlatform desktop;
    desktop.cursor = {0, 0};
    kilopix::test::FakeClock clock;
    HeldMotionSampling sampling{desktop, clock};
    kilopix::test::RecordingView view;
    {
        std::ofstream out("pixtrack.ini", std::ios::binary);
        for (const std::string& l : settingsLines({{2, "0"}}))
            out << l << "\r\n";
    }
    auto bar = std::make_unique<kilopix::BarPresenter>(view, sampling);
    bar->start();
    sampling.held = {{30, 40}, {60, 80}};
    bar->exitSave();
    std::ifstream in("pixtrack.ini", std::ios::binary);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "100.000000\r");
}
