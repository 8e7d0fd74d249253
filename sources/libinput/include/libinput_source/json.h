#pragma once
// A small strict JSON reader (RFC 8259) for the compositor's IPC replies. The
// text comes from another process, so it is bounded in size, depth and count
// and anything outside the grammar rejects the whole text: no partial reads.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kilopix::libinput_source {

struct JsonMember;

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0.0; // always finite
    std::string text;    // UTF-8, escapes resolved
    std::vector<JsonValue> items;
    std::vector<JsonMember> members; // in order, names unique

    // The member called `name` of an object, or nothing.
    const JsonValue* member(std::string_view name) const;
};

// A struct, not a std::pair: the pair's constructors ask whether JsonValue can be
// made while JsonValue is still being defined, which Clang rejects.
struct JsonMember {
    std::string name;
    JsonValue value;
};

// The replies are read on the bar's thread: at these bounds one takes a few
// milliseconds. A reply of 50 devices and 8 outputs with their modes has about
// 3,000 values and 100 KB.
struct JsonLimits {
    std::size_t maxBytes = 1024 * 1024;
    int maxDepth = 32;
    std::size_t maxValues = 20'000;
};

// The value, or nothing when the text is not exactly one JSON value within the
// limits: bad grammar, invalid UTF-8, a control character or lone surrogate in a
// string, a number beyond double, a name twice in one object, trailing text.
std::optional<JsonValue> parseJson(std::string_view text, const JsonLimits& limits = {});

// The member `name` of an object when it is a string, or nothing.
const std::string* stringMember(const JsonValue& object, std::string_view name);
// The member `name` of an object when it is a whole number within [-bound, bound], or nothing.
std::optional<int> integerMember(const JsonValue& object, std::string_view name, int bound);

} // namespace kilopix::libinput_source
