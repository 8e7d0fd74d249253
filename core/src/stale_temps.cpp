#include "stale_temps.h"

#include "link_resolve.h"
#include "process_probe.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

namespace kilopix::detail {

namespace fs = std::filesystem;

namespace {

template <typename Char>
bool isDigit(Char c)
{
    return c >= Char('0') && c <= Char('9');
}

// Decimal digits from `i` without a leading zero (but "0" itself), at most `limit`.
template <typename String>
std::optional<std::uint64_t> number(const String& s, std::size_t& i, std::uint64_t limit)
{
    using Char = typename String::value_type;
    const std::size_t start = i;
    std::uint64_t v = 0;
    while (i < s.size() && isDigit(s[i])) {
        if (i - start == 19)
            return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(s[i++] - Char('0'));
    }
    if (i == start || (s[start] == Char('0') && i - start > 1) || v > limit)
        return std::nullopt;
    return v;
}

} // namespace

fs::path tempPath(const fs::path& target, std::uint32_t n)
{
    std::string suffix = "."; // appended piece by piece: GCC 12 warns of "." + text
    suffix += std::to_string(ownProcessId());
    suffix += '.';
    suffix += std::to_string(n);
    suffix += ".tmp";
    fs::path tmp = target;
    tmp += suffix;
    return tmp;
}

std::optional<std::uint64_t> tempWriter(const fs::path::string_type& name, const fs::path::string_type& base,
                                        std::uint64_t maxPid)
{
    using Char = fs::path::value_type;
    if (name.size() <= base.size() + 1 || name.compare(0, base.size(), base) != 0
        || name[base.size()] != Char('.'))
        return std::nullopt;
    std::size_t i = base.size() + 1;
    const std::optional<std::uint64_t> pid = number(name, i, maxPid);
    if (!pid || *pid == 0 || i >= name.size() || name[i++] != Char('.'))
        return std::nullopt;
    if (!number(name, i, std::numeric_limits<std::uint32_t>::max()))
        return std::nullopt;
    if (name.compare(i, fs::path::string_type::npos, fs::path(".tmp").native()) != 0)
        return std::nullopt;
    return pid;
}

void removeStaleTemps(const fs::path& real, std::uintmax_t maxBytes)
{
    const fs::path::string_type base = real.filename().native();
    const std::uint64_t maxPid = maxProcessId();
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(real), ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<std::uint64_t> writer = tempWriter(it->path().filename().native(), base, maxPid);
        if (!writer || (*writer != ownProcessId() && processRuns(*writer)))
            continue;
        if (mayBeOurs(it->path(), maxBytes)) {
            std::error_code removeError;
            fs::remove(it->path(), removeError);
        }
    }
}

} // namespace kilopix::detail
