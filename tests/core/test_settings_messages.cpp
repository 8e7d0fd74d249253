#include "kilopix/settings_messages.h"

#include <gtest/gtest.h>

using namespace kilopix;

namespace {

// What a start found decides whether the user is told anything, and the notice
// names the file and the value that failed.
TEST(SettingsMessages, AStartTellsOnlyOfAnUnreadableOrDamagedFile)
{
    LoadResult r;
    r.health = FileHealth::Complete;
    EXPECT_EQ(loadNoticeText(r), "");
    r.health = FileHealth::Missing;
    EXPECT_EQ(loadNoticeText(r), "");

    r.health = FileHealth::Unreadable;
    r.error = "cannot open: Permission denied";
    const std::string unreadable = loadNoticeText(r);
    EXPECT_NE(unreadable.find("pixtrack.ini nelze přečíst (cannot open: Permission denied)"), std::string::npos);
    EXPECT_NE(unreadable.find("nepřepíše"), std::string::npos);

    r.health = FileHealth::Damaged;
    r.firstUnreadValue = 8;
    const std::string damaged = loadNoticeText(r);
    EXPECT_NE(damaged.find("8. řádek – kalibrace"), std::string::npos);
    EXPECT_NE(damaged.find("pixtrack.ini.damaged"), std::string::npos);
}

TEST(SettingsMessages, TheKeptCopyIsNamed)
{
    EXPECT_NE(keptAsideText("some/folder/pixtrack.ini.damaged").find("jako pixtrack.ini.damaged a"), std::string::npos);
}

} // namespace
