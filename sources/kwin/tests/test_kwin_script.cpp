// The KWin script of one run: its plugin and file names, and its text with the
// one bus name it may report to.

#include "kwin_source/kwin_script.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

namespace cp = kilopix::compositor;

TEST(KwinScript, NamesOneRunByItsProcess)
{
    EXPECT_EQ(cp::kwinPluginName(4242), "kilopix-4242");
    EXPECT_EQ(cp::kwinScriptFileName(4242), "kilopix-kwin-4242.js");
    EXPECT_EQ(cp::kwinScriptFilePid("kilopix-kwin-4242.js"), 4242);
    for (const char* other :
         {"kilopix-kwin-.js", "kilopix-kwin-0.js", "kilopix-kwin-042.js", "kilopix-kwin-4x.js",
          "kilopix-kwin-42.js.tmp", "kilopix-kwin--1.js", "kilopix-4242", "kilopix-kwin-99999999999.js"})
        EXPECT_EQ(cp::kwinScriptFilePid(other), std::nullopt) << other;
}

TEST(KwinScript, CarriesTheBusNameAndNothingElse)
{
    const auto text = cp::kwinScriptText(":1.42");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("var owner = \":1.42\";"), std::string::npos);
    EXPECT_NE(text->find("\"/io/github/kilopix/Pointer\", \"io.github.kilopix.Pointer1\", \"Positions\""),
              std::string::npos);
    EXPECT_NE(text->find("workspace.cursorPosChanged.connect(moved)"), std::string::npos);
    EXPECT_EQ(text->find('@'), std::string::npos); // every placeholder filled
    EXPECT_FALSE(cp::kwinScriptText(":1.42\"; evil(); \""));
    EXPECT_FALSE(cp::kwinScriptText("org.kde.KWin"));
}

} // namespace
