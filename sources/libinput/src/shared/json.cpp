#include "libinput_source/json.h"

#include "shared/text_cursor.h"
#include "shared/utf8.h"

#include "kilopix/char_class.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <utility>

namespace kilopix::libinput_source {

const JsonValue* JsonValue::member(std::string_view name) const
{
    if (kind != Kind::Object)
        return nullptr;
    for (const auto& [key, value] : members)
        if (key == name)
            return &value;
    return nullptr;
}

namespace {

class Parser : text::Cursor {
public:
    Parser(std::string_view text, const JsonLimits& limits) : Cursor(text), limits_(limits) {}

    std::optional<JsonValue> document()
    {
        JsonValue v;
        skipSpace();
        if (!value(v, 0))
            return std::nullopt;
        skipSpace();
        if (pos_ != s_.size())
            return std::nullopt;
        return v;
    }

private:
    const JsonLimits& limits_;
    std::size_t values_ = 0;

    bool value(JsonValue& v, int depth)
    {
        if (depth > limits_.maxDepth || ++values_ > limits_.maxValues)
            return false;
        switch (peek()) {
        case '{': return object(v, depth);
        case '[': return array(v, depth);
        case '"': v.kind = JsonValue::Kind::String; return string(v.text);
        case 't':
            v.kind = JsonValue::Kind::Bool;
            v.boolean = true;
            return skip("true");
        case 'f': v.kind = JsonValue::Kind::Bool; return skip("false");
        case 'n': v.kind = JsonValue::Kind::Null; return skip("null");
        default: v.kind = JsonValue::Kind::Number; return number(v.number);
        }
    }

    // The items of an array or the members of an object after the opening
    // bracket: `item` reads one, then a comma goes on and `close` ends the list.
    template <typename Item>
    bool sequence(char close, Item&& item)
    {
        ++pos_;
        skipSpace();
        if (peek() == close) {
            ++pos_;
            return true;
        }
        for (;;) {
            skipSpace();
            if (!item())
                return false;
            skipSpace();
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() != close)
                return false;
            ++pos_;
            return true;
        }
    }

    bool object(JsonValue& v, int depth)
    {
        v.kind = JsonValue::Kind::Object;
        // The names so far, for the duplicate check: a search of the members for
        // each one would make a reply of many members quadratic.
        std::unordered_set<std::string> names;
        return sequence('}', [&] {
            std::string name;
            if (peek() != '"' || !string(name))
                return false;
            if (!names.insert(name).second)
                return false; // which of two values would count is anyone's guess
            skipSpace();
            if (peek() != ':')
                return false;
            ++pos_;
            skipSpace();
            JsonValue item;
            if (!value(item, depth + 1))
                return false;
            v.members.push_back({std::move(name), std::move(item)});
            return true;
        });
    }

    bool array(JsonValue& v, int depth)
    {
        v.kind = JsonValue::Kind::Array;
        return sequence(']', [&] {
            JsonValue item;
            if (!value(item, depth + 1))
                return false;
            v.items.push_back(std::move(item));
            return true;
        });
    }

    bool number(double& out)
    {
        const std::size_t start = pos_;
        if (peek() == '-')
            ++pos_;
        if (peek() == '0') {
            ++pos_;
        } else if (chars::isDigit(peek())) {
            while (chars::isDigit(peek()))
                ++pos_;
        } else {
            return false;
        }
        if (peek() == '.') {
            ++pos_;
            if (!chars::isDigit(peek()))
                return false;
            while (chars::isDigit(peek()))
                ++pos_;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++pos_;
            if (peek() == '+' || peek() == '-')
                ++pos_;
            if (!chars::isDigit(peek()))
                return false;
            while (chars::isDigit(peek()))
                ++pos_;
        }
        const char* first = s_.data() + start;
        const char* last = s_.data() + pos_;
        const auto [end, ec] = std::from_chars(first, last, out);
        return ec == std::errc() && end == last && std::isfinite(out);
    }

    bool hex4(std::uint32_t& out)
    {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = peek();
            const int d = chars::hexValue(c);
            if (d < 0)
                return false;
            out = out * 16 + static_cast<std::uint32_t>(d);
            ++pos_;
        }
        return true;
    }

    bool escape(std::string& out)
    {
        const char c = peek();
        ++pos_;
        switch (c) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case '/': out += '/'; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': break;
        default: return false;
        }
        std::uint32_t cp = 0;
        if (!hex4(cp))
            return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF)
            return false; // a low surrogate with no high one before it
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            std::uint32_t low = 0;
            if (!skip("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF)
                return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        text::appendUtf8(out, cp);
        return true;
    }

    bool string(std::string& out)
    {
        ++pos_; // the opening quote
        for (;;) {
            if (atEnd())
                return false;
            const auto c = static_cast<unsigned char>(s_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                ++pos_;
                if (!escape(out))
                    return false;
                continue;
            }
            if (!takeUtf8(out))
                return false;
        }
    }
};

} // namespace

std::optional<JsonValue> parseJson(std::string_view text, const JsonLimits& limits)
{
    return text::parseWithin<Parser>(text, limits);
}

const std::string* stringMember(const JsonValue& object, std::string_view name)
{
    const JsonValue* v = object.member(name);
    return v && v->kind == JsonValue::Kind::String ? &v->text : nullptr;
}

std::optional<int> integerMember(const JsonValue& object, std::string_view name, int bound)
{
    const JsonValue* v = object.member(name);
    if (!v || v->kind != JsonValue::Kind::Number || std::trunc(v->number) != v->number
        || std::fabs(v->number) > bound)
        return std::nullopt;
    return static_cast<int>(v->number);
}

} // namespace kilopix::libinput_source
