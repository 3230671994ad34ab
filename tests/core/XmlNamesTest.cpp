// Names taken from data as XML names: the one mapping, the writers' guard for names that are still
// no QName, and the one log line of a run.
#include "core/XmlNames.h"
#include "RunLogTesting.h"
#include "core/StringC.h"
#include "core/XML_Bit.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// A character beyond the BMP takes two UTF-16 units, so the fill constructor of u16string, which
// repeats one unit, cannot build these names. Appending whole strings keeps each pair together:
// U+1F600 taken 999 times gives 1,998 units.
std::u16string repeated(const std::u16string& text, int times)
{
    std::u16string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// A name as it comes from data and as it must be written. In the suffix test the written name also
// supplies the suffix, so there it has to end in one.
struct NameCase
{
    const char* what;
    std::u16string name;
    std::u16string written;
};

// Each row needs a name that is invalid as it stands, since the test asserts that before it maps.
// The byte rows lie just past the limit: 84 characters of 3 bytes are 252 bytes, so 83 with 249
// remain. A replaced character counts as the one byte of its underscore, hence 249 + 1 + 1 has
// room for the X but not for the Y. After 300 ASCII characters the umlaut is dropped and all 300
// stay, because the byte limit does not bind a name of pure ASCII.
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
    {"U+10000, plane 1", u"\U00010000X", u"_X"},
    {"an emoji is one character", u"A\U0001F600B", u"A_B"},
    {"U+EFFFF, plane 14", u"A\U000EFFFF", u"A_"},
    {"U+F0000, plane 15", u"\U000F0000X", u"_X"},
    {"U+10FFFD, plane 16", u"A\U0010FFFD", u"A_"},
    {"U+200C, a name character of later editions only", u"A\u200CB", u"A_B"},
    {"U+2070", u"\u2070A", u"_A"},
    {"U+037F", u"\u037FA", u"_A"},
    {"U+2C00", u"\u2C00A", u"_A"},
    {"U+3001", u"A\u3001", u"A_"},
    {"U+F900", u"\uF900", u"_"},
    {"U+FDF0", u"A\uFDF0", u"A_"},
    {"U+FEFF", u"A\uFEFF", u"A_"},
    {"U+FFFD, the replacement character", u"\uFFFDX", u"_X"},
    {"U+203F after the start", u"A\u203F", u"A_"},
    {"a combining character at the start", u"\u0300A", u"_A"},
    {"1,001 characters are cut to 1,000", std::u16string(1001, u'A'), std::u16string(1000, u'A')},
    {"a long name is mapped, then cut", u"1" + std::u16string(1199, u'B'), u"_" + std::u16string(999, u'B')},
    {"1,000 characters in 1,999 units are not cut", u"A" + repeated(u"\U0001F600", 999),
     u"A" + std::u16string(999, u'_')},
    // Beyond ASCII a name has at most 251 bytes in UTF-8, cut after a whole character.
    {"84 characters of 3 bytes are cut to 83", repeated(u"\u4E2D", 84), repeated(u"\u4E2D", 83)},
    {"126 characters of 2 bytes are cut to 125", repeated(u"\u00E4", 126), repeated(u"\u00E4", 125)},
    {"a cut never splits a character", repeated(u"\u4E2D", 83) + u"A\u00E4", repeated(u"\u4E2D", 83) + u"A"},
    {"ASCII counts one byte", std::u16string(249, u'A') + u"\u4E2D", std::u16string(249, u'A')},
    {"a character after 300 ASCII ones is cut", std::u16string(300, u'A') + u"\u00E4", std::u16string(300, u'A')},
    {"the bytes are counted as written: a character beyond the BMP is one byte",
     repeated(u"\u4E2D", 83) + u"\U0001F600XY", repeated(u"\u4E2D", 83) + u"_X"},
    {"a mapped name is cut after its mapping", u"1" + repeated(u"\u4E2D", 100), u"_" + repeated(u"\u4E2D", 83)},
    {"a lone high surrogate", {u'A', 0xD83D, u'B'}, u"A_B"},
    {"a lone low surrogate", {0xDE00, u'B'}, u"_B"},
    {"a control character", {u'A', 0x01}, u"A_"},
};

