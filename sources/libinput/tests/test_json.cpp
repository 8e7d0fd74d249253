// The strict JSON reader: what it accepts, and that everything else rejects the
// whole text, each as a named row.

#include "libinput_source/json.h"

#include <gtest/gtest.h>

#include <ostream>

#include <clocale>
#include <string>

namespace {

using kilopix::libinput_source::JsonLimits;
using kilopix::libinput_source::JsonValue;
using kilopix::libinput_source::parseJson;

struct JsonCase {
    const char* name;
    std::string text;
    bool accepted;
};

// The row's name, not its bytes, in test names and failure messages.
void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.name; }

class Json : public testing::TestWithParam<JsonCase> {};

TEST_P(Json, AcceptsOnlyTheGrammar)
{
    EXPECT_EQ(parseJson(GetParam().text).has_value(), GetParam().accepted) << GetParam().text;
}

std::string nestedArrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

INSTANTIATE_TEST_SUITE_P(
    Texts, Json,
    testing::Values(
        JsonCase{"EmptyObject", "{}", true}, JsonCase{"EmptyArray", " [ ] ", true},
        JsonCase{"Scalars", R"([true,false,null,0,-0,1.5,-2e3,1E+2,"x"])", true},
        JsonCase{"Escapes", R"(["\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00"])", true},
        JsonCase{"RawUtf8", "[\"Příliš žluťoučký\"]", true},
        JsonCase{"DepthAtTheLimit", nestedArrays(33), true},
        JsonCase{"DepthBeyondTheLimit", nestedArrays(34), false}, JsonCase{"Empty", "", false},
        JsonCase{"OnlySpace", "  ", false}, JsonCase{"TrailingText", "{} x", false},
        JsonCase{"TwoValues", "{} {}", false}, JsonCase{"TrailingComma", "[1,]", false},
        JsonCase{"TrailingCommaInObject", R"({"a":1,})", false},
        JsonCase{"MissingColon", R"({"a" 1})", false}, JsonCase{"UnquotedName", "{a:1}", false},
        JsonCase{"SingleQuotes", "['a']", false}, JsonCase{"DuplicateName", R"({"a":1,"a":2})", false},
        JsonCase{"LeadingZero", "[01]", false}, JsonCase{"LeadingPlus", "[+1]", false},
        JsonCase{"BareDot", "[1.]", false}, JsonCase{"LeadingDot", "[.5]", false},
        JsonCase{"EmptyExponent", "[1e]", false}, JsonCase{"Hex", "[0x10]", false},
        JsonCase{"NaN", "[NaN]", false}, JsonCase{"Infinity", "[Infinity]", false},
        JsonCase{"OverflowingNumber", "[1e400]", false},
        JsonCase{"ControlCharInString", "[\"a\x01\"]", false},
        JsonCase{"NewlineInString", "[\"a\nb\"]", false}, JsonCase{"UnknownEscape", R"(["\x41"])", false},
        JsonCase{"ShortUnicodeEscape", R"(["\u12"])", false},
        JsonCase{"LoneHighSurrogate", R"(["\ud83d"])", false},
        JsonCase{"LoneLowSurrogate", R"(["\ude00"])", false}, JsonCase{"InvalidUtf8", "[\"\xff\"]", false},
        JsonCase{"OverlongUtf8", "[\"\xc0\xaf\"]", false},
        JsonCase{"EncodedSurrogateUtf8", "[\"\xed\xa0\x80\"]", false},
        JsonCase{"UnterminatedString", "[\"abc", false}, JsonCase{"UnterminatedArray", "[1,2", false},
        JsonCase{"NulInside", std::string("[1]\0", 4), false}, JsonCase{"TruncatedLiteral", "[tru]", false},
        JsonCase{"FormFeedAsSpace", "[\f1]", false}),
    [](const testing::TestParamInfo<JsonCase>& i) { return std::string(i.param.name); });

TEST(JsonValues, KeepKindsOrderAndDecodedText)
{
    const auto v = parseJson(R"({"n": -12.5, "s": "a\u00e9\ud83d\ude00", "l": [true, null], "o": {}})");
    ASSERT_TRUE(v);
    ASSERT_EQ(v->members.size(), 4u);
    EXPECT_EQ(v->members[0].name, "n");
    EXPECT_EQ(v->member("n")->number, -12.5);
    EXPECT_EQ(v->member("s")->text, "a\xc3\xa9\xf0\x9f\x98\x80");
    ASSERT_EQ(v->member("l")->items.size(), 2u);
    EXPECT_TRUE(v->member("l")->items[0].boolean);
    EXPECT_EQ(v->member("l")->items[1].kind, JsonValue::Kind::Null);
    EXPECT_EQ(v->member("o")->kind, JsonValue::Kind::Object);
    EXPECT_EQ(v->member("missing"), nullptr);
    EXPECT_EQ(v->member("l")->member("x"), nullptr); // an array has no members
}

TEST(JsonValues, NumbersAreReadWhateverTheLocale)
{
    // Under a decimal comma the full stop must still be the only decimal mark.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "cs_CZ.UTF-8");
    const auto v = parseJson("[0.30000001192092896, 1e-3]");
    EXPECT_EQ(parseJson("[0,5]")->items.size(), 2u); // a comma only separates values
    std::setlocale(LC_ALL, before.c_str());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->items[0].number, static_cast<double>(0.3f));
    EXPECT_EQ(v->items[1].number, 0.001);
}

TEST(JsonLimits, BoundBytesAndValues)
{
    JsonLimits small;
    small.maxBytes = 8;
    EXPECT_TRUE(parseJson("[1,2,3]", small));
    EXPECT_FALSE(parseJson("[1,2,3,4]", small));
    JsonLimits few;
    few.maxValues = 3;
    EXPECT_TRUE(parseJson("[1,2]", few));
    EXPECT_FALSE(parseJson("[1,2,3]", few));
}

} // namespace
