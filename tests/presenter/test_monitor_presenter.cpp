// The calibration dialog's decisions against a recording view: the value shown in
// the locale's notation and read back, the refused values, and the coordinates the
// measurement pushes while the dialog is up; then the same against the bar's own
// presenter, whose sampling moves the coordinates and whose save keeps the value.

#include "bar_fixture.h"
#include "fake_meter.h"
#include "recording_monitor_view.h"

#include "presenter/calibration_text.h"
#include "presenter/monitor_presenter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using kilopix::MonitorPresenter;
using kilopix::Point;
using kilopix::test::FakeMeter;
using kilopix::test::RecordingMonitorView;

template <typename Case>
std::string rowName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

class MonitorDialog : public testing::Test {
protected:
    FakeMeter meter;
    RecordingMonitorView view;
    MonitorPresenter dialog{view, meter};
};

// --- the value shown ------------------------------------------------------------

struct ShownCase {
    const char* name;
    const char* separator;
    float pixPerCm;
    const char* shown;
};

class ValueShown : public MonitorDialog, public testing::WithParamInterface<ShownCase> {};

TEST_P(ValueShown, InTheLocalesNotationSelected)
{
    const ShownCase& c = GetParam();
    view.separator = c.separator;
    meter.measured.pixPerCm = c.pixPerCm;
    dialog.shown();
    EXPECT_EQ(view.value, c.shown);
    EXPECT_EQ(view.selections, 1);
    EXPECT_FALSE(view.refusalShown);
}

INSTANTIATE_TEST_SUITE_P(
    Shown, ValueShown,
    testing::Values(ShownCase{"Default25", ".", 25.0f, "25"}, ShownCase{"Preset15Inch", ".", 28.0f, "28"},
                    ShownCase{"FractionFullStop", ".", 27.5f, "27.5"},
                    ShownCase{"FractionComma", ",", 27.5f, "27,5"},
                    ShownCase{"FractionTwoByteSeparator", "\xd9\xab", 27.5f,
                              "27\xd9\xab"
                              "5"},
                    // A float shown through double keeps the float's binary value: 15 digits.
                    ShownCase{"FloatNotExactInBinary", ".", 26.4f, "26.3999996185303"}),
    rowName<ShownCase>);

// --- OK -------------------------------------------------------------------------

struct OkCase {
    const char* name;
    const char* separator;
    const char* text;
    std::optional<float> stored; // nothing: refused
};

class OkPressed : public MonitorDialog, public testing::WithParamInterface<OkCase> {};

