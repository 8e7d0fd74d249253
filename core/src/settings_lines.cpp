#include "kilopix/settings_lines.h"

#include "kilopix/readout.h"
#include "kilopix/units.h"

#include "settings_line_reader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace kilopix {

namespace {

void appendInt(std::string& out, std::int32_t v)
{
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// printf's "%f": fixed, six decimals, rounded.
void appendFixed6(std::string& out, double v)
{
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    out.append(buf, r.ptr);
}

void appendFlag(std::string& out, bool on) { out += on ? '1' : '0'; }

bool finite(double v) { return std::isfinite(v); }

using In = SettingsLineReader;
using Out = std::string;
using Saved = SavedSettings;

} // namespace

// clang-format off
const std::array<SettingsLine, kSettingsLineCount> kSettingsLines = {{
    {1, "celková vzdálenost", "0.000000",
     [](In& in, MeterState& s, SettingsOps& ops) {
         in.real(s.distance, finite);
         // Shown as read, whatever the rounding line will say.
         ops.showReadout(generalFormat(s.distance, in.decimalSeparator()));
     },
     [](Out& out, const Saved& v) { appendFixed6(out, v.state.distance); }},
    {2, "jednotka", "1",
     [](In& in, MeterState& s, SettingsOps& ops) {
         in.integer(s.unitCode);
         if (isKnownUnit(s.unitCode))
             ops.applyUnit(s.unitCode); // the total is in that unit already: nothing converts
         // The screen's width counts from here on; until now it was the default.
         setScreenWidth(s, ops.primaryScreenWidth());
     },
     [](Out& out, const Saved& v) { appendInt(out, v.state.unitCode); }},
    {3, "zaokrouhlování", "0",
     [](In& in, MeterState& s, SettingsOps& ops) {
         in.flag(s.rounding);
         ops.setRoundingCheck(s.rounding);
     },
     [](Out& out, const Saved& v) { appendFlag(out, v.state.rounding); }},
    {4, "obnovování", "0",
     [](In& in, MeterState& s, SettingsOps& ops) {
         in.integer(s.refreshCode);
         if (isKnownRefreshCode(s.refreshCode))
             ops.applyRefresh(s.refreshCode);
     },
     [](Out& out, const Saved& v) { appendInt(out, v.state.refreshCode); }},
    {5, "levý okraj okna", "200",
     [](In& in, MeterState& s, SettingsOps&) { in.integer(s.startLeft); },
     [](Out& out, const Saved& v) { appendInt(out, v.position.left); }},
    {6, "horní okraj okna", "200",
     [](In& in, MeterState& s, SettingsOps& ops) {
         in.integer(s.startTop);
         ops.moveWindow(s.startLeft, s.startTop);
     },
     [](Out& out, const Saved& v) { appendInt(out, v.position.top); }},
    {7, "minimalizovaný start", "0",
     [](In& in, MeterState& s, SettingsOps& ops) {
         in.flag(s.minimizedRun);
         if (s.minimizedRun)
             ops.enterMinimizedRun();
         s.minimizeNext = s.minimizedRun;
     },
     [](Out& out, const Saved& v) { appendFlag(out, v.minimized); }},
    {8, "kalibrace", "25.000000",
     [](In& in, MeterState& s, SettingsOps&) { in.real(s.pixPerCm, isSavableCalibration); },
     // The 32-bit calibration widened to double, as printf receives it.
     [](Out& out, const Saved& v) { appendFixed6(out, static_cast<double>(v.state.pixPerCm)); }},
    {9, "automatické ukládání", "0",
     [](In& in, MeterState& s, SettingsOps& ops) {
         in.flag(s.autoSave);
         ops.setAutoSaveCheck(s.autoSave);
     },
     [](Out& out, const Saved& v) { appendFlag(out, v.state.autoSave); }},
}};
// clang-format on

} // namespace kilopix