// The long rows beyond ASCII reach exactly 251 bytes in different ways: 249 + 2, 250 + 1 and 248 +
// 3. A limit one byte too strict would shorten them, as the row of 1,000 letters would show for
// the character limit.
const std::u16string kKept[] = {
    u"NAME",
    u"_x",
    u"a-b.c9",
    u"\u00C4\u00D6\u00DC\u00E4\u00F6\u00FC\u00DF",
    u"\u03A9\u03BC\u03AD\u03B3\u03B1",
    u"\u0418\u043C\u044F",
    u"\u05E9\u05DD",
    u"\u0627\u0633\u0645",
    u"\u6C0F\u540D\u9FA5\u4E00",
    u"x\u00B7\u0300\u0660",
    std::u16string(1000, u'A'),
    // 251 bytes beyond ASCII.
    repeated(u"\u4E2D", 83) + u"AA",
    repeated(u"\u4E2D", 83) + u"\u00E4",
    repeated(u"\u00E4", 125) + u"A",
    std::u16string(249, u'A') + u"\u00E4",
    std::u16string(248, u'A') + u"\u4E2D",
};

TEST(XmlNames, EachCharacterThatCannotStandWhereItStandsBecomesAnUnderscore)
{
    for (const NameCase& row : kChanged) {
        SCOPED_TRACE(row.what);
        const StringC name{std::u16string_view(row.name)};
        // Guards the table itself: a row whose name is already valid would not exercise the
        // mapping.
        EXPECT_FALSE(IsXmlNCName(name));
        const StringC written = XmlNCName(name);
        EXPECT_EQ(written.view(), row.written);
        // The result has to pass the same check, so a mapped or cut name never needs mapping a
        // second time.
        EXPECT_TRUE(IsXmlNCName(written));
    }
}

TEST(XmlNames, AValidNameStaysExactlyAsItIs)
{
    for (const std::u16string& name : kKept) {
        const StringC text{std::u16string_view(name)};
        // Check and mapping are tested on the same names, so that the two cannot drift apart at a
        // bound.
        EXPECT_TRUE(IsXmlNCName(text)) << StringC(text).toStdUtf8String();
        EXPECT_EQ(XmlNCName(text).view(), name);
    }
}

TEST(XmlNames, AQNameHasOneColonBetweenTwoNCNames)
{
    // Each side of the colon must be an NCName by itself: in a:1b the digit starts the local name,
    // and an empty side fails as the empty name does.
    const std::pair<const char16_t*, bool> rows[] = {
        {u"rdf:li", true}, {u"kvDoc:NAME", true}, {u"NAME", true},  {u"a:b:c", false},
        {u":b", false},    {u"a:", false},        {u"a:1b", false}, {u"", false},
    };
    for (const auto& [name, qname] : rows)
        EXPECT_EQ(IsXmlQName(StringC(name)), qname) << StringC(name).toStdUtf8String();

    // The bound holds for the whole QName, as the readers count it.
    const std::u16string prefix(500, u'p');
    // 500 + 1 + 499 makes 1,000 characters with the colon counted. One more letter in the local
    // name makes 1,001 and is refused.
    EXPECT_TRUE(IsXmlQName(StringC(std::u16string_view(prefix + u":" + std::u16string(499, u'l')))));
    EXPECT_FALSE(IsXmlQName(StringC(std::u16string_view(prefix + u":" + std::u16string(500, u'l')))));

    // The bytes are counted for prefix and local name each, as the readers take them.
    const std::u16string longest = repeated(u"\u4E2D", 83) + u"AA";
    // Two sides of 251 bytes pass although the whole takes 503. The two checks below add one byte
    // to the local name and then to the prefix, so a count that covered one side only would be
    // noticed.
    EXPECT_TRUE(IsXmlQName(StringC(std::u16string_view(longest + u":" + longest))));
    EXPECT_FALSE(IsXmlQName(StringC(std::u16string_view(u"kv:" + longest + u"A"))));
    EXPECT_FALSE(IsXmlQName(StringC(std::u16string_view(longest + u"A:kv"))));
}

