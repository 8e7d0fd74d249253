#pragma once
// Character rules shared by the JSON and XML readers: the same answer whatever
// locale the process runs under.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kilopix::libinput_source::text {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// 0 to 15 for a hexadecimal digit, -1 for anything else.
inline int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The length of the well-formed UTF-8 sequence at the start of `s` (shortest form,
// no surrogates, at most U+10FFFF), or 0 when there is none.
std::size_t utf8SequenceLength(std::string_view s);

// Appends the code point as UTF-8; the caller passes a valid scalar value.
void appendUtf8(std::string& out, std::uint32_t cp);

// ASCII-only case-insensitive equality, as strcasecmp in the C locale.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

} // namespace kilopix::libinput_source::text
