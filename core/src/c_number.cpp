#include "kilopix/c_number.h"

#include "kilopix/char_class.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <system_error>

namespace kilopix {

namespace {

using chars::isAlnum;
using chars::isDigit;
using chars::isHexDigit;
using chars::isSpace;

bool startsWithNoCase(std::string_view text, std::string_view word)
{
    if (text.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (chars::toLower(text[i]) != word[i])
            return false;
    return true;
}

// Digits with an optional point and an optional exponent; returns the end of the
// longest prefix that is a complete number, or `i` itself when there is none.
template <typename DigitTest>
std::size_t scanMantissa(std::string_view s, std::size_t i, DigitTest digit, char expLetter)
{
    const std::size_t start = i;
    std::size_t n = 0;
    while (i < s.size() && digit(s[i])) {
        ++i;
        ++n;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && digit(s[i])) {
            ++i;
            ++n;
        }
    }
    if (n == 0)
        return start;
    if (i < s.size() && (s[i] == expLetter || s[i] == expLetter - 'a' + 'A')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

template <typename Float>
NumberScan scan(std::string_view text, Float& out, std::size_t& length)
{
    length = 0;
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::string_view body = text.substr(i);

    if (startsWithNoCase(body, "inf") || startsWithNoCase(body, "nan")) {
        std::size_t n = startsWithNoCase(body, "infinity") ? 8 : 3;
        if (startsWithNoCase(body, "nan") && n < body.size() && body[n] == '(') {
            std::size_t j = n + 1;
            while (j < body.size() && (isAlnum(body[j]) || body[j] == '_'))
                ++j;
            if (j < body.size() && body[j] == ')')
                n = j + 1;
        }
        length = i + n;
        return NumberScan::OutOfRange; // not a finite value
    }

    std::string_view number;
    std::chars_format format = std::chars_format::general;
    std::size_t end = 0;
    if (body.size() >= 3 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')
        && (isHexDigit(body[2]) || (body[2] == '.' && body.size() > 3 && isHexDigit(body[3])))) {
        end = scanMantissa(body, 2, isHexDigit, 'p');
        number = body.substr(2, end - 2);
        format = std::chars_format::hex;
    } else {
        end = scanMantissa(body, 0, isDigit, 'e');
        number = body.substr(0, end);
    }
    if (end == 0)
        return NumberScan::NoNumber;
    length = i + end;

    Float value{};
    const auto r = std::from_chars(number.data(), number.data() + number.size(), value, format);
    if (r.ec != std::errc() || !std::isfinite(value))
        return NumberScan::OutOfRange;
    out = negative ? -value : value;
    return NumberScan::Value;
}

} // namespace

NumberScan scanCNumber(std::string_view text, double& value, std::size_t& length)
{
    return scan(text, value, length);
}

NumberScan scanCNumber(std::string_view text, float& value, std::size_t& length)
{
    return scan(text, value, length);
}

} // namespace kilopix
