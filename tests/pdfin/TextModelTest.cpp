// The text layout model: words and lines built from characters, their queries, the bold and
// italic rules, the sort orders, standard-font names, the fragment encoding and the character
// classes.
#include "pdfin/TextChar.h"
#include "pdfin/TextEncoding.h"
#include "pdfin/TextFontInfo.h"
#include "pdfin/TextLayoutSupport.h"
#include "pdfin/TextLine.h"
#include "pdfin/TextParagraph.h"
#include "pdfin/TextWord.h"
#include "pdfin/TextWordList.h"
#include "pdfin/UnicodeTypes.h"

#include <gtest/gtest.h>

#include <poppler/GlobalParams.h>
#include <poppler/UnicodeMap.h>

#include <algorithm>

namespace {

using pdfin::TextLine;
using pdfin::TextWord;
using textlayout::CharSet;

// Cuts the characters into consecutive words, one per run of (length, space after). Nothing is
// skipped between runs, so the lengths must not add up to more than the number of characters. Gaps
// between the boxes play no part here: the runs alone decide where a word ends.
std::vector<std::unique_ptr<TextWord>> wordsOf(const std::vector<pdfin::TextChar*>& chars,
                                               const std::vector<std::pair<int, bool>>& runs)
{
    std::vector<std::unique_ptr<TextWord>> words;
    int start = 0;
    for (const auto& [length, space_after] : runs) {
        words.push_back(std::make_unique<TextWord>(chars, start, length, 0, 0, space_after));
        start += length;
    }
    return words;
}

// Overwrites the codes in place through the pointers, so the set that owns the characters changes
// too. There must be at least as many codes as characters, since the loop runs over the characters
// and does not check the length of the codes.
void setCodes(const std::vector<pdfin::TextChar*>& chars, std::u32string_view codes)
{
    for (std::size_t i = 0; i < chars.size(); ++i)
        chars[i]->c = codes[i];
}

TEST(TextModelLine, WordsJoinedBySpacesOfZeroWidth)
{
    CharSet set;
    // "ab", "cd", "ef": characters 5 points wide, words 5 points apart.
    for (const double x : {0.0, 5.0, 15.0, 20.0, 30.0, 35.0})
        set.add(x, 90, x + 5, 100);
    setCodes(set.list(), U"abcdef");
    TextLine line(wordsOf(set.list(), {{2, true}, {2, true}, {2, false}}), 0, 90, 40, 100, 10);
    // Six letters plus one space after each of the first two words make 8 characters. The edges
    // number one more, because the last entry closes the final letter.
    EXPECT_EQ(line.len, 8);
    EXPECT_EQ(std::u32string(line.text.begin(), line.text.end()), U"ab cd ef");
    ASSERT_EQ(line.charEdges.size(), 9u);
    EXPECT_EQ(line.charEdges[2], 10);
    EXPECT_EQ(line.charEdges[3], 10); // the first space ends where the word before it ends
    // The "d" ends at 25 and the space after it takes no width, so "e" begins at edge 25 although
    // its own box starts at 30. The gap is thus counted to the letter after the space.
    EXPECT_EQ(line.charEdges[5], 25);
    EXPECT_EQ(line.charEdges[6], 25);
    EXPECT_EQ(line.charEdges[8], 40);
    EXPECT_FALSE(line.isHyphenated());
    EXPECT_EQ(line.getText(), "ab cd ef");
    EXPECT_EQ(line.getRotation(), 0);
    EXPECT_EQ(line.getFontSize(), 10);
    // Baseline: the descent (-0.25 of the size) above the bottom of the box.
    EXPECT_DOUBLE_EQ(line.getBaseline(), 97.5);

    CharSet hyphen_set;
    hyphen_set.addLine(0, 90, 3);
    setCodes(hyphen_set.list(), U"ab-");
    TextLine hyphenated(wordsOf(hyphen_set.list(), {{3, false}}), 0, 90, 15, 100, 10);
    EXPECT_TRUE(hyphenated.isHyphenated());

    std::vector<std::unique_ptr<TextLine>> lines;
    // "cdef" is passed as one word despite the gap between 25 and 30, and the text shows no space
    // there. The paragraph ends each line with a newline, including the last, and keeps the
    // hyphen. Its box covers both lines: xMax 40 comes from the first and yMax 120 from the
    // second.
    lines.push_back(std::make_unique<TextLine>(wordsOf(set.list(), {{2, true}, {4, false}}), 0, 90, 40, 100, 10));
    lines.push_back(std::make_unique<TextLine>(wordsOf(hyphen_set.list(), {{3, false}}), 0, 110, 15, 120, 10));
    pdfin::TextParagraph paragraph(std::move(lines));
    EXPECT_EQ(paragraph.getText(), "ab cdef\nab-\n");
    EXPECT_EQ(paragraph.yMax, 120);
    EXPECT_EQ(paragraph.xMax, 40);
}

// The line is constructed with font size 0, yet getFontSize answers -1, so a caller can tell a
// line without words from one with a real value. The bold and italic queries use -1 in the same
// way, as a third answer beside yes and no. A paragraph without lines has a box of zeros.
TEST(TextModelLine, EmptyListsAnswerNullAndMinusOne)
{
    TextLine line({}, 0, 0, 0, 0, 0);
    EXPECT_EQ(line.getFontName(), nullptr);
    EXPECT_EQ(line.getFontSize(), -1);
    EXPECT_EQ(line.getRotationAngle(), -1);
    EXPECT_EQ(line.getWeight(), -1);
    EXPECT_EQ(line.getItalic(), -1);
    EXPECT_EQ(line.isFontBold(), -1);
    EXPECT_EQ(line.isFontItalic(), -1);
    pdfin::TextParagraph paragraph({});
    EXPECT_EQ(paragraph.getFontName(), nullptr);
    EXPECT_EQ(paragraph.getFontSize(), -1);
    EXPECT_EQ(paragraph.xMin, 0);
    EXPECT_EQ(paragraph.yMax, 0);
}

TEST(TextModelWord, ReadingOrderEdgesAndCharacterBoxes)
{
    CharSet set;
    // Upside-down "abc": drawn right to left, sorted left to right by the line builder.
    set.add(0, 90, 5, 100, 10, 2, U'c');
    set.add(5, 90, 10, 100, 10, 2, U'b');
    set.add(10, 90, 15, 100, 10, 2, U'a');
    const TextWord upside_down(set.list(), 0, 3, 2, 0, false);
    EXPECT_EQ(std::u32string(upside_down.text.begin(), upside_down.text.end()), U"abc");
    EXPECT_EQ(upside_down.xMin, 0);
    EXPECT_EQ(upside_down.xMax, 15);
    // Edges follow the reading order, so for rotation 2 they fall: "a" starts at the right end,
    // 15, and "c" ends at 0.
    EXPECT_EQ(upside_down.charEdges, (std::vector<double>{15, 10, 5, 0}));
    EXPECT_EQ(upside_down.getRotationAngle(), 180); // the first character's angle, not the argument
    double x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    // The index counts in reading order as well: 0 is "a", added last and drawn at 10 to 15. The
    // valid indexes are 0 to 2, so 3 leaves the previous answer in the variables.
    upside_down.getCharBBox(0, &x0, &y0, &x1, &y1);
    EXPECT_EQ(x0, 10);
    EXPECT_EQ(x1, 15);
    EXPECT_EQ(y0, 90);
    upside_down.getCharBBox(3, &x0, &y0, &x1, &y1); // outside: untouched
    EXPECT_EQ(x0, 10);

    CharSet down;
    // Top to bottom: boxes stacked along y.
    down.add(50, 0, 60, 5, 10, 1, U'x');
    down.add(50, 5, 60, 12, 10, 1, U'y');
    // With rotation 1 the edges run along y. The box of the second character takes 5 to 12 from
    // them, while its x range is that of the word, 50 to 60.
    const TextWord vertical(down.list(), 0, 2, 1, 0, true);
    EXPECT_EQ(vertical.yMin, 0);
    EXPECT_EQ(vertical.yMax, 12);
    EXPECT_EQ(vertical.xMax, 60);
    vertical.getCharBBox(1, &x0, &y0, &x1, &y1);
    EXPECT_EQ(y0, 5);
    EXPECT_EQ(y1, 12);
    EXPECT_EQ(x0, 50);
    EXPECT_EQ(vertical.getCharPos(), 0);
    EXPECT_EQ(vertical.getCharLen(), 2);
    EXPECT_DOUBLE_EQ(vertical.getBaseline(), 52.5); // rotation 1: xMin - descent x size
    EXPECT_TRUE(vertical.getSpaceAfter());
    // Different data pointers show that the copy has its own edges, so changing one word's edges
    // cannot disturb the other's.
    const auto copy = vertical.copy();
    EXPECT_EQ(copy->text, vertical.text);
    EXPECT_NE(copy->charEdges.data(), vertical.charEdges.data());
    EXPECT_EQ(copy->getLinkURI(), nullptr);
}

// The characters are placed so that position in the content and place on the page disagree: the
// word added last lies highest. This keeps the two sort orders from passing for one another.
TEST(TextModelWord, SortOrdersAndWordList)
{
    CharSet set;
    set.add(30, 10, 35, 20);
    set.add(10, 10, 15, 20);
    set.add(20, 5, 25, 15);
    std::vector<std::unique_ptr<TextWord>> words;
    for (int i = 0; i < 3; ++i)
        words.push_back(std::make_unique<TextWord>(set.list(), i, 1, 0, 0, false));
    std::vector<TextWord*> order;
    for (const auto& word : words)
        order.push_back(word.get());
    // cmpYX answers a negative, zero or positive number, while the sort wants a yes or no for
    // "comes before", hence the test against 0.
    std::stable_sort(order.begin(), order.end(),
                     [](const TextWord* a, const TextWord* b) { return TextWord::cmpYX(a, b) < 0; });
    EXPECT_EQ(order[0]->xMin, 20); // highest first
    EXPECT_EQ(order[1]->xMin, 10); // equal yMin: by xMin
    EXPECT_EQ(order[2]->xMin, 30);
    EXPECT_LT(TextWord::cmpCharPos(words[0].get(), words[2].get()), 0);

    // Moving hands the words over and empties the vector, so comparisons that go through it have
    // to come before this line.
    pdfin::TextWordList list(std::move(words));
    EXPECT_EQ(list.getLength(), 3);
    EXPECT_NE(list.get(2), nullptr);
    EXPECT_EQ(list.get(3), nullptr);
    EXPECT_EQ(list.get(-1), nullptr);
}

TEST(TextModelFont, BoldAndItalicRules)
{
    // In weight and italic, -1 stands for unknown. An angle of -1 therefore reads the same as no
    // angle, and italic by angle starts below it, at -2. Bold by weight starts at exactly 700.
    // Either flag is enough by itself when the weight and the angle are unknown.
    struct Case
    {
        const char* why;
        int flags, weight, italic;
        bool bold, isItalic;
    };
    const Case cases[] = {
        {"nothing known", 0, -1, -1, false, false},
        {"weight 700", 0, 700, -1, true, false},
        {"weight 699", 0, 699, -1, false, false},
        {"force-bold flag", 1 << 18, -1, -1, true, false},
        {"italic flag", 1 << 6, -1, -1, false, true},
        {"angle -2", 0, -1, -2, false, true},
        {"angle -1", 0, -1, -1, false, false},
        {"right-leaning angle", 0, -1, 12, false, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.why);
        pdfin::TextFontInfo font;
        font.flags = row.flags;
        font.weight = row.weight;
        font.italic = row.italic;
        EXPECT_EQ(font.isBold(), row.bold);
        EXPECT_EQ(font.isItalic(), row.isItalic);
    }
    pdfin::TextFontInfo fixed;
    fixed.flags = 0b111;
    EXPECT_TRUE(fixed.isFixedWidth() && fixed.isSerif() && fixed.isSymbolic());
}

// Common aliases map to the standard name with its style, and a name that is not recognised gives
// an empty string. A subset prefix is not stripped, so "ABCDEF+Helvetica" finds nothing although
// "Helvetica-Oblique" is known.
TEST(TextModelFont, StandardFontNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Helvetica-Oblique", "Helvetica-Oblique"}, {"Arial,Bold", "Helvetica-Bold"},
        {"Times New Roman", "Times-Roman"},         {"Courier New,Italic", "Courier-Oblique"},
        {"ZapfDingbats", "ZapfDingbats"},           {"Futura", ""},
        {"ABCDEF+Helvetica", ""},
    };
    for (const auto& [name, standard] : cases)
        EXPECT_EQ(pdfin::TextFontInfo::resolveStandardFont(name), standard) << name;
}

