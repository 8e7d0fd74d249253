#pragma once
// A bar without widgets for the presenter's tests: it keeps what it was last told
// (readout, marks, position, timers, notices), and a clock the test steps by hand.

#include "presenter/bar_view.h"
#include "presenter/clock.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kilopix::test {

class FakeClock final : public kilopix::Clock {
public:
    std::int64_t now = 1000;
    std::int64_t nowMs() override { return now; }
};

class RecordingView final : public kilopix::BarView {
public:
    std::string readout = "Label1";
    std::string unitLabel = "Label2";
    std::map<MenuMark, bool> marks;
    std::map<std::int32_t, bool> unitMarks; // by unit code
    WindowPos position{578, 107};
    bool minimizedRun = false;
    bool hidden = false;
    std::string title = "Kilopix";
    std::vector<std::pair<Notice, std::string>> notices;
    std::vector<std::pair<std::string, std::function<void()>>> offers; // button caption, its action
    int displayMs = 0;
    bool displayRunning = false;
    std::optional<int> frameWaitMs;
    int samplingMs = 0;

    // The marks that are on, among `items`.
    std::vector<MenuMark> checked(std::initializer_list<MenuMark> items) const
    {
        std::vector<MenuMark> out;
        for (MenuMark m : items)
            if (auto it = marks.find(m); it != marks.end() && it->second)
                out.push_back(m);
        return out;
    }

    // The unit codes whose items are checked, in code order.
    std::vector<std::int32_t> checkedUnits() const
    {
        std::vector<std::int32_t> out;
        for (const auto& [code, on] : unitMarks)
            if (on)
                out.push_back(code);
        return out;
    }

    void showReadout(const std::string& text) override { readout = text; }
    void showUnitLabel(std::string_view label) override { unitLabel = label; }
    void setMark(MenuMark item, bool on) override { marks[item] = on; }
    void setUnitMark(std::int32_t unitCode, bool on) override { unitMarks[unitCode] = on; }
    WindowPos barPosition() const override { return position; }
    void moveBar(WindowPos to) override { position = to; }
    void enterMinimizedRun() override { minimizedRun = hidden = true; }
    void hideBar() override { hidden = true; }
    void setTaskbarTitle(const std::string& t) override { title = t; }
    void showNotice(Notice kind, const std::string& text) override { notices.emplace_back(kind, text); }
    void showOffer(Notice kind, const std::string& text, const std::string& offer,
                   std::function<void()> accept) override
    {
        notices.emplace_back(kind, text);
        offers.emplace_back(offer, std::move(accept));
    }
    void setDisplayInterval(int ms) override { displayMs = ms; }
    void startDisplayTimer() override { displayRunning = true; }
    void stopDisplayTimer() override { displayRunning = false; }
    void startFrameWait(int ms) override { frameWaitMs = ms; }
    void setSamplingInterval(int ms) override { samplingMs = ms; }
};

inline constexpr std::initializer_list<MenuMark> kRefreshMarks = {MenuMark::Fastest, MenuMark::Sec1,
                                                                  MenuMark::Sec2, MenuMark::Sec5};

} // namespace kilopix::test
