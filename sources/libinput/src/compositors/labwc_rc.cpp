#include "libinput_source/labwc_rc.h"

#include "libinput_source/compositor_config.h"
#include "libinput_source/xml.h"

#include "kilopix/char_class.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kilopix::libinput_source::labwc {

namespace {

using chars::equalsIgnoringCase;

Category::Kind kindNamed(std::string_view s)
{
    if (equalsIgnoringCase(s, "default"))
        return Category::Kind::Default;
    if (equalsIgnoringCase(s, "touch"))
        return Category::Kind::Touch;
    if (equalsIgnoringCase(s, "touchpad"))
        return Category::Kind::Touchpad;
    if (equalsIgnoringCase(s, "non-touch"))
        return Category::Kind::NonTouch;
    return Category::Kind::Named;
}

// labwc's set_double: one decimal mark, full stop or comma, then strtod's rules
// in the C locale; here the plain decimal forms of them.
std::optional<double> speedValue(std::string_view s)
{
    std::string t(s);
    std::size_t marks = 0;
    for (char& c : t)
        if (c == ',' || c == '.') {
            c = '.';
            ++marks;
        }
    if (marks > 1 || t.empty())
        return std::nullopt;
    const char* first = t.data();
    while (chars::isSpace(*first))
        ++first; // strtod skips leading white space, not trailing
    if (*first == '+')
        ++first;
    double v = 0.0;
    const auto [end, ec] = std::from_chars(first, t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v))
        return std::nullopt;
    if (v < -1.0)
        v = -1.0;
    if (v > 1.0)
        v = 1.0;
    return static_cast<double>(static_cast<float>(v)); // labwc keeps it as a float
}

void setting(Category& c, std::string_view key, std::string_view value)
{
    if (value.empty())
        return;
    if (key == "category") {
        c.kind = kindNamed(value);
        c.name = c.kind == Category::Kind::Named ? std::string(value) : std::string();
    } else if (equalsIgnoringCase(key, "pointerSpeed")) {
        if (const auto v = speedValue(value))
            c.accel.speed = *v;
    } else if (equalsIgnoringCase(key, "accelProfile")) {
        // Another name is labwc's -1: not configured.
        c.accel.profile = profileNamed(value, {.ignoringCase = true});
    }
}

Category category(const XmlElement& device)
{
    Category c;
    for (const auto& [key, value] : device.attributes)
        setting(c, key, value);
    for (const XmlElement& child : device.children)
        setting(c, child.name, child.text);
    return c;
}

const Category* last(const std::vector<Category>& cs, auto&& matches)
{
    for (auto it = cs.rbegin(); it != cs.rend(); ++it)
        if (matches(*it))
            return &*it;
    return nullptr;
}

} // namespace

AccelSettings Settings::forDevice(std::string_view deviceName, DeviceKind kind) const
{
    const Category::Kind wanted = kind == DeviceKind::Touch      ? Category::Kind::Touch
                                  : kind == DeviceKind::Touchpad ? Category::Kind::Touchpad
                                                                 : Category::Kind::NonTouch;
    const Category* c = last(categories, [&](const Category& x) {
        return x.kind == Category::Kind::Named && equalsIgnoringCase(x.name, deviceName);
    });
    if (!c)
        c = last(categories, [&](const Category& x) { return x.kind == wanted; });
    if (!c)
        c = last(categories, [](const Category& x) { return x.kind == Category::Kind::Default; });
    return c ? c->accel : AccelSettings{};
}

std::optional<Settings> parseRc(std::string_view xml)
{
    const auto root = parseXml(xml);
    if (!root || (root->name != "labwc_config" && root->name != "openbox_config"))
        return std::nullopt;
    Settings s;
    for (const XmlElement& section : root->children)
        if (equalsIgnoringCase(section.name, "libinput"))
            for (const XmlElement& device : section.children)
                if (equalsIgnoringCase(device.name, "device"))
                    s.categories.push_back(category(device));
    return s;
}

std::vector<std::string> rcCandidates(std::string_view xdgConfigHome, std::string_view home,
                                      std::string_view xdgConfigDirs)
{
    std::vector<std::string> out;
    const auto add = [&](std::string_view dir) {
        if (!dir.empty() && dir.front() == '/')
            out.push_back(std::string(dir) + "/labwc/rc.xml");
    };
    if (!xdgConfigHome.empty())
        add(xdgConfigHome);
    else if (!home.empty())
        add(std::string(home) + "/.config");
    std::string_view dirs = xdgConfigDirs.empty() ? std::string_view("/etc/xdg") : xdgConfigDirs;
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        add(dirs.substr(0, colon));
        dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
    }
    return out;
}

PlacementRules placementRules(std::string_view labwcVersion)
{
    // "MAJOR.MINOR[.PATCH]", then anything ("-dev").
    int parts[3] = {0, 0, 0};
    const char* at = labwcVersion.data();
    const char* const end = at + labwcVersion.size();
    int count = 0;
    for (; count < 3; ++count) {
        const auto [next, ec] = std::from_chars(at, end, parts[count]);
        if (ec != std::errc() || parts[count] < 0)
            break;
        at = next;
        if (at == end || *at != '.') {
            ++count;
            break;
        }
        ++at;
    }
    if (count < 2 || (at != end && *at != '-'))
        return PlacementRules::Wlroots015;
    const int major = parts[0], minor = parts[1], patch = parts[2];
    if (major > 0 || minor >= 10 || (minor == 9 && patch >= 3))
        return PlacementRules::Labwc093;
    if (minor == 9)
        return PlacementRules::Wlroots020;
    return minor == 8 ? PlacementRules::Wlroots018 : PlacementRules::Wlroots015;
}

} // namespace kilopix::libinput_source::labwc

namespace kilopix::libinput_source {

AccelConfig AccelConfig::fromLabwc(labwc::Settings settings)
{
    return AccelConfig([rc = std::move(settings)](const PointerDevice& device) {
        const labwc::DeviceKind kind = device.tablet           ? labwc::DeviceKind::Touch
                                       : device.tapFingers > 0 ? labwc::DeviceKind::Touchpad
                                                               : labwc::DeviceKind::NonTouch;
        return rc.forDevice(device.name, kind);
    });
}

} // namespace kilopix::libinput_source
