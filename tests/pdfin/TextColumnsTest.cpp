// From blocks to words, lines, paragraphs and columns on characters placed by hand: word gaps,
// font changes, right-to-left word order, the paragraph rules, physical cell positions and the
// matching of underlines and links to words.
#include "pdfin/GlobalParamsWrapper.h"
#include "pdfin/TextBlock.h"
#include "pdfin/TextChar.h"
#include "pdfin/TextColumn.h"
#include "pdfin/TextFontInfo.h"
#include "pdfin/TextLayoutSupport.h"
#include "pdfin/TextLine.h"
#include "pdfin/TextLink.h"
#include "pdfin/TextPage.h"
#include "pdfin/TextParagraph.h"
#include "pdfin/TextWord.h"

#include <gtest/gtest.h>

namespace {

using pdfin::TextBlock;
using pdfin::TextChar;
using pdfin::TextOutputControl;
using pdfin::TextPage;
using textlayout::CharSet;

GlobalParamsWrapper kitParameters;

std::unique_ptr<TextPage> makePage(TextOutputControl control = {})
{
    auto page = std::make_unique<TextPage>(control);
    page->setPageSize(600, 800);
    return page;
}

std::unique_ptr<TextBlock> leafOf(const std::vector<TextChar*>& chars, int rot = 0)
{
    auto leaf = std::make_unique<TextBlock>(pdfin::blockLeaf, rot);
    for (TextChar* ch : chars)
        leaf->addChild(ch, true);
    leaf->tag = pdfin::roleLine;
    return leaf;
}

std::string wordTexts(const pdfin::TextLine& line)
{
    std::string out;
    for (const auto& word : line.words) {
        out += "[" + word->getText() + "]";
        if (word->getSpaceAfter())
            out += "_";
    }
    return out;
}

// A line of letters, each `width` wide, with the given gaps after each letter (one fewer than
// the letters).
std::vector<TextChar*> letters(CharSet& set, const std::string& text, const std::vector<double>& gaps,
                               double size = 10, double width = 5, double top = 100)
{
    std::vector<TextChar*> out;
    double x = 50;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out.push_back(set.add(x, top, x + width, top + size, size, 0, static_cast<char32_t>(text[i])));
        x += width + (i < gaps.size() ? gaps[i] : 0);
    }
    return out;
}

TEST(TextColumnsTest, WordSpacingThreshold)
{
    struct Case
    {
        std::vector<double> gaps;
        double expected;
    };
    // Average font size 10: uniform below 0.7, halfway below 1.0, else smallest + 1.
    const std::vector<Case> cases = {
        {{}, 1},                 // one character
        {{0.5, 0.5, 0.9}, 1.9},  // uniform run: no gap separates words
        {{0.2, 0.2, 1.0}, 0.6},  // range 0.8: halfway between the gaps
        {{0.0, 3.0, 0.0}, 1.0},  // a clear word gap
        {{-1.0, 3.0, 0.5}, 1.0}, // an overlap counts as no gap
    };
    for (const auto& c : cases) {
        CharSet set;
        const auto chars = letters(set, std::string(c.gaps.size() + 1, 'a'), c.gaps);
        EXPECT_NEAR(TextPage::computeWordSpacingThreshold(chars, 0), c.expected, 1e-9)
            << "gaps " << c.gaps.size();
    }
}