TEST(TextModelEncoding, RightToLeftRunsAreWrappedForThePrimaryDirection)
{
    static GlobalParams* params = globalParams ? globalParams.get() : nullptr;
    // Global parameters that already exist are reused; the text encoding is set just when they are
    // created here.
    if (!params) {
        globalParams = std::make_unique<GlobalParams>();
        globalParams->setTextEncoding("UTF-8");
    }
    const UnicodeMap* map = pdfin::textEncoding();
    // The map is dereferenced below, so a missing one has to end the test at once.
    ASSERT_NE(map, nullptr);
    const std::u32string text = U"ab \u05D0\u05D1 12";
    std::string left;
    pdfin::encodeFragment(text.data(), static_cast<int>(text.size()), *map, true, left);
    // The space after the Hebrew letters belongs to their run. Its three characters are written
    // backwards, space first, between the marks U+202B and U+202C, and "12" follows outside them.
    EXPECT_EQ(left, "ab \u202B \u05D1\u05D0\u202C12");
    std::string right;
    pdfin::encodeFragment(text.data(), static_cast<int>(text.size()), *map, false, right);
    // From the end: the left-to-right run " 12", the right-to-left run, then "ab".
    EXPECT_EQ(right, "\u202B\u202A 12\u202C\u05D1\u05D0 \u202Aab\u202C\u202C");
    // A right-to-left digit belongs to no run and is passed on.
    const std::u32string digits = U"\u0661\u0662";
    std::string arabic;
    pdfin::encodeFragment(digits.data(), 2, *map, true, arabic);
    // The digits keep their order and get no direction marks.
    EXPECT_EQ(arabic, "\u0661\u0662");
}

