#pragma once
// The settings reader's way through a file's text: values read the way the C
// library's formatted input reads them, with the full stop as decimal point
// whatever the locale, and the first value that failed.

#include "kilopix/c_number.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kilopix {

class SettingsLineReader {
public:
    // `text` as text mode shows it (no carriage returns, nothing after a Ctrl-Z).
    SettingsLineReader(std::string text, std::string_view decimalSeparator);

    // The readout's decimal separator, for the total shown while reading.
    std::string_view decimalSeparator() const { return separator_; }

    // The line whose value is read next, 1 to 9.
    void startLine(int number) { line_ = number; }

    // "%lf" / "%f": a real that is read but not `acceptable` (out of range, or a
    // calibration the arithmetic cannot use) keeps the value it had; reading goes on.
    template <typename Float, typename Acceptable>
    void real(Float& target, Acceptable acceptable)
    {
        if (stopped_)
            return failed();
        if (atEnd())
            return;
        Float v = target;
        std::size_t length = 0;
        const NumberScan o = scanCNumber(std::string_view(text_).substr(pos_), v, length);
        pos_ += length;
        if (o == NumberScan::NoNumber)
            return stop();
        if (o == NumberScan::Value && acceptable(v))
            target = v;
        else
            failed();
        skipSpace();
    }

    // "%d": an optional sign and decimal digits; a number beyond 32 bits keeps the value.
    void integer(std::int32_t& target);

    // A flag is on only for exactly 1; an unreadable flag keeps its value.
    void flag(bool& target);

    // The line (1 to 9) of the first value that could not be read or was refused; 0 if
    // none. A value after the end of the text (a short file, an empty one, one ended
    // by Ctrl-Z) is not there to fail: it keeps its value and is no damage.
    int firstUnread() const { return firstUnread_; }
    // The line of the first value missing after the end of the text; 0 if none.
    int firstMissing() const { return firstMissing_; }

private:
    // Text that is no number stays in front of the reading position, so every
    // later value fails too.
    void stop();
    void failed();
    void skipSpace();
    // Only blanks are left: the values from here on are missing, not unreadable.
    bool atEnd();

    std::string text_;
    std::string separator_;
    std::size_t pos_ = 0;
    bool stopped_ = false;
    int line_ = 0;
    int firstUnread_ = 0;
    int firstMissing_ = 0;
};

} // namespace kilopix
