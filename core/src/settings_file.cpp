#include "kilopix/settings_file.h"

#include "kilopix/atomic_file.h"
#include "kilopix/c_number.h"
#include "kilopix/readout.h"
#include "kilopix/units.h"

#include "char_class.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace kilopix {

namespace {

using chars::isDigit;
using chars::isSpace;

// Reads values the way the C library's formatted input does, with the full stop as
// decimal point whatever the locale. A conversion that finds no number leaves the
// position in front of the text; since that text is still there, every later
// conversion fails too.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    using Outcome = NumberScan;

    // "%lf" / "%f": a strtod number. OutOfRange covers values the type cannot hold.
    template <typename Float>
    Outcome readFloat(Float& out)
    {
        std::size_t length = 0;
        const Outcome r = scanCNumber(text_.substr(pos_), out, length);
        pos_ += length;
        return r;
    }

    // "%d": an optional sign and decimal digits; a number beyond 32 bits is out of range.
    Outcome readInt(std::int32_t& out)
    {
        skipSpace();
        const std::string_view rest = text_.substr(pos_);
        std::size_t i = 0;
        if (i < rest.size() && (rest[i] == '+' || rest[i] == '-'))
            ++i;
        const std::size_t digitsStart = i;
        while (i < rest.size() && isDigit(rest[i]))
            ++i;
        if (i == digitsStart)
            return Outcome::NoNumber;
        pos_ += i;
        const char* first = rest.data() + (rest[0] == '+' ? 1 : 0);
        std::int32_t value = 0;
        const auto r = std::from_chars(first, rest.data() + i, value);
        if (r.ec != std::errc())
            return Outcome::OutOfRange;
        out = value;
        return Outcome::Value;
    }

    void skipSpace()
    {
        while (pos_ < text_.size() && isSpace(text_[pos_]))
            ++pos_;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// The reader sees the file as the C library's text mode does: carriage returns
// dropped and a Ctrl-Z ending the file. A byte-order mark that an editor put in
// front of line 1 is no part of the total.
std::string textModeView(std::string_view raw)
{
    constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
    if (raw.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        raw.remove_prefix(kUtf8Bom.size());
    std::string out;
    out.reserve(raw.size());
    for (char c : raw) {
        if (c == '\x1a')
            break;
        if (c != '\r')
            out += c;
    }
    return out;
}

void appendLine(std::string& out, std::string_view value)
{
    out += value;
    out += "\r\n";
}
void appendInt(std::string& out, std::int32_t v)
{
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    appendLine(out, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}
void appendFixed6(std::string& out, double v)
{
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    appendLine(out, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

} // namespace

int applySettingsText(MeterState& s, SettingsOps& ops, std::string_view decimalSeparator,
                      std::string_view contents)
{
    const std::string text = textModeView(contents);
    Scanner in(text);
    bool stopped = false; // text that is not a number blocks every later value
    int position = 0;     // of the value being read, 1 to 9
    int firstUnread = 0;
    auto failed = [&] {
        if (firstUnread == 0)
            firstUnread = position;
    };

    // A real that is read but not acceptable (out of range, or a calibration the
    // arithmetic cannot use) keeps the value it had; the reading goes on.
    auto readReal = [&](auto& target, auto acceptable) {
        ++position;
        if (stopped)
            return failed();
        auto v = target;
        const auto o = in.readFloat(v);
        if (o == Scanner::Outcome::NoNumber) {
            stopped = true;
            return failed();
        }
        if (o == Scanner::Outcome::Value && acceptable(v))
            target = v;
        else
            failed();
        in.skipSpace();
    };
    auto readInt = [&](std::int32_t& target) {
        ++position;
        if (stopped)
            return failed();
        const auto o = in.readInt(target);
        if (o == Scanner::Outcome::NoNumber) {
            stopped = true;
            return failed();
        }
        if (o != Scanner::Outcome::Value)
            failed();
        in.skipSpace();
    };
    // Flags are on only for exactly 1; an unreadable flag keeps its value.
    auto readFlag = [&](bool& target) {
        std::int32_t v = target ? 1 : 0;
        readInt(v);
        target = v == 1;
    };

    readReal(s.distance, [](double v) { return std::isfinite(v); });
    ops.showReadout(generalFormat(s.distance, decimalSeparator));

    readInt(s.unitCode);
    if (isKnownUnit(s.unitCode))
        ops.applyUnit(s.unitCode);

    setScreenWidth(s, ops.primaryScreenWidth());

    readFlag(s.rounding);
    ops.setRoundingCheck(s.rounding);

    readInt(s.refreshCode);
    if (isKnownRefreshCode(s.refreshCode))
        ops.applyRefresh(s.refreshCode);

    readInt(s.startLeft);
    readInt(s.startTop);
    ops.moveWindow(s.startLeft, s.startTop);

    readFlag(s.minimizedRun);
    if (s.minimizedRun)
        ops.enterMinimizedRun();
    s.minimizeNext = s.minimizedRun;

    readReal(s.pixPerCm, [](float v) { return isSavableCalibration(v); });

    readFlag(s.autoSave);
    ops.setAutoSaveCheck(s.autoSave);
    return firstUnread;
}

std::string settingsText(SettingsKind kind, const MeterState& s, WindowPos current)
{
    std::int32_t left = s.startLeft;
    std::int32_t top = s.startTop;
    bool minimized = s.minimizedRun;
    if (kind == SettingsKind::Exit) {
        left = current.left;
        top = current.top;
        minimized = s.minimizeNext;
    }
    std::string out;
    out.reserve(128);
    appendFixed6(out, s.distance);
    appendInt(out, s.unitCode);
    appendInt(out, s.rounding ? 1 : 0);
    appendInt(out, s.refreshCode);
    appendInt(out, left);
    appendInt(out, top);
    appendInt(out, minimized ? 1 : 0);
    appendFixed6(out, static_cast<double>(s.pixPerCm));
    appendInt(out, s.autoSave ? 1 : 0);
    return out;
}

SaveResult writeSettings(SettingsKind kind, const MeterState& s, WindowPos current,
                         const std::filesystem::path& file)
{
    SaveResult r;
    const FileWrite w = replaceFile(file, settingsText(kind, s, current));
    r.error = w.error;
    r.inPlace = w.inPlace;
    r.ok = r.error.empty();
    return r;
}

} // namespace kilopix