TEST_P(OkPressed, CalibratesAndClosesOrShowsTheHint)
{
    const OkCase& c = GetParam();
    view.separator = c.separator;
    meter.measured.pixPerCm = 28.0f;
    meter.measured.distance = 12.5;
    dialog.shown();
    dialog.okPressed(c.text);
    EXPECT_EQ(meter.measured.pixPerCm, c.stored.value_or(28.0f));
    EXPECT_EQ(meter.measured.distance, 12.5); // the total is never rescaled
    EXPECT_EQ(view.accepted, c.stored.has_value());
    EXPECT_EQ(view.refusalShown, !c.stored);
    // A refused value is selected again, to be typed over.
    EXPECT_EQ(view.selections, c.stored ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Ok, OkPressed,
    testing::Values(OkCase{"WholeNumber", ".", "31", 31.0f},
                    OkCase{"LeadingBlankTrailingUnit", ".", " 26.4cm", 26.4f},
                    OkCase{"CommaStopsWhereFullStopIsTheSeparator", ".", "27,5", 27.0f},
                    OkCase{"FullStopWhereCommaIsTheSeparator", ",", "27.5", 27.5f},
                    OkCase{"CommaWhereCommaIsTheSeparator", ",", "27,5", 27.5f},
                    OkCase{"TwoByteSeparator", "\xd9\xab",
                           "27\xd9\xab"
                           "5",
                           27.5f},
                    OkCase{"TwoByteSeparatorAfterFullStop", "\xd9\xab",
                           "27.5\xd9\xab"
                           "25",
                           27.5f},
                    OkCase{"LargestFloat", ".", "3.4028234e38", std::numeric_limits<float>::max()},
                    OkCase{"ShownLargestFloatNarrowsBack", ",", "3,40282346638529e+38",
                           std::numeric_limits<float>::max()},
                    OkCase{"SmallestSavable", ".", "0.000001", 1e-6f},
                    OkCase{"LettersOnly", ".", "abc", std::nullopt}, OkCase{"Zero", ".", "0", std::nullopt},
                    OkCase{"Negative", ".", "-5", std::nullopt},
                    OkCase{"BeyondDoubleRange", ".", "1e400", std::nullopt},
                    OkCase{"BeyondFloatRange", ".", "3.5e38", std::nullopt},
                    OkCase{"NarrowsToFloatZero", ".", "1e-50", std::nullopt},
                    // Usable, but the file's six decimals would bring it back as zero.
                    OkCase{"BelowWhatTheFileKeeps", ".", "0.0000004", std::nullopt},
                    OkCase{"NanWord", ".", "nan", std::nullopt}),
    rowName<OkCase>);

TEST_F(MonitorDialog, OkWithAnEmptyFieldDoesNothing)
{
    dialog.shown();
    dialog.okPressed("");
    EXPECT_EQ(meter.calibrations, 0);
    EXPECT_FALSE(view.accepted);
    EXPECT_FALSE(view.refusalShown);
    EXPECT_EQ(view.selections, 1);
}

TEST_F(MonitorDialog, TheSeparatorIsAskedForAtOk)
{
    view.separator = ".";
    dialog.shown();
    view.separator = ","; // the locale changed while the dialog was open
    dialog.okPressed("27,5");
    EXPECT_EQ(meter.measured.pixPerCm, 27.5f);
}

TEST_F(MonitorDialog, TheHintGoesOnEditAndOnTheNextShowing)
{
    dialog.shown();
    dialog.okPressed("0");
    ASSERT_TRUE(view.refusalShown);
    dialog.valueEdited();
    EXPECT_FALSE(view.refusalShown);
    dialog.okPressed("x");
    ASSERT_TRUE(view.refusalShown);
    dialog.hidden();
    dialog.shown();
    EXPECT_FALSE(view.refusalShown);
    EXPECT_EQ(view.value, "25");
}

// --- the coordinates ------------------------------------------------------------

TEST_F(MonitorDialog, CoordinatesFollowTheSamplerOnlyWhileShown)
{
    meter.measured.lastPos = {412, 300};
    EXPECT_FALSE(dialog.followsPointer());
    dialog.shown();
    EXPECT_TRUE(dialog.followsPointer());
    EXPECT_EQ(view.coordinates, "x: 412 y: 300");
    meter.sample({-1280, 0}); // a screen left of the primary one
    EXPECT_EQ(view.coordinates, "x: -1280 y: 0");
    dialog.hidden();
    EXPECT_FALSE(dialog.followsPointer());
    EXPECT_EQ(meter.watcher, nullptr);
    meter.sample({7, 1079});
    EXPECT_EQ(view.coordinates, "x: -1280 y: 0");
    // What moved while it was hidden is there at once on the next showing.
    dialog.shown();
    EXPECT_EQ(view.coordinates, "x: 7 y: 1079");
}

TEST_F(MonitorDialog, AnUnchangedPositionIsNotShownAgain)
{
    dialog.shown();
    meter.sample({5, 5});
    meter.sample({5, 5});
    dialog.shown(); // shown again while up: the same position stays as it is
    meter.sample({6, 5});
    EXPECT_EQ(view.coordinateTexts, (std::vector<std::string>{"x: 0 y: 0", "x: 5 y: 5", "x: 6 y: 5"}));
}

TEST_F(MonitorDialog, ADialogDestroyedWhileShownStopsWatching)
{
    {
        RecordingMonitorView other;
        MonitorPresenter shortLived(other, meter);
        shortLived.shown();
        ASSERT_NE(meter.watcher, nullptr);
    }
    EXPECT_EQ(meter.watcher, nullptr);
}

TEST_F(MonitorDialog, StoppingOneWatcherLeavesAnotherBe)
{
    RecordingMonitorView otherView;
    MonitorPresenter other(otherView, meter);
    dialog.shown();
    other.shown(); // the later one watches now
    dialog.hidden();
    meter.sample({9, 9});
    EXPECT_EQ(otherView.coordinates, "x: 9 y: 9");
}

TEST(CoordinatesText, ExtremesOfBothAxes)
{
    EXPECT_EQ(kilopix::coordinatesText({std::numeric_limits<std::int32_t>::min(), 0}), "x: -2147483648 y: 0");
    EXPECT_EQ(kilopix::coordinatesText({0, std::numeric_limits<std::int32_t>::max()}), "x: 0 y: 2147483647");
}

// --- against the bar's presenter ------------------------------------------------

class MonitorOnBar : public kilopix::test::BarFixture {
protected:
    RecordingMonitorView monitorView;
};

TEST_F(MonitorOnBar, TheBarsSamplingMovesTheCoordinates)
{
    desktop.cursor = {10, 10};
    start();
    MonitorPresenter dialog(monitorView, *bar);
    dialog.shown();
    EXPECT_EQ(monitorView.coordinates, "x: 10 y: 10");
    desktop.cursor = {412, 300};
    bar->sampleTick();
    EXPECT_EQ(monitorView.coordinates, "x: 412 y: 300");
    desktop.cursor = {0, 767};
    (void)bar->menuPosition(); // a right click samples too
    EXPECT_EQ(monitorView.coordinates, "x: 0 y: 767");
    dialog.hidden();
    desktop.cursor = {1, 2};
    bar->sampleTick();
    EXPECT_EQ(monitorView.coordinates, "x: 0 y: 767");
}

TEST_F(MonitorOnBar, AnAcceptedValueIsSavedAndARefusedOneIsNot)
{
    start();
    {
        MonitorPresenter dialog(monitorView, *bar);
        dialog.shown();
        dialog.okPressed("0.0000004");
        EXPECT_TRUE(monitorView.refusalShown);
        EXPECT_EQ(bar->state().pixPerCm, 25.0f);
        dialog.okPressed("27.5");
        EXPECT_TRUE(monitorView.accepted);
    }
    exit();
    EXPECT_EQ(saved().at(7), "27.500000");
}

} // namespace
