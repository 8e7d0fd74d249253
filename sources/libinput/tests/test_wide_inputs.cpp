// Replies and files at the readers' bounds: a JSON object of 190,000 members and
// an XML element of 105,000 attributes are read whole, and a name repeated at
// their end still refuses them. Reading them must be linear in their size (the
// speed is measured in bench/libinput_readers_bench.cpp); here a reader that is
// not would leave the case to the test's time limit.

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

struct WideCase {
    const char* name;
    std::function<std::optional<std::size_t>()> read; // the names read, or nothing when refused
    std::optional<std::size_t> names;
};

class WideInput : public ::testing::TestWithParam<WideCase> {};

TEST_P(WideInput, IsReadWholeOrRefusedWhole)
{
    EXPECT_EQ(GetParam().read(), GetParam().names);
}

std::optional<std::size_t> jsonMembers(const std::string& text)
{
    const auto doc = li::parseJson(text);
    return doc ? std::optional(doc->members.size()) : std::nullopt;
}

std::optional<std::size_t> deviceAttributes(const std::string& text)
{
    const auto doc = li::parseXml(text);
    if (!doc || doc->children.empty() || doc->children[0].children.empty())
        return std::nullopt;
    return doc->children[0].children[0].attributes.size();
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, WideInput,
    ::testing::Values(
        WideCase{"json_190000_members", [] { return jsonMembers(wideObject(190'000, false)); }, 190'000},
        WideCase{"json_190000_members_and_the_first_again",
                 [] { return jsonMembers(wideObject(190'000, true)); }, std::nullopt},
        WideCase{"xml_105000_attributes", [] { return deviceAttributes(wideElement(105'000, false)); },
                 105'000},
        WideCase{"xml_105000_attributes_and_the_first_again",
                 [] { return deviceAttributes(wideElement(105'000, true)); }, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WideInput, TheTextsAreWithinTheReadersBounds)
{
    EXPECT_LE(wideObject(190'000, true).size(), li::JsonLimits{}.maxBytes);
    EXPECT_LE(wideElement(105'000, true).size(), li::XmlLimits{}.maxBytes);
}

} // namespace
