#include "kilopix/settings_file.h"
#include "kilopix/settings_lines.h"

#include "recording_ops.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <limits>
#include <string>

using namespace kilopix;
using kilopix::test::TempDir;

namespace {

// A run that started minimized at 300,400, has since been moved, and chose a
// normal start for next time.
MeterState runningState()
{
    MeterState s;
    s.distance = 12.3456789;
    s.unitCode = 2;
    s.rounding = true;
    s.refreshCode = 5;
    s.startLeft = 300;
    s.startTop = 400;
    s.minimizedRun = true;
    s.minimizeNext = false;
    s.pixPerCm = 27.5f;
    s.autoSave = true;
    return s;
}

struct KindCase {
    const char* name;
    SettingsKind kind;
    const char* lines5to7;
};
class WriterKinds : public testing::TestWithParam<KindCase> {};

TEST_P(WriterKinds, DifferOnlyInPositionAndMode)
{
    const auto& c = GetParam();
    const std::string expected =
        std::string("12.345679\r\n2\r\n1\r\n5\r\n") + c.lines5to7 + "27.500000\r\n1\r\n";
    EXPECT_EQ(settingsText(c.kind, runningState(), {150, -3}), expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Kinds, WriterKinds, testing::Values(
    // Exit: the window's current edges and the choice for the next run.
    KindCase{"Exit", SettingsKind::Exit, "150\r\n-3\r\n0\r\n"},
    // Periodic and first run: the position as loaded and the mode of this run.
    KindCase{"Periodic", SettingsKind::Periodic, "300\r\n400\r\n1\r\n"},
    KindCase{"FirstRun", SettingsKind::FirstRun, "300\r\n400\r\n1\r\n"}),
    [](const testing::TestParamInfo<KindCase>& i) { return std::string(i.param.name); });
// clang-format on

TEST(SettingsText, InitialValuesAreTheFirstRunDefaults)
{
    EXPECT_EQ(settingsText(SettingsKind::FirstRun, MeterState{}),
              "0.000000\r\n1\r\n0\r\n0\r\n200\r\n200\r\n0\r\n25.000000\r\n0\r\n");
}

// The table's first-run column is what the writer makes of the initial state, and
// reading it back changes nothing in a fresh state.
TEST(SettingsLines, FirstRunColumnIsTheWrittenInitialState)
{
    std::string column;
    for (const SettingsLine& line : kSettingsLines)
        column += std::string(line.firstRun) + "\r\n";
    EXPECT_EQ(column, settingsText(SettingsKind::FirstRun, MeterState{}));

    MeterState s;
    kilopix::test::RecordingOps ops;
    ops.screenWidth = MeterState{}.screenWidth;
    EXPECT_EQ(applySettingsText(s, ops, ".", column), 0);
    EXPECT_EQ(settingsText(SettingsKind::FirstRun, s), column);
    EXPECT_EQ(s.distance, MeterState{}.distance);
    EXPECT_EQ(s.pixPerCm, MeterState{}.pixPerCm);
}

TEST(SettingsLines, AreNumberedInFileOrderAndNamed)
{
    for (std::size_t i = 0; i < kSettingsLines.size(); ++i) {
        EXPECT_EQ(kSettingsLines[i].number, static_cast<int>(i + 1));
        EXPECT_FALSE(kSettingsLines[i].name.empty()) << i + 1;
        EXPECT_NE(kSettingsLines[i].read, nullptr) << i + 1;
        EXPECT_NE(kSettingsLines[i].write, nullptr) << i + 1;
    }
}

struct FixedCase {
    const char* name;
    double distance;
    const char* line1;
};
class LineOne : public testing::TestWithParam<FixedCase> {};

TEST_P(LineOne, HasSixDecimals)
{
    MeterState s;
    s.distance = GetParam().distance;
    const std::string text = settingsText(SettingsKind::Periodic, s);
    EXPECT_EQ(text.substr(0, text.find("\r\n")), GetParam().line1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, LineOne, testing::Values(
    FixedCase{"ShortKilometresRoundToZero", 0.0000003, "0.000000"},
    FixedCase{"RoundedOnTheSixthDecimal", 12.3456789, "12.345679"},
    FixedCase{"Negative", -2.5, "-2.500000"},
    FixedCase{"Beyond64Bits", 36893488147419103232.0, "36893488147419103232.000000"}),
    [](const testing::TestParamInfo<FixedCase>& i) { return std::string(i.param.name); });
// clang-format on

// The clean-up of leftover temporary files relies on this bound.
TEST(SettingsText, TheLongestFileFitsTheBound)
{
    MeterState s;
    s.distance = -std::numeric_limits<double>::max();
    s.pixPerCm = -std::numeric_limits<float>::max();
    s.unitCode = s.refreshCode = std::numeric_limits<std::int32_t>::min();
    s.startLeft = s.startTop = std::numeric_limits<std::int32_t>::min();
    const std::string text =
        settingsText(SettingsKind::Exit, s,
                     {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()});
    EXPECT_GT(text.size(), 400u);
    EXPECT_LE(text.size(), kLongestSettingsText);
}

TEST(SettingsText, UnknownCodesAreWrittenBackUnchanged)
{
    MeterState s;
    s.unitCode = 7;
    s.refreshCode = 3;
    const std::string text = settingsText(SettingsKind::Exit, s, {200, 200});
    EXPECT_EQ(text, "0.000000\r\n7\r\n0\r\n3\r\n200\r\n200\r\n0\r\n25.000000\r\n0\r\n");
}

TEST(WriteSettings, WritesFullStopsUnderACzechLocale)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, kilopix::test::kCzechLocale), nullptr)
        << "cs_CZ.UTF-8 must be generated (locale-gen)";
    TempDir dir;
    const SaveResult r = writeSettings(SettingsKind::Exit, runningState(), {1, 2}, dir.file());
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(dir.read(), "12.345679\r\n2\r\n1\r\n5\r\n1\r\n2\r\n0\r\n27.500000\r\n1\r\n");
}

