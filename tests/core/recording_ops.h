#pragma once
// Settings operations that record what the reader asks of the window, in order.

#include "kilopix/settings_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kilopix::test {

struct RecordingOps : SettingsOps {
    std::vector<std::string> calls;
    std::int32_t screenWidth = 1024;

    void showReadout(const std::string& text) override { calls.push_back("readout " + text); }
    void applyUnit(std::int32_t c) override { calls.push_back("unit " + std::to_string(c)); }
    void applyRefresh(std::int32_t c) override { calls.push_back("refresh " + std::to_string(c)); }
    void setRoundingCheck(bool on) override { calls.push_back(std::string("rounding ") + (on ? "1" : "0")); }
    void setAutoSaveCheck(bool on) override { calls.push_back(std::string("autosave ") + (on ? "1" : "0")); }
    void moveWindow(std::int32_t l, std::int32_t t) override
    {
        calls.push_back("move " + std::to_string(l) + "," + std::to_string(t));
    }
    void enterMinimizedRun() override { calls.push_back("minimize"); }
    std::int32_t primaryScreenWidth() override
    {
        calls.push_back("width");
        return screenWidth;
    }
};

} // namespace kilopix::test
