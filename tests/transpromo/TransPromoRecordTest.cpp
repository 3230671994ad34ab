#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "transpromo/TP_LAContentC.h"
#include "transpromo/TP_ResourceResultC.h"

namespace {

StringC text(char const* utf8)
{
    return StringC::fromUtf8String(utf8);
}

TP_ResourceResultC readResult(StringC const& line)
{
    std::stringstream unused;
    TP_ResourceResultC result(99, text("old"), text("old"));
    result.ownerIndex = 5;
    result.entryIndex = 6;
    result.FromSerialized(unused, line);
    return result;
}

TEST(TransPromoRecord, ResultLineAndRoundTrip)
{
    struct Case
    {
        int resource;
        char const* content;
        char const* place;
        char const* line;
    };
    Case const cases[] = {
        {3, "abc", "Area", "^RF 3 YWJj QXJlYQ==\n"},
        {0, "", "Area", "^RF 0  QXJlYQ==\n"},      // empty first text: two blanks in a row
        {-1, "x", "", "^RF -1 eA== \n"},          // empty second text: the line ends with a blank
        {7, "€ ✓ 漢字", "Ω", nullptr},              // outside Latin-1: UTF-8 under Base64
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.content);
        TP_ResourceResultC result(c.resource, text(c.content), text(c.place));
        result.ownerIndex = 1;
        result.entryIndex = 2;
        StringC out(u"before\n");
        result.ToSerialized(out);
        if (c.line != nullptr) {
            EXPECT_EQ(out.toStdUtf8String(), std::string("before\n") + c.line);
        }
        StringC line(out.view().substr(7, out.length() - 8));
        TP_ResourceResultC back = readResult(line);
        EXPECT_EQ(back.resourceIndex, c.resource);
        EXPECT_EQ(back.contentText, text(c.content));
        EXPECT_EQ(back.placeName, text(c.place));
        EXPECT_EQ(back.ownerIndex, -1); // not in the record
        EXPECT_EQ(back.entryIndex, -1);
    }
}

TEST(TransPromoRecord, ResultWordsOfAnyLengthAndMissingWords)
{
    std::string big(300000, 'q');
    big += "\xC3\xA4";
    TP_ResourceResultC result(12, text(big.c_str()), text("p"));
    StringC out;
    result.ToSerialized(out);
    StringC line(out.view().substr(0, out.length() - 1));
    TP_ResourceResultC back = readResult(line);
    EXPECT_EQ(back.contentText, text(big.c_str()));
    EXPECT_EQ(back.placeName, text("p"));

    // A word that decodes to no UTF-8 is read, not refused.
    TP_ResourceResultC damaged = readResult(StringC(u"^RF 1 //// cA=="));
    EXPECT_TRUE(damaged.contentText.contains(u'\uFFFD'));
    EXPECT_EQ(damaged.placeName, text("p"));

    TP_ResourceResultC shortLine = readResult(StringC(u"^RF 4"));
    EXPECT_EQ(shortLine.resourceIndex, 4);
    EXPECT_FALSE(shortLine.contentText.is_used());
    EXPECT_FALSE(shortLine.placeName.is_used());
}

TEST(TransPromoRecord, LayoutAreaContentLine)
{
    TP_LAContentC content(2, 5, text("Hallo Welt"));
    StringC out;
    content.ToSerialized(out);
    EXPECT_EQ(out.toStdUtf8String(), "^XF 2 5 SGFsbG8gV2VsdA==\n");

    TP_LAContentC empty(1, 0, StringC());
    out = StringC();
    empty.ToSerialized(out);
    EXPECT_EQ(out.toStdUtf8String(), "^XF 1 0 \n"); // a trailing blank for the empty text

    // A text from outside with an unpaired surrogate is written, and read back, with U+FFFD; a
    // surrogate pair keeps its character.
    const char16_t broken[] = {u'a', 0xD83D, u'b', 0xD83D, 0xDE00, 0};
    TP_LAContentC surrogates(3, 1, StringC(broken));
    out = StringC();
    surrogates.ToSerialized(out);
    TP_LAContentC readBack(-1, -1, StringC());
    std::stringstream none;
    readBack.FromSerialized(none, StringC(out.view().substr(0, out.view().size() - 1)));
    EXPECT_EQ(readBack.contentText, StringC(u"a\uFFFDb\U0001F600"));

    std::stringstream unused;
    struct Case
    {
        char16_t const* line;
        int area;
        int resource;
        char const* text;
    };
    Case const cases[] = {
        {u"^XF 2 5 SGFsbG8gV2VsdA==", 2, 5, "Hallo Welt"},
        {u"^XF 1 0 ", 1, 0, "keep"},             // no fourth word: the text stays
        {u"^XF   3   4   eA==", 3, 4, "x"},      // runs of blanks are one separator
        {u"^XF 8", -1, -1, "keep"},              // fewer than three words: nothing is set
    };
    for (Case const& c : cases) {
        TP_LAContentC back(-1, -1, text("keep"));
        back.FromSerialized(unused, StringC(c.line));
        EXPECT_EQ(back.layoutAreaRef, c.area);
        EXPECT_EQ(back.resourceIndex, c.resource);
        EXPECT_EQ(back.contentText, text(c.text));
    }
}

} // namespace
