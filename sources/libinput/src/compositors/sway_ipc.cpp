#include "libinput_source/sway_ipc.h"

#include "libinput_source/compositor_config.h"
#include "libinput_source/json.h"

#include "kilopix/char_class.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kilopix::libinput_source::sway {

namespace {

using Kind = JsonValue::Kind;

// Coordinates and version numbers alike are bounded as coordinates are.
constexpr int kIntegerBound = kMaxLogicalCoordinate;

AccelSettings accelOf(const JsonValue& input)
{
    AccelSettings s;
    const JsonValue* li = input.member("libinput");
    if (!li || li->kind != Kind::Object)
        return s;
    if (const std::string* profile = stringMember(*li, "accel_profile"))
        s.profile = profileNamed(*profile, {.none = true}).value_or(AccelProfile::Other);
    if (const JsonValue* speed = li->member("accel_speed"))
        if (speed->kind == Kind::Number && isValidAccelSpeed(speed->number))
            s.speed = speed->number;
    return s;
}

bool isPointerType(std::string_view type)
{
    return type == "pointer" || type == "touchpad" || type == "tablet_tool";
}

// An IPC reply is an array of objects; `read` takes each one and returns false
// to refuse the whole reply.
template <typename Read>
bool eachObject(std::string_view json, Read&& read)
{
    const auto doc = parseJson(json);
    if (!doc || doc->kind != Kind::Array)
        return false;
    for (const JsonValue& item : doc->items)
        if (item.kind != Kind::Object || !read(item))
            return false;
    return true;
}

} // namespace

std::optional<std::vector<Input>> parseInputs(std::string_view json)
{
    std::vector<Input> inputs;
    const bool ok = eachObject(json, [&](const JsonValue& item) {
        const std::string* id = stringMember(item, "identifier");
        const std::string* type = stringMember(item, "type");
        if (!id || !type)
            return false;
        inputs.push_back({*id, *type, accelOf(item)});
        return true;
    });
    return ok ? std::optional(std::move(inputs)) : std::nullopt;
}

std::optional<std::vector<Output>> parseOutputs(std::string_view json)
{
    std::vector<Output> outputs;
    const bool ok = eachObject(json, [&](const JsonValue& item) {
        const JsonValue* active = item.member("active");
        if (!active || active->kind != Kind::Bool)
            return false;
        if (!active->boolean)
            return true; // disabled: its rect and scale mean nothing
        const std::string* name = stringMember(item, "name");
        const JsonValue* rect = item.member("rect");
        const JsonValue* scale = item.member("scale");
        if (!name || !rect || rect->kind != Kind::Object || !scale || scale->kind != Kind::Number)
            return false;
        const auto x = integerMember(*rect, "x", kIntegerBound), y = integerMember(*rect, "y", kIntegerBound);
        const auto w = integerMember(*rect, "width", kIntegerBound),
                   h = integerMember(*rect, "height", kIntegerBound);
        if (!x || !y || !w || !h || *w <= 0 || *h <= 0 || std::abs(*x + *w) > kMaxLogicalCoordinate
            || std::abs(*y + *h) > kMaxLogicalCoordinate || !(scale->number > 0.0)
            || scale->number > kMaxOutputScale)
            return false;
        outputs.push_back({*name, *x, *y, *w, *h, scale->number});
        return true;
    });
    return ok ? std::optional(std::move(outputs)) : std::nullopt;
}

std::optional<PlacementRules> placementRules(std::string_view versionJson)
{
    const auto doc = parseJson(versionJson);
    if (!doc || doc->kind != Kind::Object)
        return std::nullopt;
    const auto major = integerMember(*doc, "major", kIntegerBound),
               minor = integerMember(*doc, "minor", kIntegerBound);
    if (!major || !minor)
        return std::nullopt;
    if (*major > 1 || (*major == 1 && *minor >= 11))
        return PlacementRules::Wlroots020;
    return *major == 1 && *minor == 10 ? PlacementRules::Wlroots018 : PlacementRules::Wlroots015;
}

std::string identifier(unsigned vendor, unsigned product, std::string_view name)
{
    std::string id = std::to_string(vendor) + ":" + std::to_string(product) + ":";
    for (char c : chars::trimmed(name)) {
        const auto u = static_cast<unsigned char>(c);
        id += (u <= 0x20 || u >= 0x7F) ? '_' : c;
    }
    return id;
}

std::optional<AccelSettings> pointerSettings(const std::vector<Input>& inputs, std::string_view identifier)
{
    for (const Input& input : inputs)
        if (input.identifier == identifier && isPointerType(input.type))
            return input.accel;
    return std::nullopt;
}

} // namespace kilopix::libinput_source::sway

namespace kilopix::libinput_source {

AccelConfig AccelConfig::fromSway(std::vector<sway::Input> inputs)
{
    return AccelConfig([inputs = std::move(inputs)](const PointerDevice& device) {
        return sway::pointerSettings(inputs, sway::identifier(device.vendor, device.product, device.name))
            .value_or(AccelSettings{});
    });
}

} // namespace kilopix::libinput_source