TEST(TextColumnsTest, LinesSplitIntoWordsAtGapsAndFontChanges)
{
    auto page = makePage();
    {
        // Evenly spaced letters are one word.
        CharSet set;
        const auto leaf = leafOf(letters(set, "word", {0.4, 0.45, 0.4}));
        EXPECT_EQ(wordTexts(*page->buildLine(leaf.get())), "[word]");
    }
    {
        // One gap of 0.3 x font size after the second of four touching letters.
        CharSet set;
        const auto leaf = leafOf(letters(set, "abcd", {0, 3, 0}));
        const auto line = page->buildLine(leaf.get());
        EXPECT_EQ(wordTexts(*line), "[ab]_[cd]");
        EXPECT_EQ(line->getText(), "ab cd");
        EXPECT_DOUBLE_EQ(line->fontSize, 10);
    }
    {
        // A font change without a gap ends the word without a space; so does a size step.
        CharSet set;
        pdfin::TextFontInfo other;
        auto chars = letters(set, "ab", {0});
        TextChar changed(U'c', 9, 1, {60, 100, 65, 110}, 0, 0, false, false, &other, 10, {0, 0, 0});
        TextChar bigger(U'd', 10, 1, {65, 100, 70, 110}, 0, 0, false, false, &other, 12, {0, 0, 0});
        chars.push_back(&changed);
        chars.push_back(&bigger);
        const auto line = page->buildLine(leafOf(chars).get());
        EXPECT_EQ(wordTexts(*line), "[ab][c][d]");
        EXPECT_DOUBLE_EQ(line->fontSize, 12) << "the largest word font size";
    }
}

TEST(TextColumnsTest, UpsideDownLinesListWordsInReadingOrder)
{
    // Rotation 2 reads from right to left: the characters sorted by x give "dc ba" read backwards.
    auto page = makePage();
    CharSet set;
    std::vector<TextChar*> chars;
    const std::string stored = "dcba";
    const double xs[] = {50, 55, 63, 68};
    for (int i = 0; i < 4; ++i)
        chars.push_back(set.add(xs[i], 100, xs[i] + 5, 110, 10, 2, static_cast<char32_t>(stored[static_cast<std::size_t>(i)])));
    const auto line = page->buildLine(leafOf(chars, 2).get());
    EXPECT_EQ(wordTexts(*line), "[ab]_[cd]");
    EXPECT_EQ(line->getText(), "ab cd");
}

// A column block of lines, each given as (x, top, letters, size).
struct LineSpec
{
    double x;
    double top;
    int n;
    double size = 10;
};

std::vector<std::size_t> paragraphSizes(const std::vector<LineSpec>& specs)
{
    auto page = makePage();
    CharSet set;
    auto column = std::make_unique<TextBlock>(pdfin::blockHorizontalSplit, 0);
    for (const auto& spec : specs) {
        std::vector<TextChar*> chars;
        for (int i = 0; i < spec.n; ++i)
            chars.push_back(set.add(spec.x + i * 5, spec.top, spec.x + (i + 1) * 5, spec.top + spec.size, spec.size));
        column->addChild(leafOf(chars));
    }
    column->tag = pdfin::roleColumn;
    const auto built = page->buildColumn(column.get());
    std::vector<std::size_t> sizes;
    for (const auto& paragraph : built->paragraphs)
        sizes.push_back(paragraph->lines.size());
    return sizes;
}

TEST(TextColumnsTest, ParagraphRules)
{
    using Sizes = std::vector<std::size_t>;
    // Regular: an indented first line, then flush lines; a line indented again starts anew.
    EXPECT_EQ(paragraphSizes({{80, 100, 10}, {50, 112, 16}, {50, 124, 16}, {80, 136, 10}, {50, 148, 16}}),
              (Sizes{3, 2}));
    // Inverted indent: a hanging list, one paragraph per item.
    EXPECT_EQ(paragraphSizes({{50, 100, 16}, {70, 112, 12}, {70, 124, 12}, {50, 136, 16}, {70, 148, 12}}),
              (Sizes{3, 2}));
    // A gap larger than 1.2 x the average line spacing splits the paragraph.
    EXPECT_EQ(paragraphSizes({{50, 100, 16}, {50, 112, 16}, {50, 124, 16}, {50, 150, 16}, {50, 162, 16}}),
              (Sizes{3, 2}));
    // A font size step of more than a point ends it too.
    EXPECT_EQ(paragraphSizes({{50, 100, 16, 14}, {50, 116, 16}, {50, 128, 16}}), (Sizes{1, 2}));
    // A drop cap beside two indented lines, then flush lines.
    EXPECT_EQ(paragraphSizes({{50, 100, 1, 30}, {80, 102, 12}, {80, 114, 12}, {50, 126, 16}, {50, 138, 16}}),
              (Sizes{5}));
}