TEST(TextModelEncoding, CharacterClassesAndUpperCase)
{
    struct Case
    {
        char32_t c;
        bool l, r, num, word;
    };
    // In each row the word class holds exactly when one of the other three does. The Arabic digit
    // U+0665 is a number and not a right-to-left letter, which is why the encoder puts such digits
    // in no run. 0x110000 lies just past the last Unicode code point and must fall in no class.
    const Case cases[] = {
        {U'a', true, false, false, true},      {U'\u05D0', false, true, false, true},
        {U'\u0628', false, true, false, true}, {U'5', false, false, true, true},
        {U'\u0665', false, false, true, true}, {U' ', false, false, false, false},
        {U'-', false, false, false, false},    {U'\u4E2D', true, false, false, true},
        {0x110000, false, false, false, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(static_cast<unsigned>(row.c));
        EXPECT_EQ(pdfin::unicodeTypeL(row.c), row.l);
        EXPECT_EQ(pdfin::unicodeTypeR(row.c), row.r);
        EXPECT_EQ(pdfin::unicodeTypeNum(row.c), row.num);
        EXPECT_EQ(pdfin::unicodeTypeWord(row.c), row.word);
    }
    // The mapping is one character to one: U+00DF has no single capital here and stays as it is,
    // and U+01C6 goes to the full capital U+01C4, not to the title-case U+01C5. Capitals and
    // digits come back unchanged.
    const std::pair<char32_t, char32_t> upper[] = {
        {U'a', U'A'},           {U'z', U'Z'},           {U'A', U'A'},           {U'\u00E4', U'\u00C4'},
        {U'\u00DF', U'\u00DF'}, {U'\u0101', U'\u0100'}, {U'\u0100', U'\u0100'}, {U'\u03B1', U'\u0391'},
        {U'\u01C6', U'\u01C4'}, {U'5', U'5'},
    };
    for (const auto& [c, expected] : upper)
        EXPECT_EQ(pdfin::unicodeToUpper(c), expected) << static_cast<unsigned>(c);
}

} // namespace
