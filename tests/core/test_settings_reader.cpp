#include "kilopix/settings_file.h"

#include "recording_ops.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace kilopix;
using kilopix::test::RecordingOps;
using kilopix::test::TempDir;
using Calls = std::vector<std::string>;

namespace {

const char* kDefaults = "0.000000\r\n1\r\n0\r\n0\r\n200\r\n200\r\n0\r\n25.000000\r\n0\r\n";

// The calls a start makes when no value can be read: every step runs with the
// initial values.
const Calls kInitialCalls = {"readout 0", "unit 1",       "width",     "rounding 0",
                             "refresh 0", "move 200,200", "autosave 0"};

TEST(LoadSettings, FirstRunCreatesTheDefaultsAndAppliesThem)
{
    TempDir dir;
    MeterState s;
    RecordingOps ops;
    const LoadResult r = loadSettings(s, ops, ",", dir.file());
    EXPECT_TRUE(r.createdDefaults);
    EXPECT_TRUE(r.fileRead);
    EXPECT_EQ(dir.read(), kDefaults);
    EXPECT_EQ(ops.calls, kInitialCalls);
    EXPECT_EQ(s.unitCode, 1);
    EXPECT_EQ(s.screenWidth, 1024);
    EXPECT_EQ(s.pixPerCm, 25.0f);
}

class TypicalFile : public testing::TestWithParam<const char*> {};

TEST_P(TypicalFile, AppliesEveryValueInOrder)
{
    TempDir dir;
    dir.write(kilopix::test::readFixture(GetParam()));
    MeterState s;
    RecordingOps ops;
    const LoadResult r = loadSettings(s, ops, ",", dir.file());
    EXPECT_FALSE(r.createdDefaults);
    EXPECT_EQ(ops.calls, (Calls{"readout 12,65625", "unit 2", "width", "rounding 1", "refresh 5",
                                "move 300,-40", "minimize", "autosave 1"}));
    EXPECT_EQ(s.distance, 12.65625);
    EXPECT_EQ(s.refreshCode, 5);
    EXPECT_EQ(s.startLeft, 300);
    EXPECT_EQ(s.startTop, -40);
    EXPECT_TRUE(s.minimizedRun);
    EXPECT_TRUE(s.minimizeNext);
    EXPECT_EQ(s.pixPerCm, 27.5f);
    EXPECT_TRUE(s.autoSave);
    EXPECT_EQ(dir.read(), kilopix::test::readFixture(GetParam())); // reading changes nothing
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(LineEnds, TypicalFile, testing::Values("typical_crlf.ini", "typical_lf.ini"),
                         [](const testing::TestParamInfo<const char*>& i) {
                             return std::string(i.param).find("crlf") != std::string::npos ? "CrLf" : "Lf";
                         });
// clang-format on

struct ReaderCase {
    const char* name;
    const char* contents;
    Calls calls;
    double distance;
    std::int32_t unitCode;
    std::int32_t refreshCode;
    float pixPerCm;
    bool autoSave;
};
class Reader : public testing::TestWithParam<ReaderCase> {};

TEST_P(Reader, KeepsUnreadableValuesAndGoesOn)
{
    const auto& c = GetParam();
    MeterState s;
    RecordingOps ops;
    applySettingsText(s, ops, ".", c.contents);
    EXPECT_EQ(ops.calls, c.calls);
    EXPECT_EQ(s.distance, c.distance);
    EXPECT_EQ(s.unitCode, c.unitCode);
    EXPECT_EQ(s.refreshCode, c.refreshCode);
    EXPECT_EQ(s.pixPerCm, c.pixPerCm);
    EXPECT_EQ(s.autoSave, c.autoSave);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Reader, testing::Values(
    ReaderCase{"EmptyFile", "", kInitialCalls, 0.0, 1, 0, 25.0f, false},
    ReaderCase{"LettersStopEveryLaterValue", "12.5\r\ncm\r\n1\r\n5\r\n300\r\n300\r\n1\r\n30\r\n1\r\n",
               {"readout 12.5", "unit 1", "width", "rounding 0", "refresh 0", "move 200,200", "autosave 0"},
               12.5, 1, 0, 25.0f, false},
    ReaderCase{"OnlyLineOne", "42.125000\r\n",
               {"readout 42.125", "unit 1", "width", "rounding 0", "refresh 0", "move 200,200", "autosave 0"},
               42.125, 1, 0, 25.0f, false},
    ReaderCase{"UnknownCodesAreHeldWithoutCommands", "99\r\n7\r\n0\r\n3\r\n10\r\n20\r\n0\r\n25\r\n0\r\n",
               {"readout 99", "width", "rounding 0", "move 10,20", "autosave 0"}, 99.0, 7, 3, 25.0f, false},
    ReaderCase{"FlagOnOnlyForExactlyOne", "1\r\n1\r\n2\r\n0\r\n0\r\n0\r\n-1\r\n25\r\n01\r\n",
               {"readout 1", "unit 1", "width", "rounding 0", "refresh 0", "move 0,0", "autosave 1"},
               1.0, 1, 0, 25.0f, true},
    ReaderCase{"CtrlZEndsTheFile", "3.25\r\n0\r\n1\r\n\x1a" "1\r\n10\r\n10\r\n1\r\n30\r\n1\r\n",
               {"readout 3.25", "unit 0", "width", "rounding 1", "refresh 0", "move 200,200", "autosave 0"},
               3.25, 0, 0, 25.0f, false},
    ReaderCase{"CarriageReturnsAnywhereAreDropped", "1\r\r.5\r\n2\r\n",
               {"readout 1.5", "unit 2", "width", "rounding 0", "refresh 0", "move 200,200", "autosave 0"},
               1.5, 2, 0, 25.0f, false},
    ReaderCase{"ExtraLinesIgnored", "1\n1\n0\n1\n5\n6\n0\n26\n1\nmore\n99\n",
               {"readout 1", "unit 1", "width", "rounding 0", "refresh 1", "move 5,6", "autosave 1"},
               1.0, 1, 1, 26.0f, true},
    ReaderCase{"ValuesNeedNotBeOnTheirOwnLines", "  5.5 3 0 2 1 2 0 24 1",
               {"readout 5.5", "unit 3", "width", "rounding 0", "refresh 2", "move 1,2", "autosave 1"},
               5.5, 3, 2, 24.0f, true},
    ReaderCase{"NumberStopsAtTheFirstForeignCharacter", "2.5km\r\n1\r\n",
               {"readout 2.5", "unit 1", "width", "rounding 0", "refresh 0", "move 200,200", "autosave 0"},
               2.5, 1, 0, 25.0f, false},
    ReaderCase{"ZeroCalibrationIsUnreadable", "0\n1\n0\n0\n0\n0\n0\n0.000000\n1\n",
               {"readout 0", "unit 1", "width", "rounding 0", "refresh 0", "move 0,0", "autosave 1"},
               0.0, 1, 0, 25.0f, true},
    ReaderCase{"NegativeCalibrationIsUnreadable", "0\n1\n0\n0\n0\n0\n0\n-30\n1\n",
               {"readout 0", "unit 1", "width", "rounding 0", "refresh 0", "move 0,0", "autosave 1"},
               0.0, 1, 0, 25.0f, true},
    ReaderCase{"NanCalibrationIsUnreadable", "0\n1\n0\n0\n0\n0\n0\nnan\n1\n",
               {"readout 0", "unit 1", "width", "rounding 0", "refresh 0", "move 0,0", "autosave 1"},
               0.0, 1, 0, 25.0f, true},
    // Six decimals would write it as 0.000000, which the next start refuses.
    ReaderCase{"CalibrationSavedAsZeroIsUnreadable", "0\n1\n0\n0\n0\n0\n0\n1e-45\n1\n",
               {"readout 0", "unit 1", "width", "rounding 0", "refresh 0", "move 0,0", "autosave 1"},
               0.0, 1, 0, 25.0f, true},
    ReaderCase{"CalibrationBeyondFloatIsUnreadable", "0\n1\n0\n0\n0\n0\n0\n1e39\n1\n",
               {"readout 0", "unit 1", "width", "rounding 0", "refresh 0", "move 0,0", "autosave 1"},
               0.0, 1, 0, 25.0f, true},
    ReaderCase{"InfiniteTotalIsUnreadable", "-INFINITY\n2\n",
               {"readout 0", "unit 2", "width", "rounding 0", "refresh 0", "move 200,200", "autosave 0"},
               0.0, 2, 0, 25.0f, false},
    ReaderCase{"NanTotalIsUnreadable", "nan(0x7ff)\n2\n",
               {"readout 0", "unit 2", "width", "rounding 0", "refresh 0", "move 200,200", "autosave 0"},
               0.0, 2, 0, 25.0f, false},
    ReaderCase{"TotalBeyondDoubleIsUnreadable", "1e400\n0\n",
               {"readout 0", "unit 0", "width", "rounding 0", "refresh 0", "move 200,200", "autosave 0"},
               0.0, 0, 0, 25.0f, false},
    ReaderCase{"IntegerBeyond32BitsIsUnreadable", "1\n1\n0\n0\n2147483648\n-2147483648\n",
               {"readout 1", "unit 1", "width", "rounding 0", "refresh 0", "move 200,-2147483648", "autosave 0"},
               1.0, 1, 0, 25.0f, false},
    ReaderCase{"HexadecimalNumbersAsTheCLibraryReadsThem", "0x1.8p1\n+2\n",
               {"readout 3", "unit 2", "width", "rounding 0", "refresh 0", "move 200,200", "autosave 0"},
               3.0, 2, 0, 25.0f, false}),
    [](const testing::TestParamInfo<ReaderCase>& i) { return std::string(i.param.name); });
// clang-format on

// Which value a damaged file fails at first: 0 when every value there is read.
struct DamageCase {
    const char* name;
    std::string contents;
    int firstUnread;
};
class FirstUnreadValue : public testing::TestWithParam<DamageCase> {};

TEST_P(FirstUnreadValue, IsTheFirstThatFailed)
{
    MeterState s;
    RecordingOps ops;
    EXPECT_EQ(applySettingsText(s, ops, ".", GetParam().contents), GetParam().firstUnread);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, FirstUnreadValue, testing::Values(
    DamageCase{"AllNine", kDefaults, 0},
    DamageCase{"UnknownCodesAndFlagsAreValues", "1\n7\n2\n3\n0\n0\n-1\n25\n9\n", 0},
    DamageCase{"ExtraLinesAreNoDamage", std::string(kDefaults) + "more\r\n", 0},
    DamageCase{"ByteOrderMarkIsNoDamage", "\xEF\xBB\xBF" + std::string(kDefaults), 0},
    // Missing values are no damage: nothing that was in the file is lost.
    DamageCase{"EmptyFile", "", 0},
    DamageCase{"BlankLinesOnly", "\r\n \r\n\t\r\n", 0},
    DamageCase{"OnlyLineOne", "42.125000\r\n", 0},
    DamageCase{"EightValues", "0\n1\n0\n0\n200\n200\n0\n25\n", 0},
    DamageCase{"CtrlZAtTheStart", "\x1a" + std::string(kDefaults), 0},
    DamageCase{"CtrlZAfterThreeValues", "3.25\r\n0\r\n1\r\n\x1a" "1\r\n10\r\n", 0},
    // A value that is there and cannot be read is.
    DamageCase{"NulAtTheStart", std::string("\0" "1\n", 3), 1},
    DamageCase{"ByteOrderMarkTwice", "\xEF\xBB\xBF\xEF\xBB\xBF" + std::string(kDefaults), 1},
    DamageCase{"LettersInLineTwoOfAShortFile", "5\nkm\n", 2},
    DamageCase{"LettersBeforeACtrlZ", "5\n1\nx\x1a", 3},
    DamageCase{"OutOfRangeValueThenTheRest", "0\n1\n0\n0\n2147483648\n200\n0\n25\n0\n", 5},
    DamageCase{"UnsavableCalibration", "0\n1\n0\n0\n200\n200\n0\n0.0000001\n0\n", 8}),
    [](const testing::TestParamInfo<DamageCase>& i) { return std::string(i.param.name); });
// clang-format on

TEST(LoadSettings, ReadsFullStopsUnderACzechLocale)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, kilopix::test::kCzechLocale), nullptr)
        << "cs_CZ.UTF-8 must be generated (locale-gen)";
    TempDir dir;
    dir.write(kilopix::test::readFixture("typical_crlf.ini"));
    MeterState s;
    RecordingOps ops;
    loadSettings(s, ops, ",", dir.file());
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(s.distance, 12.65625);
    EXPECT_EQ(s.pixPerCm, 27.5f);
}

