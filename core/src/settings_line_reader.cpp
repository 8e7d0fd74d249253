#include "settings_line_reader.h"

#include "kilopix/char_class.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace kilopix {

using chars::isDigit;
using chars::isSpace;

SettingsLineReader::SettingsLineReader(std::string text, std::string_view decimalSeparator)
    : text_(std::move(text)), separator_(decimalSeparator)
{
}

void SettingsLineReader::integer(std::int32_t& target)
{
    if (stopped_)
        return failed();
    if (atEnd())
        return;
    const std::string_view rest = std::string_view(text_).substr(pos_);
    std::size_t i = 0;
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-'))
        ++i;
    const std::size_t digitsStart = i;
    while (i < rest.size() && isDigit(rest[i]))
        ++i;
    if (i == digitsStart)
        return stop();
    pos_ += i;
    const char* first = rest.data() + (rest[0] == '+' ? 1 : 0);
    std::int32_t value = 0;
    const auto r = std::from_chars(first, rest.data() + i, value);
    if (r.ec == std::errc())
        target = value;
    else
        failed();
    skipSpace();
}

void SettingsLineReader::flag(bool& target)
{
    std::int32_t v = target ? 1 : 0;
    integer(v);
    target = v == 1;
}

void SettingsLineReader::stop()
{
    stopped_ = true;
    failed();
}

void SettingsLineReader::failed()
{
    if (firstUnread_ == 0)
        firstUnread_ = line_;
}

bool SettingsLineReader::atEnd()
{
    skipSpace();
    if (pos_ < text_.size())
        return false;
    if (firstMissing_ == 0)
        firstMissing_ = line_;
    return true;
}

void SettingsLineReader::skipSpace()
{
    while (pos_ < text_.size() && isSpace(text_[pos_]))
        ++pos_;
}

} // namespace kilopix
