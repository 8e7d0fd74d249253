#include "gnome_source/gnome_extension.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using kilopix::gnome::extensionNotice;
using kilopix::gnome::ExtensionState;
using kilopix::gnome::sessionSaysGnome;
using kilopix::gnome::stateFromShell;

struct DesktopCase {
    const char* name;
    const char* currentDesktop;
    bool gnome;
};

TEST(GnomeExtension, WhetherTheSessionSaysGnome)
{
    const DesktopCase cases[] = {
        {"GNOME alone", "GNOME", true},
        {"Ubuntu's", "ubuntu:GNOME", true},
        {"GNOME Classic", "GNOME-Classic:GNOME", true},
        {"in lower case", "gnome", true},
        {"empty entries around it", ":GNOME:", true},
        {"nothing set", "", false},
        {"KDE Plasma", "KDE", false},
        {"sway", "sway", false},
        {"a name that starts with GNOME", "GNOME-Flashback", false},
        {"a name that ends with GNOME", "XGNOME", false},
        {"GNOME inside a longer name", "notGNOMEreally:KDE", false},
        {"only empty entries", "::", false},
    };
    for (const DesktopCase& c : cases)
        EXPECT_EQ(sessionSaysGnome(c.currentDesktop), c.gnome) << c.name;
}

struct StateCase {
    const char* name;
    std::optional<double> shell;
    ExtensionState expected;
};

TEST(GnomeExtension, StateFromWhatTheShellSays)
{
    const StateCase cases[] = {
        {"no state: an unknown UUID", std::nullopt, ExtensionState::Missing},
        {"1 enabled (active)", 1.0, ExtensionState::Enabled},
        {"8 enabling (45 and later)", 8.0, ExtensionState::Enabled},
        {"2 disabled (inactive)", 2.0, ExtensionState::Disabled},
        {"6 initialized, never enabled", 6.0, ExtensionState::Disabled},
        {"7 disabling", 7.0, ExtensionState::Disabled},
        {"3 error", 3.0, ExtensionState::Failed},
        {"4 out of date: made for older shells", 4.0, ExtensionState::OutOfDate},
        {"5 downloading: not there yet", 5.0, ExtensionState::Missing},
        {"99 uninstalled", 99.0, ExtensionState::Missing},
        {"0 below every state", 0.0, ExtensionState::Missing},
        {"-1 negative", -1.0, ExtensionState::Missing},
    };
    for (const StateCase& c : cases)
        EXPECT_EQ(stateFromShell(c.shell), c.expected) << c.name;
}

struct NoticeCase {
    const char* name;
    ExtensionState state;
    const char* error;  // the shell's reason, as GetExtensionInfo gives it
    const char* inText; // a part the box must show
    const char* inLog;  // a part the line on standard error must carry
    bool offersToEnable;
};

TEST(GnomeExtension, WhatTheUserIsTold)
{
    const char* uuid = "kilopix@kilopix.github.io";
    const NoticeCase cases[] = {
        {"disabled: how to enable, and the offer", ExtensionState::Disabled, "",
         "gnome-extensions enable kilopix@kilopix.github.io nebo v aplikaci Rozšíření",
         "installed but disabled", true},
        {"disabled: the state is named", ExtensionState::Disabled, "", "nainstalované, ale vypnuté",
         "enable it with: gnome-extensions enable kilopix@kilopix.github.io", true},
        {"missing: where it is installed, seen after the next login", ExtensionState::Missing, "",
         "/usr/share/gnome-shell/extensions/kilopix@kilopix.github.io", "log out and in again", false},
        {"missing: the login is named", ExtensionState::Missing, "", "až po dalším přihlášení",
         "gnome-extensions enable", false},
        {"failed: the shell's reason goes to standard error", ExtensionState::Failed, "SyntaxError",
         "nemohl spustit", "could not run it (SyntaxError)", false},
        {"failed: the state is named", ExtensionState::Failed, "SyntaxError", "(stav ERROR)",
         " as ERROR: ", false},
        {"failed without a reason: the state, no empty brackets", ExtensionState::Failed, "",
         "Aktualizujte Kilopix", "as ERROR: it could not run it, so", false},
        {"out of date: the state is named", ExtensionState::OutOfDate, "", "(stav OUT OF DATE)",
         "as OUT OF DATE", false},
        {"out of date: the shell is newer, update Kilopix", ExtensionState::OutOfDate, "",
         "tento GNOME Shell je novější než tato verze Kilopix", "update Kilopix", false},
        {"out of date: what to do in the box", ExtensionState::OutOfDate, "",
         "Aktualizujte Kilopix na verzi pro tento GNOME Shell", "newer than this Kilopix", false},
    };
    for (const NoticeCase& c : cases) {
        const kilopix::NoticeReport n = extensionNotice(c.state, uuid, c.error);
        EXPECT_EQ(n.kind, kilopix::Notice::GnomeExtensionOff) << c.name;
        EXPECT_NE(n.text.find(c.inText), std::string::npos) << c.name << ": " << n.text;
        EXPECT_NE(n.log.find(c.inLog), std::string::npos) << c.name << ": " << n.log;
        EXPECT_EQ(n.log.back(), '\n') << c.name;
        EXPECT_EQ(n.log.find("()"), std::string::npos) << c.name << ": " << n.log;
        EXPECT_EQ(n.offer == "Zapnout", c.offersToEnable) << c.name;
        // The shell's own words stay out of the box.
        EXPECT_EQ(n.text.find("SyntaxError"), std::string::npos) << c.name;
        EXPECT_FALSE(n.accept) << c.name << ": the caller supplies what a press does";
    }
}

TEST(GnomeExtension, EnabledNeedsNoWord)
{
    const kilopix::NoticeReport n = extensionNotice(ExtensionState::Enabled, "kilopix@kilopix.github.io");
    EXPECT_TRUE(n.text.empty());
    EXPECT_TRUE(n.log.empty());
}

} // namespace
