// Replies and files at the readers' bounds: a JSON object or an XML element of
// as many members or attributes as the bounds allow is read whole, a name
// repeated at its end still refuses it, and one beyond the bounds is refused.
// Reading must be linear in the size (the speed is measured in
// bench/libinput_readers_bench.cpp): with the larger bounds these readers once
// had, a JSON object of 190,000 members and an element of 105,000 attributes
// read in milliseconds; a quadratic reader leaves them to the case's time limit.

#include "libinput_source/json.h"
#include "libinput_source/xml.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

namespace li = kilopix::libinput_source;

// A distinct short name for each index.
std::string nameOf(std::size_t i)
{
    std::string s = "a";
    do {
        s += "0123456789abcdefghijklmnopqrstuvwxyz"[i % 36];
        i /= 36;
    } while (i);
    return s;
}

// {"a0":0,"a1":0,...}, the last name again at the end when `repeat`.
std::string wideObject(std::size_t members, bool repeat)
{
    std::string json = "{";
    for (std::size_t i = 0; i < members; ++i)
        json += (i ? ",\"" : "\"") + nameOf(i) + "\":0";
    if (repeat)
        json += ",\"" + nameOf(0) + "\":1";
    return json + "}";
}

std::string wideElement(std::size_t attributes, bool repeat)
{
    std::string xml = "<labwc_config><libinput><device";
    for (std::size_t i = 0; i < attributes; ++i)
        xml += " " + nameOf(i) + "=\"\"";
    if (repeat)
        xml += " " + nameOf(0) + "=\"1\"";
    return xml + "/></libinput></labwc_config>";
}

// The bounds these readers had before: inputs of this size must still read in
// time linear in their size.
constexpr li::JsonLimits kWideJson{4 * 1024 * 1024, 32, 200'000};
constexpr li::XmlLimits kWideXml{1024 * 1024, 32, 50'000, 200'000};

struct WideCase {
    const char* name;
    std::function<std::optional<std::size_t>()> read; // the names read, or nothing when refused
    std::optional<std::size_t> names;
};

class WideInput : public ::testing::TestWithParam<WideCase> {};

TEST_P(WideInput, IsReadWholeOrRefusedWhole) { EXPECT_EQ(GetParam().read(), GetParam().names); }

std::optional<std::size_t> jsonMembers(const std::string& text, const li::JsonLimits& limits = {})
{
    const auto doc = li::parseJson(text, limits);
    return doc ? std::optional(doc->members.size()) : std::nullopt;
}

std::optional<std::size_t> deviceAttributes(const std::string& text, const li::XmlLimits& limits = {})
{
    const auto doc = li::parseXml(text, limits);
    if (!doc || doc->children.empty() || doc->children[0].children.empty())
        return std::nullopt;
    return doc->children[0].children[0].attributes.size();
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, WideInput,
    ::testing::Values(
        WideCase{"Json190000Members", [] { return jsonMembers(wideObject(190'000, false), kWideJson); },
                 190'000},
        WideCase{"Json190000MembersAndTheFirstAgain",
                 [] { return jsonMembers(wideObject(190'000, true), kWideJson); }, std::nullopt},
        WideCase{"Json190000MembersBeyondTheBounds", [] { return jsonMembers(wideObject(190'000, false)); },
                 std::nullopt},
        WideCase{"JsonMembersAtTheBound", [] { return jsonMembers(wideObject(19'999, false)); }, 19'999},
        WideCase{"JsonMembersAtTheBoundAndTheFirstAgain",
                 [] { return jsonMembers(wideObject(19'998, true)); }, std::nullopt},
        WideCase{"Xml105000Attributes",
                 [] { return deviceAttributes(wideElement(105'000, false), kWideXml); }, 105'000},
        WideCase{"Xml105000AttributesAndTheFirstAgain",
                 [] { return deviceAttributes(wideElement(105'000, true), kWideXml); }, std::nullopt},
        WideCase{"Xml105000AttributesBeyondTheBounds",
                 [] { return deviceAttributes(wideElement(105'000, false)); }, std::nullopt},
        WideCase{"XmlAttributesAtTheBound", [] { return deviceAttributes(wideElement(20'000, false)); },
                 20'000},
        WideCase{"XmlAttributesAtTheBoundAndTheFirstAgain",
                 [] { return deviceAttributes(wideElement(19'999, true)); }, std::nullopt}),
    [](const testing::TestParamInfo<WideCase>& i) { return std::string(i.param.name); });

TEST(WideInput, TheWideTextsAreWithinTheFormerBytes)
{
    EXPECT_LE(wideObject(190'000, true).size(), kWideJson.maxBytes);
    EXPECT_LE(wideElement(105'000, true).size(), kWideXml.maxBytes);
}

} // namespace
