#pragma once
// A calibration dialog without widgets for its presenter's tests: it keeps what it
// was last told, and the decimal separator its locale would give.

#include "presenter/monitor_view.h"

#include <string>
#include <vector>

namespace kilopix::test {

class RecordingMonitorView final : public kilopix::MonitorView {
public:
    std::string separator = ".";
    std::string value = "0";   // the field's text
    int selections = 0;        // times the whole value was selected and focused
    bool refusalShown = false; // the hint
    std::string coordinates = "Label2";
    std::vector<std::string> coordinateTexts; // every text shown, in order
    bool accepted = false;

    std::string decimalSeparator() const override { return separator; }
    void showValue(const std::string& text) override
    {
        value = text;
        selectValue();
    }
    void selectValue() override { ++selections; }
    void showRefusal(bool shown) override { refusalShown = shown; }
    void showCoordinates(const std::string& text) override
    {
        coordinates = text;
        coordinateTexts.push_back(text);
    }
    void closeAccepted() override { accepted = true; }
};

} // namespace kilopix::test
