#include "kilopix/readout.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace kilopix {

namespace {

constexpr int kSignificant = 15;

// The leading significant digits of |value|, exact (not rounded), and the decimal
// exponent of the first one: value = d0.d1d2... x 10^exponent.
struct Digits {
    std::array<char, kSignificant + 1> d{};
    int exponent = 0;
};

Digits exactLeadingDigits(double magnitude)
{
    Digits out;
    // 25 significant digits, correctly rounded, hold the first 16 exactly unless
    // the rounding carried into them, which leaves digits 17 to 25 all zero.
    char buf[800];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 24);
    auto looksCarried = [&] {
        // buf: d '.' 24 digits 'e' ...; digits 17..25 are buf[17]..buf[25]
        for (int i = 17; i <= 25; ++i)
            if (buf[i] != '0')
                return false;
        return true;
    };
    if (looksCarried()) // rare: fall back to every digit of the binary value
        res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 767);
    out.d[0] = buf[0];
    for (int i = 1; i <= kSignificant; ++i)
        out.d[static_cast<std::size_t>(i)] = buf[i + 1];
    const char* e = static_cast<const char*>(std::memchr(buf, 'e', static_cast<std::size_t>(res.ptr - buf)));
    std::from_chars(e + (e[1] == '+' ? 2 : 1), res.ptr, out.exponent);
    return out;
}

} // namespace

std::string generalFormat(double value, std::string_view sep)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";

    Digits g = exactLeadingDigits(std::fabs(value));
    // Round half up on the 16th significant digit.
    int count = kSignificant;
    if (g.d[kSignificant] >= '5') {
        int i = kSignificant - 1;
        while (i >= 0 && g.d[static_cast<std::size_t>(i)] == '9')
            g.d[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            g.d[0] = '1';
            ++g.exponent;
        } else {
            ++g.d[static_cast<std::size_t>(i)];
        }
    }
    while (count > 1 && g.d[static_cast<std::size_t>(count - 1)] == '0')
        --count;
    const std::string_view digits(g.d.data(), static_cast<std::size_t>(count));

    std::string out;
    if (value < 0)
        out += '-';
    if (g.exponent >= -4 && g.exponent < 15) {
        if (g.exponent >= 0) {
            const auto whole = static_cast<std::size_t>(g.exponent + 1);
            if (digits.size() <= whole) {
                out += digits;
                out.append(whole - digits.size(), '0');
            } else {
                out += digits.substr(0, whole);
                out += sep;
                out += digits.substr(whole);
            }
        } else {
            out += '0';
            out += sep;
            out.append(static_cast<std::size_t>(-g.exponent - 1), '0');
            out += digits;
        }
    } else {
        out += digits[0];
        if (digits.size() > 1) {
            out += sep;
            out += digits.substr(1);
        }
        out += 'E';
        char exp[8];
        auto r = std::to_chars(exp, exp + sizeof exp, g.exponent);
        out.append(exp, r.ptr);
    }
    return out;
}

std::string wholeNumberFormat(double value)
{
    if (!std::isfinite(value))
        return generalFormat(value, ".");
    const double f = std::floor(value);
    if (f == 0)
        return "0"; // also for -0.0
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed, 0);
    return std::string(buf, r.ptr);
}

std::string readoutText(const MeterState& s, std::string_view decimalSeparator)
{
    return s.rounding ? wholeNumberFormat(s.distance) : generalFormat(s.distance, decimalSeparator);
}

std::optional<int> refreshInterval(std::int32_t refreshCode)
{
    switch (refreshCode) {
    case 0: return 1;
    case 1: return 1000;
    case 2: return 2000;
    case 5: return 5000;
    default: return std::nullopt;
    }
}

bool isKnownRefreshCode(std::int32_t refreshCode) { return refreshInterval(refreshCode).has_value(); }

} // namespace kilopix
