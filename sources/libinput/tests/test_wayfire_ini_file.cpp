// wayfire.ini from the disk: the file wayfire would take, and only a file of
// the user's, within its bound, is read.

#include "libinput_source/compositor_reading.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace li = kilopix::libinput_source;
namespace fs = std::filesystem;
using kilopix::tests::Folder;

const std::string kIni = "[input]\nmouse_accel_profile = flat\nmouse_cursor_speed = 0.5\n";

struct FileCase {
    const char* name;
    std::function<std::string(Folder&, const std::string&)> make; // the path to read
    bool read;
};
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class WayfireFile : public Folder, public testing::WithParamInterface<FileCase> {
public:
    using Folder::write;
};

TEST_P(WayfireFile, IsReadOnlyWhenItIsTheUsers)
{
    const std::string path = GetParam().make(*this, (dir_ / "wayfire.ini").string());
    if (path.empty())
        GTEST_SKIP() << "needs root to give a file away";
    const auto s = li::readWayfireIni(path);
    ASSERT_EQ(s.has_value(), GetParam().read);
    if (s) {
        EXPECT_EQ(s->forDevice("M", false), (li::AccelSettings{li::AccelProfile::Flat, 0.5}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, WayfireFile,
    testing::Values(FileCase{"Regular",
                             [](Folder& f, const std::string&) {
                                 return static_cast<WayfireFile&>(f).write("wayfire.ini", kIni);
                             },
                             true},
                    FileCase{"ThroughASymlink",
                             [](Folder& f, const std::string& p) {
                                 const std::string real =
                                     static_cast<WayfireFile&>(f).write("dotfiles/wayfire.ini", kIni);
                                 fs::create_symlink(real, p);
                                 return p;
                             },
                             true},
                    FileCase{"Missing", [](Folder&, const std::string& p) { return p; }, false},
                    // Opened without blocking, and refused: no one writes to it.
                    FileCase{"AFifo",
                             [](Folder&, const std::string& p) {
                                 ::mkfifo(p.c_str(), 0600);
                                 return p;
                             },
                             false},
                    FileCase{"AFolder",
                             [](Folder&, const std::string& p) {
                                 fs::create_directory(p);
                                 return p;
                             },
                             false},
                    FileCase{"WritableByAnyone",
                             [](Folder& f, const std::string& p) {
                                 static_cast<WayfireFile&>(f).write("wayfire.ini", kIni);
                                 ::chmod(p.c_str(), 0666);
                                 return p;
                             },
                             false},
                    FileCase{"AnotherUsers",
                             [](Folder& f, const std::string& p) {
                                 if (::geteuid() != 0)
                                     return std::string();
                                 static_cast<WayfireFile&>(f).write("wayfire.ini", kIni);
                                 [[maybe_unused]] const int r = ::chown(p.c_str(), 65534, 65534);
                                 return p;
                             },
                             false},
                    FileCase{"AtTheBound",
                             [](Folder& f, const std::string&) {
                                 std::string text = kIni;
                                 text.resize(li::kMaxWayfireIniBytes, '\n');
                                 return static_cast<WayfireFile&>(f).write("wayfire.ini", text);
                             },
                             true},
                    FileCase{"PastTheBound",
                             [](Folder& f, const std::string&) {
                                 std::string text = kIni;
                                 text.resize(li::kMaxWayfireIniBytes + 1, '\n');
                                 return static_cast<WayfireFile&>(f).write("wayfire.ini", text);
                             },
                             false}),
    [](const testing::TestParamInfo<FileCase>& i) { return std::string(i.param.name); });

class WayfirePlace : public Folder {};

TEST_F(WayfirePlace, TheOwnFolderFirstThenTheConfigFolder)
{
    const std::string plain = write("cfg/wayfire.ini", kIni);
    EXPECT_EQ(li::findWayfireIni("", (dir_ / "cfg").string(), "")->path, plain);
    const std::string own = write("cfg/wayfire/wayfire.ini", kIni);
    EXPECT_EQ(li::findWayfireIni("", (dir_ / "cfg").string(), "")->path, own);
    // The file wayfire named alone counts, there or not.
    EXPECT_FALSE(li::findWayfireIni((dir_ / "none.ini").string(), (dir_ / "cfg").string(), ""));
}

TEST_F(WayfirePlace, AChangedFileHasAnotherStamp)
{
    const std::string p = write("wayfire.ini", kIni);
    const auto before = li::findWayfireIni(p, "", "");
    ASSERT_TRUE(before);
    write("wayfire.ini", kIni + "touchpad_cursor_speed = 0.1\n");
    EXPECT_NE(li::findWayfireIni(p, "", ""), before);
}

} // namespace