TEST(LoadSettings, ADirectoryInTheWayIsNeitherReadNorReplaced)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file());
    MeterState s;
    RecordingOps ops;
    const LoadResult r = loadSettings(s, ops, ".", dir.file());
    EXPECT_FALSE(r.createdDefaults);
    EXPECT_FALSE(r.fileRead);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir.file()));
    EXPECT_EQ(ops.calls, kInitialCalls); // the run goes on with its initial values
}

TEST(LoadSettings, AnUnreadableFileIsNotOverwrittenWithDefaults)
{
    if (!kilopix::test::modeBitsBind())
        GTEST_SKIP() << "mode bits do not bind root, and Windows has none";
    TempDir dir;
    dir.write("77.000000\r\n0\r\n");
    std::filesystem::permissions(dir.file(), std::filesystem::perms::none);
    MeterState s;
    RecordingOps ops;
    const LoadResult r = loadSettings(s, ops, ".", dir.file());
    EXPECT_FALSE(r.createdDefaults);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(ops.calls, kInitialCalls);
    std::filesystem::permissions(dir.file(), std::filesystem::perms::owner_read);
    EXPECT_EQ(dir.read(), "77.000000\r\n0\r\n");
}

TEST(LoadSettings, AFailedFirstRunWriteIsReportedAndTheRunGoesOn)
{
    TempDir dir;
    MeterState s;
    RecordingOps ops;
    const LoadResult r = loadSettings(s, ops, ".", dir.path() / "missing" / "pixtrack.ini");
    EXPECT_FALSE(r.createdDefaults);
    EXPECT_FALSE(r.firstRunWrite.ok);
    EXPECT_FALSE(r.firstRunWrite.error.empty());
    EXPECT_EQ(ops.calls, kInitialCalls);
}

} // namespace
