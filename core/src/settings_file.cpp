#include "kilopix/settings_file.h"

#include "kilopix/atomic_file.h"
#include "kilopix/settings_lines.h"

#include "settings_line_reader.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kilopix {

namespace {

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

} // namespace

int applySettingsText(MeterState& s, SettingsOps& ops, std::string_view decimalSeparator,
                      std::string_view contents, int* firstMissing)
{
    SettingsLineReader in(textModeView(contents), decimalSeparator);
    for (const SettingsLine& line : kSettingsLines) {
        in.startLine(line.number);
        line.read(in, s, ops);
    }
    if (firstMissing)
        *firstMissing = in.firstMissing();
    return in.firstUnread();
}

std::string settingsText(SettingsKind kind, const MeterState& s, WindowPos current)
{
    SavedSettings v{s, {s.startLeft, s.startTop}, s.minimizedRun};
    if (kind == SettingsKind::Exit) {
        v.position = current;
        v.minimized = s.minimizeNext;
    }
    std::string out;
    out.reserve(128);
    for (const SettingsLine& line : kSettingsLines) {
        line.write(out, v);
        out += "\r\n";
    }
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