TEST(WriteSettings, ReplacesAnExistingFileWhole)
{
    TempDir dir;
    dir.write(std::string(500, 'x'));
    ASSERT_TRUE(writeSettings(SettingsKind::Exit, MeterState{}, {200, 200}, dir.file()).ok);
    EXPECT_EQ(dir.read(), settingsText(SettingsKind::Exit, MeterState{}, {200, 200}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1); // no temporary left
}

TEST(WriteSettings, ADirectoryInTheWayIsReportedAndLeftAlone)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file());
    const SaveResult r = writeSettings(SettingsKind::Exit, runningState(), {}, dir.file());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir.file()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(WriteSettings, AReadOnlyFileIsKept)
{
    if (!kilopix::test::readOnlyFilesBind())
        GTEST_SKIP() << "permissions do not bind root";
    TempDir dir;
    dir.write("5.000000\r\n");
    std::filesystem::permissions(dir.file(), std::filesystem::perms::owner_read);
    EXPECT_FALSE(writeSettings(SettingsKind::Exit, runningState(), {}, dir.file()).ok);
    EXPECT_EQ(dir.read(), "5.000000\r\n");
}

TEST(WriteSettings, AMissingDirectoryIsReported)
{
    TempDir dir;
    const SaveResult r =
        writeSettings(SettingsKind::Periodic, runningState(), {}, dir.path() / "gone" / "pixtrack.ini");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
}

TEST(WriteSettings, WhatIsWrittenReadsBackTheSame)
{
    TempDir dir;
    MeterState before = runningState();
    before.distance = 1234.5;
    ASSERT_TRUE(writeSettings(SettingsKind::Periodic, before, {}, dir.file()).ok);
    kilopix::test::RecordingOps ops;
    MeterState after;
    loadSettings(after, ops, ".", dir.file());
    EXPECT_EQ(after.distance, before.distance);
    EXPECT_EQ(after.unitCode, before.unitCode);
    EXPECT_EQ(after.rounding, before.rounding);
    EXPECT_EQ(after.refreshCode, before.refreshCode);
    EXPECT_EQ(after.startLeft, before.startLeft);
    EXPECT_EQ(after.startTop, before.startTop);
    EXPECT_EQ(after.minimizedRun, before.minimizedRun);
    EXPECT_EQ(after.pixPerCm, before.pixPerCm);
    EXPECT_EQ(after.autoSave, before.autoSave);
}

} // namespace
