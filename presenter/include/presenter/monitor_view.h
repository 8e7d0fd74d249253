#pragma once
// What the calibration dialog's presenter asks of its window.

#include <string>

namespace kilopix {

class MonitorView {
public:
    virtual ~MonitorView() = default;

    // The locale's decimal separator, read again at each call.
    virtual std::string decimalSeparator() const = 0;

    // The value field: its text, then the whole text selected and focused.
    virtual void showValue(const std::string& text) = 0;
    // The whole value selected and focused, so a refused value can be typed over.
    virtual void selectValue() = 0;
    // The hint under the field that says a value was refused.
    virtual void showRefusal(bool shown) = 0;
    // The live cursor coordinates.
    virtual void showCoordinates(const std::string& text) = 0;
    // Closes the dialog as accepted.
    virtual void closeAccepted() = 0;
};

} // namespace kilopix
