// libinput and libudev as the reader loads them: every function of the table
// taken from the system's libraries, and a missing library or function named.

#include "libinput/libinput_library.h"
#include "libinput_source/libinput_reader.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace {

using kilopix::libinput_source::kLibinputSoname;
using kilopix::libinput_source::kLibudevSoname;
using kilopix::libinput_source::LibinputLibrary;
using kilopix::libinput_source::libinputLibrary;
using kilopix::libinput_source::LibinputReader;
using kilopix::libinput_source::loadLibinputLibrary;

// The names of the table's members that are still null.
std::vector<std::string> unset(const LibinputLibrary& f)
{
    std::vector<std::string> names;
#define KILOPIX_CHECK(name)                                                                                  \
    if (!f.name)                                                                                             \
        names.push_back(#name);
    KILOPIX_LIBUDEV_FUNCTIONS(KILOPIX_CHECK)
    KILOPIX_LIBINPUT_FUNCTIONS(KILOPIX_CHECK)
#undef KILOPIX_CHECK
    return names;
}

TEST(LibinputLibrary, TheSystemsLibrariesFillEveryFunction)
{
    std::string failure = "untouched";
    const LibinputLibrary* f = libinputLibrary(&failure);
    ASSERT_NE(f, nullptr) << failure;
    EXPECT_EQ(failure, "untouched");
    EXPECT_EQ(unset(*f), std::vector<std::string>{});
    EXPECT_EQ(LibinputReader::libraryFailure(), "");
    // Loaded once: the same table for every caller.
    EXPECT_EQ(libinputLibrary(), f);
}

TEST(LibinputLibrary, TheFunctionsAreTheLibrariesOwn)
{
    const LibinputLibrary* f = libinputLibrary();
    ASSERT_NE(f, nullptr);
    void* input = dlopen(kLibinputSoname, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    void* udev = dlopen(kLibudevSoname, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    ASSERT_NE(input, nullptr) << "the table's library is not loaded";
    ASSERT_NE(udev, nullptr) << "the table's library is not loaded";
    EXPECT_EQ(reinterpret_cast<void*>(f->libinput_udev_create_context),
              dlsym(input, "libinput_udev_create_context"));
    EXPECT_EQ(reinterpret_cast<void*>(f->libinput_log_set_handler), dlsym(input, "libinput_log_set_handler"));
    EXPECT_EQ(reinterpret_cast<void*>(f->udev_new), dlsym(udev, "udev_new"));
    dlclose(input);
    dlclose(udev);
}

TEST(LibinputLibrary, AContextIsMadeAndFreedThroughTheTable)
{
    const LibinputLibrary* f = libinputLibrary();
    ASSERT_NE(f, nullptr);
    udev* u = f->udev_new();
    ASSERT_NE(u, nullptr);
    // A context without a seat opens no device; the log handler, variadic, is taken.
    static const libinput_interface kNoDevices = {[](const char*, int, void*) { return -1; },
                                                  [](int, void*) {}};
    libinput* li = f->libinput_udev_create_context(&kNoDevices, nullptr, u);
    ASSERT_NE(li, nullptr);
    f->libinput_log_set_handler(li, [](libinput*, libinput_log_priority, const char*, va_list) {});
    EXPECT_GE(f->libinput_get_fd(li), 0);
    EXPECT_EQ(f->libinput_dispatch(li), 0);
    EXPECT_EQ(f->libinput_get_event(li), nullptr);
    EXPECT_EQ(f->libinput_unref(li), nullptr);
    EXPECT_EQ(f->udev_unref(u), nullptr);
}

TEST(LibinputLibrary, AMissingLibraryIsNamed)
{
    const auto load = loadLibinputLibrary("libkilopix-absent.so.0", kLibudevSoname);
    EXPECT_EQ(load.functions, nullptr);
    EXPECT_NE(load.failure.find("cannot open libkilopix-absent.so.0"), std::string::npos) << load.failure;

    const auto noUdev = loadLibinputLibrary(kLibinputSoname, "libkilopix-absent.so.1");
    EXPECT_EQ(noUdev.functions, nullptr);
    EXPECT_NE(noUdev.failure.find("cannot open libkilopix-absent.so.1"), std::string::npos) << noUdev.failure;
}

TEST(LibinputLibrary, ALibraryWithoutTheFunctionsIsRefusedByTheFirstMissingName)
{
    // libudev in libinput's place has none of libinput's functions.
    const auto load = loadLibinputLibrary(kLibudevSoname, kLibudevSoname);
    EXPECT_EQ(load.functions, nullptr);
    EXPECT_NE(load.failure.find("libudev.so.1 has no libinput_udev_create_context"), std::string::npos)
        << load.failure;
}

} // namespace
