#pragma once
// A fresh directory per test, removed afterwards.

#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace kilopix::test {

// A locale whose decimal separator is a comma, by the name this system knows it.
#ifdef _WIN32
inline constexpr const char* kCzechLocale = "Czech";
#else
inline constexpr const char* kCzechLocale = "cs_CZ.UTF-8";
#endif

// Whether mode bits that deny reading a file or writing into a directory stop this
// process: they do not stop root, and Windows has no such bits at all.
inline bool modeBitsBind()
{
#ifdef _WIN32
    return false;
#else
    return ::geteuid() != 0;
#endif
}

// Whether a file without write permission is refused to this process; on Windows
// that is the read-only attribute, which binds every user.
inline bool readOnlyFilesBind()
{
#ifdef _WIN32
    return true;
#else
    return ::geteuid() != 0;
#endif
}

class TempDir {
public:
    TempDir()
    {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path()
                / ("kilopix-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(std::string_view name = "pixtrack.ini") const { return path_ / name; }

    void write(std::string_view bytes, std::string_view name = "pixtrack.ini") const
    {
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    std::string read(std::string_view name = "pixtrack.ini") const
    {
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path path_;
};

// The names of the entries of `dir`, to see what a step left behind.
inline std::set<std::string> names(const std::filesystem::path& dir)
{
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out.insert(e.path().filename().string());
    return out;
}

inline std::string readFixture(std::string_view name)
{
    std::ifstream in(std::filesystem::path(KILOPIX_FIXTURES) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace kilopix::test
