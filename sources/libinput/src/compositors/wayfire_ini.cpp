#include "libinput_source/wayfire_ini.h"

#include "libinput_source/compositor_config.h"

#include "kilopix/char_class.h"

#include <charconv>
#include <cmath>

namespace kilopix::libinput_source::wayfire {

namespace {

using chars::isSpace;
using chars::trimmed;

// The line up to its first "#" not after a backslash, with "\#" made "#" and
// the white space at its end gone (wf-config's remove_comments and
// remove_trailing_whitespace).
std::string uncommented(std::string_view line)
{
    std::size_t end = 0;
    while (end < line.size() && !(line[end] == '#' && (end == 0 || line[end - 1] != '\\')))
        ++end;
    std::string out;
    out.reserve(end);
    bool escape = false;
    for (char c : line.substr(0, end)) {
        if (c == '#' && escape)
            out.pop_back();
        out += c;
        escape = c == '\\';
    }
    while (!out.empty() && isSpace(out.back()))
        out.pop_back();
    return out;
}

// wf-config's double: an istream in the C locale that must take the whole value.
std::optional<double> speedValue(std::string_view s)
{
    if (s.empty())
        return std::nullopt;
    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || s.front() == '+' || s.front() == '-')
        return std::nullopt;
    // The stream takes digits, one point and an exponent only: no "inf", "nan" or hex.
    for (char c : s)
        if (!(chars::isDigit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return std::nullopt;
    double v = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    v = negative ? -v : v;
    return v < -1.0 ? -1.0 : v > 1.0 ? 1.0 : v; // the option's min and max
}

void setting(Section& s, std::string_view key, std::string_view value)
{
    const bool mouse = key.starts_with("mouse_");
    const bool touchpad = key.starts_with("touchpad_");
    if (!mouse && !touchpad)
        return;
    AccelSettings& a = mouse ? s.mouse : s.touchpad;
    key.remove_prefix(mouse ? 6 : 9);
    if (key == "cursor_speed") {
        if (const auto v = speedValue(value))
            a.speed = *v;
    } else if (key == "accel_profile") {
        // "default", or a name wayfire only logs: the device's default.
        a.profile = profileNamed(value, {.none = true});
    }
}

} // namespace

AccelSettings Settings::forDevice(std::string_view deviceName, bool touchpad) const
{
    const Section* s = &input;
    for (const auto& [name, section] : named)
        if (name == deviceName)
            s = &section;
    return touchpad ? s->touchpad : s->mouse;
}

Settings parseIni(std::string_view text)
{
    Settings out;
    Section* current = nullptr; // none before the first section, nor in other sections
    std::string line;
    bool joining = false;
    const auto take = [&](std::string_view l) {
        l = trimmed(l);
        if (l.empty())
            return;
        if (l.size() >= 2 && l.front() == '[' && l.back() == ']') {
            const std::string_view name = l.substr(1, l.size() - 2);
            current = nullptr;
            if (name == "input") {
                current = &out.input;
            } else if (name.starts_with("input:") && name.size() > 6) {
                const std::string_view device = name.substr(6);
                for (auto& [n, s] : out.named)
                    if (n == device)
                        current = &s; // a section named again goes on
                if (!current)
                    current = &out.named.emplace_back(std::string(device), Section{}).second;
            }
            return;
        }
        const std::size_t equal = l.find('=');
        if (!current || equal == std::string_view::npos)
            return;
        setting(*current, trimmed(l.substr(0, equal)), trimmed(l.substr(equal + 1)));
    };
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string part = uncommented(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (joining)
            line += part;
        else
            line = std::move(part);
        // A backslash at the end joins the next line, unless it is itself escaped.
        joining = !line.empty() && line.back() == '\\';
        if (joining) {
            line.pop_back();
            joining = line.empty() || line.back() != '\\';
        }
        if (!joining)
            take(line);
    }
    if (joining)
        take(line);
    return out;
}

std::vector<std::string> iniCandidates(std::string_view configFile, std::string_view xdgConfigHome,
                                       std::string_view home)
{
    std::vector<std::string> out;
    if (!configFile.empty()) {
        if (configFile.front() == '/')
            out.emplace_back(configFile);
        return out;
    }
    std::string base;
    if (!xdgConfigHome.empty())
        base = xdgConfigHome;
    else if (!home.empty())
        base = std::string(home) + "/.config";
    if (base.empty() || base.front() != '/')
        return out;
    out.push_back(base + "/wayfire/wayfire.ini");
    out.push_back(base + "/wayfire.ini");
    return out;
}

} // namespace kilopix::libinput_source::wayfire

namespace kilopix::libinput_source {

AccelConfig AccelConfig::fromWayfire(wayfire::Settings settings)
{
    // wayfire sets up pointers only: tablets keep libinput's defaults.
    return AccelConfig([ini = std::move(settings)](const PointerDevice& device) {
        return device.tablet ? AccelSettings{} : ini.forDevice(device.name, device.tapFingers > 0);
    });
}

} // namespace kilopix::libinput_source
