// Characters XML 1.0 cannot hold, as the XML writers write them: each as a blank, in element text,
// attribute values and names alike, with one warning per run; every other character unchanged.
#include "RunLogTesting.h"
#include "ScratchDirectory.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/StringC.h"
#include "core/XML_File.h"
#include "core/XmlCharacters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string utf8(const StringC& text)
{
    BytestringC bytes;
    bytes.encodeUTF8Replacing(text, false);
    return std::string(bytes.c_str(), static_cast<std::size_t>(bytes.length()));
}

// The node as a file holds it, read back by the program's own XML reader; the parse error when
// the file is not well-formed.
struct ReadBack
{
    std::string error;
    XML_File file;
};

void readBack(const XML_Bit& node, ReadBack& result)
{
    BytestringC bytes;
    node.to_UTF8(bytes, 0);
    StringC error;
    if (result.file.readString(bytes, error) != 1)
        result.error = utf8(error);
}

using XmlCharactersTest = RunLogTest;

struct RefusedCase
{
    const char* what;
    std::u16string value;   // between "a" and "b"
    std::u16string written; // what a reader of the file gets back
};

const RefusedCase kRefused[] = {
    {"SOH", {u'a', 0x01, u'b'}, u"a b"},
    {"NUL", {u'a', 0x00, u'b'}, u"a b"},
    {"vertical tab and form feed", {u'a', 0x0B, 0x0C, u'b'}, u"a  b"},
    {"unit separator", {u'a', 0x1F, u'b'}, u"a b"},
    {"U+FFFE", {u'a', 0xFFFE, u'b'}, u"a b"},
    {"U+FFFF", {u'a', 0xFFFF, u'b'}, u"a b"},
    {"a high surrogate before a letter", {u'a', 0xD83D, u'b'}, u"a b"},
    {"a high surrogate at the end", {u'a', u'b', 0xD83D}, u"ab "},
    {"a low surrogate alone", {u'a', 0xDE00, u'b'}, u"a b"},
    {"two high surrogates before their low one", {u'a', 0xD83D, 0xD83D, 0xDE00, u'b'}, u"a \U0001F600b"},
};

TEST_F(XmlCharactersTest, EachCharacterXmlCannotHoldIsWrittenAsABlankInTextAndAttributes)
{
    for (const RefusedCase& row : kRefused) {
        SCOPED_TRACE(row.what);
        const StringC value{std::u16string_view(row.value)};
        XML_Bit node(u"n", value, new XML_Attribut(StringC(u"v"), value));
        node.children.AddAsPointer(new XML_Bit(u"inner", u""));

        ReadBack read;
        readBack(node, read);
        ASSERT_EQ(read.error, "") << utf8(node.to_String(0));
        ASSERT_EQ(read.file.children.count(), 1);
        const XML_Bit& element = read.file.children[0];
        EXPECT_EQ(element.text.view(), row.written);
        EXPECT_EQ(element.attributes.Find(u"v").view(), row.written);
        EXPECT_EQ(value.view(), row.value) << "the node keeps its value; only the file has blanks";
    }
}

TEST_F(XmlCharactersTest, TextNodesAndInstructionsHoldNoSuchCharacterEitherAndNamesBecomeXmlNames)
{
    XML_Bit root(u"root", u"");
    auto* element = root.children.AddAsPointer(new XML_Bit(StringC(u"a\x01"
                                                                  u"b"),
                                                           StringC(), new XML_Attribut(StringC(u"c\x02"), StringC(u"x"))));
    auto* text = element->children.AddAsPointer(new XML_Bit());
    text->kind = XML_KindText;
    text->text = StringC(u"t\x03");
    auto* instruction = root.children.AddAsPointer(new XML_Bit());
    instruction->kind = XML_KindPI;
    instruction->name = StringC(u"pi");
    instruction->text = StringC(u"d\x04");
    const StringC written = root.to_String(0);
    EXPECT_EQ(written.view(), u"<root>\n <a_b c_=\"x\">\nt  </a_b>\n<?pi d ?>\n</root>\n");
    EXPECT_FALSE(XmlNeedsCleaning(written));
}

TEST_F(XmlCharactersTest, EveryOtherCharacterPassesUnchanged)
{
    const StringC value(u"tab\there, line\nfeed, return\r, \u00E4\u00F6\u00FC\u00DF, \uFFFD, \U0001F600, \uFFFD\uE000");
    EXPECT_FALSE(XmlNeedsCleaning(value));
    XML_Bit node(u"n", value);
    ReadBack read;
    readBack(node, read);
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.file.children[0].text, value);
    // In an attribute value a reader turns a raw TAB into a blank, as XML wants it.
    const StringC attributeValue(u"line\nfeed, return\r, \u00E4\u00F6\u00FC\u00DF, \uFFFD, \U0001F600, \uE000");
    XML_Bit attribute(u"n", u"", new XML_Attribut(StringC(u"v"), attributeValue));
    ReadBack readAttribute;
    readBack(attribute, readAttribute);
    ASSERT_EQ(readAttribute.error, "");
    EXPECT_EQ(readAttribute.file.children[0].attributes.Find(u"v"), attributeValue);
    EXPECT_EQ(log().find("XML"), std::string::npos) << "nothing was blanked, nothing is said";
}

TEST_F(XmlCharactersTest, TheRunIsWarnedOnceNamingTheFirstValue)
{
    XML_Bit first(u"n", StringC(u"first\x01value"));
    XML_Bit second(u"n", u"", new XML_Attribut(StringC(u"v"), StringC(u"second\x02value")));
    first.to_String(0);
    second.to_String(0);
    first.to_String(0);
    const std::string warning = "characters that XML cannot hold were written as blanks, first in 'first value'";
    const std::string logged = log();
    ASSERT_NE(logged.find(warning), std::string::npos) << logged;
    EXPECT_EQ(logged.find("cannot hold"), logged.rfind("cannot hold")) << logged;
    EXPECT_EQ(logged.find("second"), std::string::npos) << logged;

    // The next run is warned again.
    SysLog.reset();
    SysLog.setOutputChannel(StringC::fromUtf8String(scratch_.path("next.log")));
    second.to_String(0);
    EXPECT_NE(ScratchDirectory::read(scratch_.path("next.log")).find("first in 'second value'"), std::string::npos);
}

// An escaped byte of a file name is named as the byte it stands for, a control as the blank it
// became; a character of a pair stays.
TEST_F(XmlCharactersTest, TheWarningNamesAnEscapedByteAsItsByte)
{
    XML_Bit node(u"n", StringC(u"M\xDCE4rz\x01\U0001F600"));
    node.to_String(0);
    const std::string logged = log();
    EXPECT_NE(logged.find("first in 'M\\xe4rz \xF0\x9F\x98\x80'"), std::string::npos) << logged;
}

TEST_F(XmlCharactersTest, ALongValueIsNamedByItsBeginning)
{
    std::u16string value(5000, u'x');
    value[4000] = 0xFFFF;
    XML_Bit node(u"n", StringC(value));
    node.to_String(0);
    const std::string logged = log();
    EXPECT_NE(logged.find("first in '" + std::string(80, 'x') + "...'"), std::string::npos) << logged;
}

} // namespace
