// Names taken from data as XML names: the one mapping, the writers' guard for names that are still
// no QName, and the one log line of a run.
#include "core/XmlNames.h"
#include "RunLogTesting.h"
#include "core/StringC.h"
#include "core/XML_Bit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase
{
    const char* what;
    std::u16string name;
    std::u16string written;
};

const NameCase kChanged[] = {
    {"a blank", u"JOHN SMITH", u"JOHN_SMITH"},
    {"a bracket", u"A(B", u"A_B"},
    {"a slash", u"A/B", u"A_B"},
    {"an equals sign", u"A=B", u"A_B"},
    {"an at sign", u"A@B", u"A_B"},
    {"an ampersand", u"A&B", u"A_B"},
    {"a colon", u"A:B", u"A_B"},
    {"a leading digit", u"1X", u"_X"},
    {"a leading hyphen", u"-X", u"_X"},
    {"a leading full stop", u".X", u"_X"},
    {"the empty name", u"", u"_"},
    {"U+F0000, beyond the name characters", u"\U000F0000X", u"_X"},
    {"U+10FFFD", u"A\U0010FFFD", u"A_"},
    {"a lone high surrogate", {u'A', 0xD83D, u'B'}, u"A_B"},
    {"a lone low surrogate", {0xDE00, u'B'}, u"_B"},
    {"a control character", {u'A', 0x01}, u"A_"},
};

const std::u16string kKept[] = {
    u"NAME",         u"_x",         u"a-b.c9",  u"\u00C4\u00D6\u00DC\u00E4\u00F6\u00FC\u00DF",
    u"\u6C0F\u540D", u"\U00010000", u"A\uFFFD", u"x\u00B7\u0300\u203F",
};

TEST(XmlNames, EachCharacterThatCannotStandWhereItStandsBecomesAnUnderscore)
{
    for (const NameCase& row : kChanged) {
        SCOPED_TRACE(row.what);
        const StringC name{std::u16string_view(row.name)};
        EXPECT_FALSE(IsXmlNCName(name));
        const StringC written = XmlNCName(name);
        EXPECT_EQ(written.view(), row.written);
        EXPECT_TRUE(IsXmlNCName(written));
    }
}

TEST(XmlNames, AValidNameStaysExactlyAsItIs)
{
    for (const std::u16string& name : kKept) {
        const StringC text{std::u16string_view(name)};
        EXPECT_TRUE(IsXmlNCName(text)) << StringC(text).toStdUtf8String();
        EXPECT_EQ(XmlNCName(text).view(), name);
    }
}

TEST(XmlNames, AQNameHasOneColonBetweenTwoNCNames)
{
    const std::pair<const char16_t*, bool> rows[] = {
        {u"rdf:li", true}, {u"kvDoc:NAME", true}, {u"NAME", true},  {u"a:b:c", false},
        {u":b", false},    {u"a:", false},        {u"a:1b", false}, {u"", false},
    };
    for (const auto& [name, qname] : rows)
        EXPECT_EQ(IsXmlQName(StringC(name)), qname) << StringC(name).toStdUtf8String();
}

using XmlNamesWritingTest = RunLogTest;

TEST_F(XmlNamesWritingTest, TheTreeWritesWhatIsNoQNameAsAnXmlName)
{
    XML_Bit root(u"kv:root", u"");
    root.children.AddAsPointer(
        new XML_Bit(StringC(u"JOHN SMITH"), StringC(u"v"), new XML_Attribut(StringC(u"a b"), StringC(u"w"))));
    root.children.AddAsPointer(new XML_Bit(u"a:b:c", u""));
    auto* instruction = root.children.AddAsPointer(new XML_Bit());
    instruction->kind = XML_KindPI;
    instruction->name = StringC(u"1pi");
    instruction->text = StringC(u"d");
    EXPECT_EQ(root.to_String(0).view(),
              u"<kv:root>\n <JOHN_SMITH a_b=\"w\">v</JOHN_SMITH>\n <a_b_c/>\n<?_pi d?>\n</kv:root>\n");

    int depth = 0;
    XML_Bit streamed(u"x", u"");
    streamed.name = StringC(u"x y");
    EXPECT_EQ(streamed.to_StartString(depth).view(), u"<x_y>\n");
    EXPECT_EQ(streamed.to_StopString(depth).view(), u"</x_y>\n");
}

TEST_F(XmlNamesWritingTest, TheRunLogsOnceTheFirstNameChangedAndWhatItBecame)
{
    EXPECT_EQ(XmlNCNameForWriting(StringC(u"NAME")).view(), u"NAME");
    EXPECT_EQ(log().find("XML"), std::string::npos) << "a valid name is no news";

    EXPECT_EQ(XmlNCNameForWriting(StringC(u"A(B")).view(), u"A_B");
    EXPECT_EQ(XmlQNameForWriting(StringC(u"1X")).view(), u"_X");
    EXPECT_EQ(XmlQNameForWriting(StringC(u"kvPage:X")).view(), u"kvPage:X");
    const std::string line = "names that are no XML names were written changed, first 'A(B' as 'A_B'";
    EXPECT_NE(log().find(line), std::string::npos) << log();
    EXPECT_EQ(log().find("1X"), std::string::npos) << "one line per run";

    startRun();
    XmlNCNameForWriting(StringC(u"1X"));
    EXPECT_NE(log().find("first '1X' as '_X'"), std::string::npos) << "the next run is told again";
}

} // namespace
