#include "kilopix/settings_messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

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
    r.error = "not a regular file";
    const std::string unreadable = loadNoticeText(r);
    EXPECT_NE(unreadable.find("pixtrack.ini nelze přečíst (není to obyčejný soubor)"), std::string::npos);
    EXPECT_NE(unreadable.find("nepřepíše"), std::string::npos);

    r.health = FileHealth::Damaged;
    r.firstUnreadValue = 8;
    const std::string damaged = loadNoticeText(r);
    EXPECT_NE(damaged.find("8. řádek – kalibrace"), std::string::npos);
    EXPECT_NE(damaged.find("pixtrack.ini.damaged"), std::string::npos);
}

// The system's common reasons in Czech, any other as the system gave it.
TEST(SettingsMessages, ReasonsAreSaidInCzechWhereKnown)
{
#ifndef _WIN32
    EXPECT_NE(
        saveFailedText(std::string("cannot write: ") + std::strerror(ENOSPC)).find("(na disku není místo)"),
        std::string::npos);
#endif
    EXPECT_NE(saveFailedText("cannot replace the file: something rare")
                  .find("(cannot replace the file: something rare)"),
              std::string::npos);
}

TEST(SettingsMessages, TheKeptCopyIsNamed)
{
    EXPECT_NE(keptAsideText("some/folder/pixtrack.ini.damaged").find("jako pixtrack.ini.damaged a"),
              std::string::npos);
}

} // namespace