TEST(XmlNames, ASuffixFollowsTheNameCutSoThatBothStayWithinTheBounds)
{
    const std::u16string cjk83 = repeated(u"\u4E2D", 83);
    // The suffix is kept whole and the name gives way. 125 characters of 2 bytes with a suffix of
    // 3 bytes would be 253 bytes; dropping one character leaves 248 + 3 = 251.
    const NameCase rows[] = {
        {"a short name keeps all of it", u"NAME", u"NAME_2"},
        {"ASCII keeps 1,000 characters", std::u16string(1000, u'N'), std::u16string(997, u'N') + u"_12"},
        {"249 bytes and the suffix are 251", cjk83, cjk83 + u"_2"},
        {"the name gives way to the suffix", cjk83 + u"AA", cjk83 + u"_2"},
        {"a character is dropped whole", repeated(u"\u00E4", 125), repeated(u"\u00E4", 124) + u"_12"},
        {"a name of ASCII keeps its bound beside an ASCII suffix", std::u16string(300, u'N'),
         std::u16string(300, u'N') + u"_12"},
    };
    for (const NameCase& row : rows) {
        SCOPED_TRACE(row.what);
        // The suffix is taken from the last underscore on, so a row's suffix may hold no
        // underscore but its first character.
        const std::u16string suffix = row.written.substr(row.written.rfind(u'_'));
        const StringC written = XmlNCNameWithSuffix(StringC(std::u16string_view(row.name)),
                                                    StringC(std::u16string_view(suffix)));
        EXPECT_EQ(written.view(), row.written);
        EXPECT_TRUE(IsXmlNCName(written));
    }
}

