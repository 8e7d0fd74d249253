#pragma once
// UTF-8 as the JSON and XML readers take it: only well-formed sequences are
// text. The C locale's character classes are kilopix/char_class.h.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kilopix::libinput_source::text {

// The length of the well-formed UTF-8 sequence at the start of `s` (shortest form,
// no surrogates, at most U+10FFFF), or 0 when there is none.
std::size_t utf8SequenceLength(std::string_view s);

// Appends the code point as UTF-8; the caller passes a valid scalar value.
void appendUtf8(std::string& out, std::uint32_t cp);

} // namespace kilopix::libinput_source::text
