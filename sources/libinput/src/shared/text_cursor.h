#pragma once
// What the JSON and XML readers share: a position in a text of another process
// or of the user, read forward, and the bound on the text's size. White space is
// what both grammars allow between tokens: space, tab, line feed, carriage return.

#include "shared/utf8.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kilopix::libinput_source::text {

class Cursor {
protected:
    explicit Cursor(std::string_view text) : s_(text) {}

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    bool atEnd() const { return pos_ >= s_.size(); }
    char peek() const { return atEnd() ? '\0' : s_[pos_]; }
    bool startsWith(std::string_view word) const { return s_.substr(pos_, word.size()) == word; }

    // Goes past `word` where it comes next; false where it does not.
    bool skip(std::string_view word)
    {
        if (!startsWith(word))
            return false;
        pos_ += word.size();
        return true;
    }

    void skipSpace()
    {
        while (!atEnd() && isSpace(s_[pos_]))
            ++pos_;
    }

    // Appends the UTF-8 sequence that comes next and goes past it; false where
    // no well-formed one does (utf8SequenceLength).
    bool takeUtf8(std::string& out)
    {
        const std::size_t n = utf8SequenceLength(s_.substr(pos_));
        if (n == 0)
            return false;
        out.append(s_.substr(pos_, n));
        pos_ += n;
        return true;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

// The document `Parser` reads from `text`, or nothing for a text beyond the
// limits' maxBytes: it is refused before a byte is read.
template <typename Parser, typename Limits>
auto parseWithin(std::string_view text, const Limits& limits) -> decltype(Parser(text, limits).document())
{
    if (text.size() > limits.maxBytes)
        return std::nullopt;
    return Parser(text, limits).document();
}

} // namespace kilopix::libinput_source::text
