// The strict XML reader: the documents it takes apart, and the rows that make it
// read nothing at all.

#include "libinput_source/xml.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace {

using kilopix::libinput_source::parseXml;
using kilopix::libinput_source::XmlLimits;

struct XmlCase {
    const char* name;
    std::string text;
    bool accepted;
};

// The row's name, not its bytes, in test names and failure messages.
void PrintTo(const XmlCase& c, std::ostream* os) { *os << c.name; }

class Xml : public testing::TestWithParam<XmlCase> {};

TEST_P(Xml, AcceptsOnlyWellFormedDocuments)
{
    EXPECT_EQ(parseXml(GetParam().text).has_value(), GetParam().accepted) << GetParam().text;
}

std::string nestedElements(int depth)
{
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "<a>";
    for (int i = 0; i < depth; ++i)
        s += "</a>";
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Documents, Xml,
    testing::Values(
        XmlCase{"SelfClosingRoot", "<r/>", true},
        XmlCase{"PrologCommentsAndSpace", "<?xml version=\"1.0\"?>\n<!-- c -->\n<r> </r>\n<!-- d -->", true},
        XmlCase{"ByteOrderMark", "\xEF\xBB\xBF<r/>", true},
        XmlCase{"AttributesBothQuotes", "<r a=\"1\" b='2'/>", true},
        XmlCase{"References", "<r>&lt;&gt;&amp;&quot;&apos;&#65;&#x42;</r>", true},
        XmlCase{"Cdata", "<r><![CDATA[<not markup>]]></r>", true},
        XmlCase{"DepthAtTheLimit", nestedElements(33), true},
        XmlCase{"DepthBeyondTheLimit", nestedElements(34), false}, XmlCase{"Empty", "", false},
        XmlCase{"TextOnly", "hello", false}, XmlCase{"TwoRoots", "<a/><b/>", false},
        XmlCase{"TextAfterRoot", "<a/>x", false}, XmlCase{"Mismatched", "<a><b></a></b>", false},
        XmlCase{"Unclosed", "<a><b></b>", false},
        XmlCase{"Doctype", "<!DOCTYPE r [<!ENTITY x \"y\">]><r>&x;</r>", false},
        XmlCase{"UnknownEntity", "<r>&nbsp;</r>", false}, XmlCase{"BareAmpersand", "<r>a & b</r>", false},
        XmlCase{"LessThanInAttribute", "<r a=\"<\"/>", false},
        XmlCase{"UnquotedAttribute", "<r a=1/>", false},
        XmlCase{"DuplicateAttribute", "<r a=\"1\" a=\"2\"/>", false},
        XmlCase{"AttributesWithoutSpace", "<r a=\"1\"b=\"2\"/>", false},
        XmlCase{"DoubleDashInComment", "<r><!-- a -- b --></r>", false},
        XmlCase{"UnterminatedComment", "<r><!-- a </r>", false},
        XmlCase{"ReferenceToNul", "<r>&#0;</r>", false},
        XmlCase{"ReferenceBeyondUnicode", "<r>&#x110000;</r>", false},
        XmlCase{"ReferenceToSurrogate", "<r>&#xD800;</r>", false},
        XmlCase{"ControlCharacter", "<r>\x01</r>", false}, XmlCase{"InvalidUtf8", "<r>\xff</r>", false},
        XmlCase{"NameStartingWithDigit", "<1r/>", false},
        XmlCase{"NulInside", std::string("<r>\0</r>", 8), false}),
    [](const testing::TestParamInfo<XmlCase>& i) { return std::string(i.param.name); });

TEST(XmlTree, KeepsNamesAttributesTextAndChildrenInOrder)
{
    const auto r = parseXml("<r k=\"v &amp; w\">a<c1>x</c1>b<!-- no --><c2/><![CDATA[<y>]]></r>");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name, "r");
    ASSERT_EQ(r->attributes.size(), 1u);
    EXPECT_EQ(r->attributes[0].second, "v & w");
    EXPECT_EQ(r->text, "ab<y>");
    ASSERT_EQ(r->children.size(), 2u);
    EXPECT_EQ(r->children[0].name, "c1");
    EXPECT_EQ(r->children[0].text, "x");
    EXPECT_EQ(r->children[1].name, "c2");
}

TEST(XmlTree, NumericReferencesBecomeUtf8)
{
    const auto r = parseXml("<r>&#233;&#x1F600;</r>");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text, "\xc3\xa9\xf0\x9f\x98\x80");
}

TEST(XmlLimits, BoundBytesAndElements)
{
    XmlLimits few;
    few.maxElements = 2;
    EXPECT_TRUE(parseXml("<r><a/></r>", few));
    EXPECT_FALSE(parseXml("<r><a/><b/></r>", few));
    XmlLimits attributes;
    attributes.maxAttributes = 2;
    EXPECT_TRUE(parseXml("<r a='1'><b c='2'/></r>", attributes));
    EXPECT_FALSE(parseXml("<r a='1'><b c='2' d='3'/></r>", attributes));
    XmlLimits small;
    small.maxBytes = 4;
    EXPECT_TRUE(parseXml("<r/>", small));
    EXPECT_FALSE(parseXml("<r />", small));
}

} // namespace