// Whether expat, the strictest of the readers the files go to, takes the document.
bool expatTakes(const std::string& document)
{
    // The parser is namespace-aware, so it also judges prefixes. The separator would only show in
    // names passed to handlers, and none are set.
    XML_Parser parser = XML_ParserCreateNS(nullptr, '\x01');
    // XML_TRUE marks the buffer as the whole document, which makes an unclosed element an error.
    // Otherwise "<X>Y/>" would pass as a good beginning and ">" would look like a name character.
    const bool taken =
        XML_Parse(parser, document.data(), static_cast<int>(document.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return taken;
}

TEST(XmlNames, EveryCharacterOfTheBmpIsANameCharacterExactlyWhenExpatTakesIt)
{
    int differences = 0;
    // The counter is wider than 16 bits so that it can pass 0xFFFF and end the loop; a char16_t
    // would wrap to 0 and run on.
    for (char32_t c = 1; c <= 0xFFFF; ++c) {
        const bool unholdable =
            (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || c == 0xFFFE || c == 0xFFFF;
        // A surrogate is no character by itself and has no valid UTF-8 form to hand to expat. The
        // colon is checked after the loop, since the two sides treat it differently by design.
        if ((c >= 0xD800 && c <= 0xDFFF) || unholdable || c == u':')
            continue;
        const std::u16string character(1, static_cast<char16_t>(c));
        const std::string utf8 = StringC(std::u16string_view(character)).toStdUtf8String();
        // A following character stands between two letters, so that a blank is no name's end.
        const bool start = expatTakes("<" + utf8 + "/>");
        // For a blank this gives "<X Y/>", refused for an attribute without a value, whereas "<X
        // />" would be accepted.
        const bool following = expatTakes("<X" + utf8 + "Y/>");
        const bool startMatches = start == IsXmlNCName(StringC(std::u16string_view(character)));
        const bool followingMatches =
            following == IsXmlNCName(StringC(std::u16string_view(u"X" + character + u"Y")));
        // The short circuit counts mismatches only. The first 20 are described, so a wrong range
        // does not flood the output, while the count runs on for the check at the end.
        if ((!startMatches || !followingMatches) && ++differences <= 20)
            ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c)
                          << ": expat takes it to start a name " << start << ", after the start "
                          << following;
    }
    EXPECT_EQ(differences, 0);
    // The colon: expat reads it as the prefix's end, the mapping as no character of an NCName.
    EXPECT_FALSE(IsXmlNCName(StringC(u"X:Y")));
    EXPECT_TRUE(IsXmlQName(StringC(u"X:Y")));
}

using XmlNamesWritingTest = RunLogTest;

TEST_F(XmlNamesWritingTest, TheTreeWritesWhatIsNoQNameAsAnXmlName)
{
    XML_Bit root(u"kv:root", u"");
    root.children.AddAsPointer(
        new XML_Bit(StringC(u"JOHN SMITH"), StringC(u"v"), new XML_Attribut(StringC(u"a b"), StringC(u"w"))));
    // With two colons the name is no QName and is mapped as a single NCName, so both colons become
    // underscores, not just the second.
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
    // Start and end tag come from separate calls. Both must change the name alike, or the end tag
    // would not close its element.
    EXPECT_EQ(streamed.to_StartString(depth).view(), u"<x_y>\n");
    EXPECT_EQ(streamed.to_StopString(depth).view(), u"</x_y>\n");
}

TEST_F(XmlNamesWritingTest, TheRunLogsOnceTheFirstNameChangedAndWhatItBecame)
{
    // This has to come before the first changed name; once the line is in the log, its absence can
    // no longer be shown.
    EXPECT_EQ(XmlNCNameForWriting(StringC(u"NAME")).view(), u"NAME");
    EXPECT_EQ(log().find("XML"), std::string::npos) << "a valid name is no news";

    EXPECT_EQ(XmlNCNameForWriting(StringC(u"A(B")).view(), u"A_B");
    // Both writing functions share the one notice of a run: the NCName call above has used it up,
    // so this change adds no line.
    EXPECT_EQ(XmlQNameForWriting(StringC(u"1X")).view(), u"_X");
    EXPECT_EQ(XmlQNameForWriting(StringC(u"kvPage:X")).view(), u"kvPage:X");
    const std::string line = "names that are no XML names were written changed, first 'A(B' as 'A_B'";
    EXPECT_NE(log().find(line), std::string::npos) << log();
    EXPECT_EQ(log().find("1X"), std::string::npos) << "one line per run";

    // A new run arms the notice again, and the name that stayed unlogged above is now the first.
    startRun();
    XmlNCNameForWriting(StringC(u"1X"));
    EXPECT_NE(log().find("first '1X' as '_X'"), std::string::npos) << "the next run is told again";
}

TEST_F(XmlNamesWritingTest, ANameCutToItsBoundIsAChangedName)
{
    // All 84 characters are valid, so the length of 252 bytes is the only reason for a change, and
    // the cut alone must cause the log line.
    const std::u16string cjk84 = repeated(u"\u4E2D", 84);
    EXPECT_EQ(XmlNCNameForWriting(StringC(std::u16string_view(cjk84))).view(), cjk84.substr(0, 83));
    const std::string line = "first '" + StringC(std::u16string_view(cjk84)).toStdUtf8String() + "' as '" +
                             StringC(std::u16string_view(cjk84.substr(0, 83))).toStdUtf8String() + "'";
    EXPECT_NE(log().find(line), std::string::npos) << log();
}

TEST_F(XmlNamesWritingTest, TheLogLineQuotesAtMost200CharactersOfEachName)
{
    // 300 characters, the first 200 of them in 400 units.
    const std::u16string name = u"1" + repeated(u"\U0001F600", 199) + std::u16string(100, u'A');
    XmlNCNameForWriting(StringC(std::u16string_view(name)));
    // The first 200 characters take 1 + 199 * 2 = 399 units.
    const std::string quoted = StringC(std::u16string_view(name.substr(0, 399))).toStdUtf8String();
    // The digit and each pair become one underscore, so the first 200 written characters are all
    // underscores and the letters fall behind the ellipsis.
    const std::string written = "_" + std::string(199, '_');
    EXPECT_NE(log().find("first '" + quoted + "\u2026' as '" + written + "\u2026'"), std::string::npos)
        << log().substr(0, 400);
    EXPECT_EQ(log().find(std::string(101, 'A')), std::string::npos);

    startRun();
    // Exactly at the limit no ellipsis may follow. The note is called directly, so the test sets
    // both names itself.
    XmlNoteNameWritten(StringC(std::u16string_view(std::u16string(200, u'='))), StringC(u"_"));
    EXPECT_NE(log().find("first '" + std::string(200, '=') + "' as '_'"), std::string::npos)
        << "200 characters are quoted whole";
}

} // namespace
