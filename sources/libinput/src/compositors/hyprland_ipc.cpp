#include "libinput_source/hyprland_ipc.h"

#include "libinput_source/compositor_config.h"
#include "libinput_source/json.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kilopix::libinput_source::hyprland {

namespace {

using Kind = JsonValue::Kind;

// A folder name's limit on Linux file systems.
constexpr std::size_t kMaxSignatureBytes = 255;

// The value of a getoption reply, {"option": "<name>", "<type>": <value>, "set": <bool>},
// when it is of this type and JSON kind.
const JsonValue* optionValue(std::string_view reply, std::string_view type, Kind kind,
                             std::optional<JsonValue>& doc)
{
    doc = parseJson(reply);
    if (!doc || doc->kind != Kind::Object)
        return nullptr;
    const JsonValue* option = doc->member("option");
    if (!option || option->kind != Kind::String)
        return nullptr;
    const JsonValue* v = doc->member(type);
    return v && v->kind == kind ? v : nullptr;
}

} // namespace

bool isValidSignature(std::string_view signature)
{
    if (signature.empty() || signature.size() > kMaxSignatureBytes || signature == "." || signature == "..")
        return false;
    return std::all_of(signature.begin(), signature.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7F && c != '/';
    });
}

std::vector<std::string> socketCandidates(std::string_view runtimeDir, std::string_view signature)
{
    std::vector<std::string> paths;
    if (!isValidSignature(signature))
        return paths;
    const std::string tail = "/hypr/" + std::string(signature) + "/.socket.sock";
    if (!runtimeDir.empty() && runtimeDir.front() == '/') {
        std::string dir(runtimeDir);
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        paths.push_back((dir == "/" ? std::string() : dir) + tail);
    }
    paths.push_back("/tmp" + tail);
    return paths;
}

std::optional<AccelSettings> accelSettings(std::string_view profileReply, std::string_view sensitivityReply,
                                           std::string_view forceNoAccelReply)
{
    std::optional<JsonValue> profileDoc, sensitivityDoc, forceDoc;
    const JsonValue* profile = optionValue(profileReply, "str", Kind::String, profileDoc);
    const JsonValue* sensitivity = optionValue(sensitivityReply, "float", Kind::Number, sensitivityDoc);
    const JsonValue* force = optionValue(forceNoAccelReply, "int", Kind::Number, forceDoc);
    if (!force) // a Hyprland that keeps it as a bool
        force = optionValue(forceNoAccelReply, "bool", Kind::Bool, forceDoc);
    if (!profile || !sensitivity || !force)
        return std::nullopt;
    if (force->kind == Kind::Bool ? force->boolean : force->number != 0.0)
        return AccelSettings{AccelProfile::Flat, 0.0};
    AccelSettings s;
    // Empty (Hyprlang's "[[EMPTY]]") is the device's default; any other name
    // ("custom <step> <points>...") is a profile Kilopix cannot mirror.
    if (!profile->text.empty() && profile->text != "[[EMPTY]]")
        s.profile = profileNamed(profile->text).value_or(AccelProfile::Other);
    s.speed = std::clamp(sensitivity->number, -1.0, 1.0);
    return s;
}

std::optional<std::vector<Output>> parseMonitors(std::string_view json)
{
    const auto doc = parseJson(json);
    if (!doc || doc->kind != Kind::Array)
        return std::nullopt;
    std::vector<Output> outputs;
    for (const JsonValue& item : doc->items) {
        if (item.kind != Kind::Object)
            return std::nullopt;
        if (const JsonValue* disabled = item.member("disabled")) {
            if (disabled->kind != Kind::Bool)
                return std::nullopt;
            if (disabled->boolean)
                continue;
        }
        const JsonValue* name = item.member("name");
        const JsonValue* scale = item.member("scale");
        const auto x = integerMember(item, "x", kMaxLogicalCoordinate);
        const auto y = integerMember(item, "y", kMaxLogicalCoordinate);
        // The mode's size in device pixels: at most the scale bound times the coordinate bound.
        const auto w =
            integerMember(item, "width", kMaxLogicalCoordinate * static_cast<int>(kMaxOutputScale));
        const auto h =
            integerMember(item, "height", kMaxLogicalCoordinate * static_cast<int>(kMaxOutputScale));
        const auto transform = integerMember(item, "transform", 7);
        if (!name || name->kind != Kind::String || !scale || scale->kind != Kind::Number || !x || !y || !w
            || !h || !transform || *w <= 0 || *h <= 0 || *transform < 0 || !(scale->number > 0.0)
            || scale->number > kMaxOutputScale)
            return std::nullopt;
        const bool turned = *transform % 2 == 1;
        const double lw = std::round((turned ? *h : *w) / scale->number);
        const double lh = std::round((turned ? *w : *h) / scale->number);
        if (lw < 1.0 || lh < 1.0 || std::abs(*x) + lw > kMaxLogicalCoordinate
            || std::abs(*y) + lh > kMaxLogicalCoordinate)
            return std::nullopt;
        outputs.push_back({name->text, *x, *y, static_cast<int>(lw), static_cast<int>(lh), scale->number});
    }
    return outputs;
}

} // namespace kilopix::libinput_source::hyprland

namespace kilopix::libinput_source {

AccelConfig AccelConfig::fromHyprland(AccelSettings settings)
{
    // Hyprland's input settings are its mice's and touchpads'; tablets have their own.
    return AccelConfig(
        [settings](const PointerDevice& device) { return device.tablet ? AccelSettings{} : settings; });
}

} // namespace kilopix::libinput_source
