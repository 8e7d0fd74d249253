#include "libinput_source/xml.h"

#include "shared/text_cursor.h"
#include "shared/utf8.h"

#include "kilopix/char_class.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace kilopix::libinput_source {

namespace {

bool isNameChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return chars::isAlnum(c) || c == '_' || c == '-' || c == '.' || c == ':' || u >= 0x80;
}

class Parser : text::Cursor {
public:
    Parser(std::string_view text, const XmlLimits& limits) : Cursor(text), limits_(limits) {}

    std::optional<XmlElement> document()
    {
        skip("\xEF\xBB\xBF"); // a byte-order mark an editor put in front
        if (!misc())
            return std::nullopt;
        XmlElement root;
        if (peek() != '<' || !element(root, 0))
            return std::nullopt;
        if (!misc() || pos_ != s_.size())
            return std::nullopt;
        return root;
    }

private:
    const XmlLimits& limits_;
    std::size_t elements_ = 0;
    std::size_t attributes_ = 0;

    // Skips up to and past `end`; false when it never comes.
    bool skipPast(std::string_view end)
    {
        const std::size_t at = s_.find(end, pos_);
        if (at == std::string_view::npos)
            return false;
        pos_ = at + end.size();
        return true;
    }

    bool comment()
    {
        pos_ += 4; // <!--
        const std::size_t at = s_.find("--", pos_);
        if (at == std::string_view::npos || s_.substr(at, 3) != "-->")
            return false;
        pos_ = at + 3;
        return true;
    }

    // White space, comments and processing instructions (the prolog among them)
    // outside the root element.
    bool misc()
    {
        for (;;) {
            skipSpace();
            if (startsWith("<!--")) {
                if (!comment())
                    return false;
            } else if (startsWith("<?")) {
                if (!skipPast("?>"))
                    return false;
            } else if (startsWith("<!")) {
                return false; // DOCTYPE and its entities are refused
            } else {
                return true;
            }
        }
    }

    bool name(std::string& out)
    {
        const std::size_t start = pos_;
        while (!atEnd() && isNameChar(s_[pos_]))
            ++pos_;
        if (pos_ == start || chars::isDigit(s_[start]) || s_[start] == '-' || s_[start] == '.')
            return false;
        out.assign(s_.substr(start, pos_ - start));
        return true;
    }

    bool reference(std::string& out)
    {
        const std::size_t end = s_.find(';', pos_);
        if (end == std::string_view::npos || end - pos_ > 12)
            return false;
        const std::string_view ref = s_.substr(pos_ + 1, end - pos_ - 1);
        pos_ = end + 1;
        if (ref == "lt")
            out += '<';
        else if (ref == "gt")
            out += '>';
        else if (ref == "amp")
            out += '&';
        else if (ref == "quot")
            out += '"';
        else if (ref == "apos")
            out += '\'';
        else
            return numericReference(ref, out);
        return true;
    }

    static bool numericReference(std::string_view ref, std::string& out)
    {
        if (ref.size() < 2 || ref[0] != '#')
            return false;
        const bool hex = ref[1] == 'x';
        const std::string_view digits = ref.substr(hex ? 2 : 1);
        if (digits.empty())
            return false;
        std::uint32_t cp = 0;
        for (char c : digits) {
            const int d = hex ? chars::hexValue(c) : (chars::isDigit(c) ? c - '0' : -1);
            if (d < 0)
                return false;
            cp = cp * (hex ? 16u : 10u) + static_cast<std::uint32_t>(d);
            if (cp > 0x10FFFF)
                return false;
        }
        const bool allowed =
            cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp < 0xD800) || cp > 0xDFFF;
        if (!allowed || cp == 0xFFFE || cp == 0xFFFF)
            return false;
        text::appendUtf8(out, cp);
        return true;
    }

    // Character data up to the next markup; `stop` is the quote ending an attribute.
    bool characters(std::string& out, char stop)
    {
        while (!atEnd()) {
            const char c = s_[pos_];
            if (c == stop || (stop == '\0' && c == '<'))
                return true;
            if (c == '<')
                return false; // not allowed inside an attribute value
            if (c == '&') {
                if (!reference(out))
                    return false;
                continue;
            }
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 && !isSpace(c))
                return false;
            if (!takeUtf8(out))
                return false;
        }
        return stop == '\0';
    }

    bool attributes(XmlElement& e)
    {
        // The names so far: a search of the element's attributes for each new one
        // would make an element of many attributes quadratic.
        std::unordered_set<std::string> names;
        for (;;) {
            const std::size_t before = pos_;
            skipSpace();
            if (peek() == '>' || peek() == '/')
                return true;
            if (pos_ == before)
                return false; // attributes are separated by white space
            std::string key;
            if (!name(key))
                return false;
            if (++attributes_ > limits_.maxAttributes || !names.insert(key).second)
                return false;
            skipSpace();
            if (peek() != '=')
                return false;
            ++pos_;
            skipSpace();
            const char quote = peek();
            if (quote != '"' && quote != '\'')
                return false;
            ++pos_;
            std::string value;
            if (!characters(value, quote) || atEnd())
                return false;
            ++pos_;
            e.attributes.emplace_back(std::move(key), std::move(value));
        }
    }

    bool content(XmlElement& e, int depth)
    {
        for (;;) {
            if (!characters(e.text, '\0') || atEnd())
                return false;
            if (startsWith("</"))
                return true;
            if (startsWith("<!--")) {
                if (!comment())
                    return false;
            } else if (startsWith("<![CDATA[")) {
                pos_ += 9;
                const std::size_t end = s_.find("]]>", pos_);
                if (end == std::string_view::npos)
                    return false;
                e.text.append(s_.substr(pos_, end - pos_));
                pos_ = end + 3;
            } else if (startsWith("<?")) {
                if (!skipPast("?>"))
                    return false;
            } else if (startsWith("<!")) {
                return false;
            } else {
                XmlElement child;
                if (!element(child, depth + 1))
                    return false;
                e.children.push_back(std::move(child));
            }
        }
    }

    bool element(XmlElement& e, int depth)
    {
        if (depth > limits_.maxDepth || ++elements_ > limits_.maxElements)
            return false;
        ++pos_; // <
        if (!name(e.name) || !attributes(e))
            return false;
        if (skip("/>"))
            return true;
        ++pos_; // >
        if (!content(e, depth))
            return false;
        pos_ += 2; // </
        std::string closing;
        if (!name(closing) || closing != e.name)
            return false;
        skipSpace();
        if (peek() != '>')
            return false;
        ++pos_;
        return true;
    }
};

} // namespace

std::optional<XmlElement> parseXml(std::string_view text, const XmlLimits& limits)
{
    return text::parseWithin<Parser>(text, limits);
}

} // namespace kilopix::libinput_source
