#include "kilopix/settings_file.h"

#include "kilopix/atomic_file.h"
#include "kilopix/c_number.h"
#include "kilopix/readout.h"
#include "kilopix/units.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>

namespace kilopix {

namespace {

// Longer files are read up to this size; the nine lines need a few dozen bytes.
constexpr std::size_t kMaxRead = 1 << 20;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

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
// dropped and a Ctrl-Z ending the file.
std::string textModeView(std::string_view raw)
{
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

void applySettingsText(MeterState& s, SettingsOps& ops, std::string_view decimalSeparator,
                       std::string_view contents)
{
    const std::string text = textModeView(contents);
    Scanner in(text);
    bool stopped = false; // text that is not a number blocks every later value

    // A real that is read but not acceptable (out of range, or a calibration the
    // arithmetic cannot use) keeps the value it had; the reading goes on.
    auto readReal = [&](auto& target, auto acceptable) {
        if (stopped)
            return;
        auto v = target;
        const auto o = in.readFloat(v);
        if (o == Scanner::Outcome::NoNumber) {
            stopped = true;
            return;
        }
        if (o == Scanner::Outcome::Value && acceptable(v))
            target = v;
        in.skipSpace();
    };
    auto readInt = [&](std::int32_t& target) {
        if (stopped)
            return;
        const auto o = in.readInt(target);
        if (o == Scanner::Outcome::NoNumber) {
            stopped = true;
            return;
        }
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

    readReal(s.pixPerCm, [](float v) { return isUsableCalibration(v); });

    readFlag(s.autoSave);
    ops.setAutoSaveCheck(s.autoSave);
}

LoadResult loadSettings(MeterState& s, SettingsOps& ops, std::string_view decimalSeparator,
                        const std::filesystem::path& file)
{
    LoadResult result;
    std::error_code ec;
    const auto st = std::filesystem::status(file, ec);
    if (st.type() == std::filesystem::file_type::not_found) {
        result.firstRunWrite = writeSettings(SettingsKind::FirstRun, s, {}, file);
        result.createdDefaults = result.firstRunWrite.ok;
    }

    std::string contents;
    std::ifstream in;
    if (std::filesystem::is_directory(file, ec)) {
        result.error = "a directory of that name is in the way";
    } else {
        in.open(file, std::ios::binary);
        if (!in.is_open())
            result.error = result.firstRunWrite.ok ? std::strerror(errno) : result.firstRunWrite.error;
    }
    if (in.is_open()) {
        contents.resize(kMaxRead);
        in.read(contents.data(), static_cast<std::streamsize>(contents.size()));
        contents.resize(static_cast<std::size_t>(in.gcount()));
        if (in.bad()) {
            result.error = "read error";
            contents.clear();
        } else {
            result.fileRead = true;
        }
    }
    // With nothing read every step still runs with the values the run has.
    applySettingsText(s, ops, decimalSeparator, contents);
    return result;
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
    r.error = replaceFileAtomically(file, settingsText(kind, s, current));
    r.ok = r.error.empty();
    return r;
}

} // namespace kilopix