TEST(TextColumnsTest, SideBySideColumnsGetPhysicalPositions)
{
    auto page = makePage();
    CharSet set;
    pdfin::TextColumnList columns;
    const auto addColumn = [&](double x, int lines, int letters, double top = 100) {
        auto block = std::make_unique<TextBlock>(pdfin::blockHorizontalSplit, 0);
        for (int l = 0; l < lines; ++l) {
            std::vector<TextChar*> chars;
            for (int i = 0; i < letters; ++i)
                chars.push_back(set.add(x + i * 5, top + l * 12, x + (i + 1) * 5, top + 10 + l * 12));
            block->addChild(leafOf(chars));
        }
        block->tag = pdfin::roleColumn;
        columns.push_back(page->buildColumn(block.get()));
    };
    addColumn(300, 2, 4);
    addColumn(50, 3, 6);
    addColumn(50, 1, 3, 200); // below both: starts after the taller column
    const int rows = page->assignPhysLayoutPositions(columns);

    ASSERT_EQ(columns.size(), 3U);
    const auto& left = *columns[0];
    const auto& right = *columns[1];
    EXPECT_DOUBLE_EQ(left.xMin, 50) << "left sorted by yMin, ties in x order";
    EXPECT_EQ(left.physX, 0);
    EXPECT_EQ(left.physWidth, 6);
    EXPECT_EQ(left.physHeight, 3);
    EXPECT_EQ(right.physX, left.physX + left.physWidth + 2);
    EXPECT_EQ(right.physY, 0);
    EXPECT_EQ(columns[2]->physY, 4);
    EXPECT_EQ(rows, 5);
}

TEST(TextColumnsTest, UnderlinesAndLinksAttachToWords)
{
    TextOutputControl control;
    control.htmlExtras = 1;
    auto page = makePage(control);
    CharSet set;
    pdfin::TextColumnList columns;
    auto block = std::make_unique<TextBlock>(pdfin::blockHorizontalSplit, 0);
    block->addChild(leafOf(letters(set, "abcdef", {0, 0, 5, 0, 0})));
    block->tag = pdfin::roleColumn;
    columns.push_back(page->buildColumn(block.get()));
    auto& words = columns[0]->paragraphs[0]->lines[0]->words;
    ASSERT_EQ(words.size(), 2U);
    page->addLink(45, 95, 68, 115, nullptr); // no URI: not recorded
    const std::string uri = "https://example.org/";
    page->addLink(45, 95, 68, 115, &uri);
    ASSERT_EQ(page->getLinks().size(), 1U);
    page->generateUnderlinesAndLinks(columns);
    EXPECT_EQ(words[0]->getLinkURI() ? *words[0]->getLinkURI() : "", uri);
    EXPECT_EQ(words[1]->getLinkURI(), nullptr);
    EXPECT_FALSE(words[0]->isUnderlined());
}

} // namespace

namespace {

TEST(TextColumnsTest, PrimaryDirectionCountsTheStrongCharacters)
{
    const auto primaryLR = [](const std::u32string& text) {
        CharSet set;
        for (std::size_t i = 0; i < text.size(); ++i)
            set.add(10.0 * i, 0, 10.0 * i + 5, 10, 10, 0, text[i]);
        return TextPage::checkPrimaryLR(set.list());
    };
    EXPECT_TRUE(primaryLR(U""));
    EXPECT_TRUE(primaryLR(U"ab"));
    EXPECT_TRUE(primaryLR(U"a\u05D0")) << "a tie counts as left to right";
    EXPECT_FALSE(primaryLR(U"a\u05D0\u05D1 12 ..."));
}

} // namespace
