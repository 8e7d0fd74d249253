#pragma once
// A presenter on a recording view and a fake desktop, in a working directory of
// its own that holds the settings file.

#include "fake_platform.h"
#include "recording_view.h"

#include "presenter/bar_presenter.h"
#include "kilopix/settings_lines.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <ios>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace kilopix::test {

class WorkingDir {
public:
    WorkingDir() : previous_(std::filesystem::current_path())
    {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path()
                / ("kilopix-bar-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
    }
    ~WorkingDir()
    {
        std::filesystem::current_path(previous_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    WorkingDir(const WorkingDir&) = delete;
    WorkingDir& operator=(const WorkingDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

using Lines = std::vector<std::string>;

// Lines of a file in the default state, with the given lines (1-based) replaced.
inline Lines settingsLines(std::initializer_list<std::pair<int, std::string>> changes = {})
{
    Lines lines;
    for (const SettingsLine& l : kSettingsLines)
        lines.emplace_back(l.firstRun);
    for (const auto& [line, value] : changes)
        lines.at(static_cast<std::size_t>(line - 1)) = value;
    return lines;
}

class BarFixture : public testing::Test {
protected:
    WorkingDir dir;
    FakePlatform desktop;
    FakeClock clock;
    PointerSampling sampling{desktop, clock};
    RecordingView view;
    std::unique_ptr<BarPresenter> bar;

    // Writes the file (each line ended by CR LF) and starts the presenter on it.
    BarPresenter& startWith(const Lines& lines)
    {
        std::ofstream out("pixtrack.ini", std::ios::binary);
        for (const std::string& l : lines)
            out << l << "\r\n";
        out.close();
        return start();
    }
    BarPresenter& start()
    {
        bar = std::make_unique<BarPresenter>(view, sampling);
        bar->start();
        return *bar;
    }
    // Ends the run as the window's destruction does: the exit save.
    void exit()
    {
        bar->exitSave();
        bar.reset();
    }

    static Lines saved()
    {
        std::ifstream in("pixtrack.ini", std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        Lines out;
        std::string text = all.str();
        for (std::size_t at = 0; (at = text.find("\r\n")) != std::string::npos;) {
            out.push_back(text.substr(0, at));
            text.erase(0, at + 2);
        }
        return out;
    }
};

} // namespace kilopix::test
