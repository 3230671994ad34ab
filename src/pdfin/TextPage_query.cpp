// The questions asked of a captured page: the text in a rectangle and the whole page in physical
// layout, text search, character ranges, word lists, and the page output in the five modes.
//
// Every query that lays text out turns the characters into the frame of the page's primary
// rotation, segments them, builds columns and turns the characters (and the page size) back
// before it returns, so that the page stays as it was captured.
#include "pdfin/TextPage.h"

#include "pdfin/TextBlock.h"
#include "pdfin/TextChar.h"
#include "pdfin/TextColumn.h"
#include "pdfin/TextEncoding.h"
#include "pdfin/TextLine.h"
#include "pdfin/TextLink.h"
#include "pdfin/TextParagraph.h"
#include "pdfin/TextWord.h"
#include "pdfin/TextWordList.h"
#include "pdfin/UnicodeTypes.h"

#include <poppler/UnicodeMap.h>

#include <algorithm>
#include <cmath>

namespace pdfin {
namespace {

constexpr char32_t spaceChar = 0x20;
constexpr char32_t formFeedChar = 0x0C;

// Raw-order output: a character further than this part of its font size across the line starts a
// new line, as does a step back along the line; a gap wider than the space part gets a space.
constexpr double rawLineDelta = 0.5;
// For a character of font size 10, the next one may start up to 2 units before its end, as tight
// kerning makes it do, and still stay on the line.
constexpr double rawBackStep = -0.2;
// At font size 10 a gap of 1.6 gets a space and a gap of 1.4 gets none; what lies between the back
// step and this value is joined directly.
constexpr double rawSpaceGap = 0.15;
// Raw-order output goes to the output function in pieces of about this many bytes.
constexpr std::size_t rawFlushSize = 1000;
// Line-printer mode: part of a character's height left out on the descent side when characters
// are compared across lines.
constexpr double linePrinterDescent = 0.35;
// Padding of the physical layout and the line-printer grid never goes beyond this many cells: a
// glyph placed far off the page must not make a row of millions of blanks.
constexpr int maxCells = 100000;
// Nor does the line-printer grid make more rows than this.
constexpr int maxLinePrinterRows = 100000;

// One character can become several bytes, so callers count layout cells apart from the length of
// the string.
std::string mapped(const UnicodeMap& map, char32_t c)
{
    std::string out;
    appendEncoded(map, c, out);
    return out;
}

// Line ends pass through the map like the text does, so they stay in the same encoding. A kind
// other than crLf and cr ends lines with a line feed.
std::string endOfLine(const UnicodeMap& map, TextEndOfLine kind)
{
    switch (kind) {
    case TextEndOfLine::crLf:
        return mapped(map, 0x0D) + mapped(map, 0x0A);
    case TextEndOfLine::cr:
        return mapped(map, 0x0D);
    default: return mapped(map, 0x0A);
    }
}

// The rows of the physical layout; a row never used stays absent.
std::vector<std::optional<std::string>> layoutRows(TextColumnList& columns, int rowCount, bool primaryLR,
                                                   const UnicodeMap& map)
{
    // A negative row count becomes zero here, before the cast to an unsigned size could turn it
    // into a huge one.
    const auto n = static_cast<std::size_t>(std::max(rowCount, 0));
    std::vector<std::optional<std::string>> rows(n);
    std::vector<int> cells(n, 0);
    const std::string space = mapped(map, spaceChar);
    // Rows are only ever appended to, so the order of the columns decides the order of the text
    // within a shared row. The sort reorders the caller's list itself.
    std::stable_sort(columns.begin(), columns.end(),
                     [](const std::unique_ptr<TextColumn>& a, const std::unique_ptr<TextColumn>& b) {
                         return TextColumn::cmpPX(a.get(), b.get()) < 0;
                     });
    for (const auto& column : columns) {
        // A column placed above the grid starts in row 0; rows past the end are dropped by the
        // checks below.
        std::size_t r = static_cast<std::size_t>(std::max(column->physY, 0));
        for (const auto& paragraph : column->paragraphs) {
            if (r >= n)
                break;
            for (const auto& line : paragraph->lines) {
                if (r >= n)
                    break;
                // The row becomes present as soon as a line lands on it, even if that line adds no
                // text.
                std::string& row = rows[r] ? *rows[r] : rows[r].emplace();
                // With 12 cells filled and a target of 20, eight blanks are added; with a target
                // of 10 none are, and the text follows directly on what is there. The cap limits
                // the padding, not the text.
                const int target = std::min(column->physX + line->physX, maxCells);
                for (; cells[r] < target; ++cells[r])
                    row += space;
                encodeFragment(line->text.data(), line->len, map, primaryLR, row);
                // Advance by the line's width in cells, not by the bytes written, because the
                // target of the next column is compared with this count.
                cells[r] += line->physWidth;
                ++r;
            }
            // Leaves one row free after each paragraph: three lines from row 5 fill rows 5 to 7
            // and the next paragraph starts in row 8 + 1 = 9. Row 8 stays absent unless another
            // column writes to it.
            ++r;
        }
    }
    return rows;
}

// The coordinates of the underline and link records, kept while a query moves them into the
// frame of the primary rotation.
struct ExtrasSnapshot
{
    // Copies by value, put back by index, so both lists must keep their size and order between the
    // copy and the restore.
    std::vector<TextUnderlineSeg> underlines;
    std::vector<TextLink> links;
};

} // namespace

// Characters that neither test accepts do not count. Three left-to-right letters against four
// right-to-left ones give -1 and false; a tie or an empty list gives true.
bool TextPage::checkPrimaryLR(const std::vector<TextChar*>& list)
{
    int balance = 0;
    for (const TextChar* ch : list) {
        if (unicodeTypeL(ch->c))
            ++balance;
        else if (unicodeTypeR(ch->c))
            --balance;
    }
    return balance >= 0;
}

// ---- layout shared by the queries -----------------------------------------------------------

namespace {

// Columns of the whole page in the frame of its primary rotation, the characters turned back;
// with htmlExtras the underlines and links are attached in that frame and then restored.
struct PageLayout
{
    // Stays null when the characters yield no tree, so callers test it before use.
    std::unique_ptr<TextColumnList> columns;
    // The rotation that rotateChars returned; anything taken from the columns still has to be
    // turned back by it.
    int rot = 0;
    bool primaryLR = true;
};

} // namespace

// Both return paths undo rotateChars on the same list. Only the characters are turned back: the
// columns keep the coordinates of the turned frame, which is why makeWordList turns its words back
// itself.
static PageLayout layOutPage(TextPage& page, const std::vector<TextChar*>& list, bool extras)
{
    PageLayout layout;
    layout.rot = page.rotateChars(list);
    layout.primaryLR = TextPage::checkPrimaryLR(list);
    std::unique_ptr<TextBlock> tree = page.splitChars(list);
    if (!tree) {
        page.unrotateChars(list, layout.rot);
        return layout;
    }
    layout.columns = page.buildColumns(tree.get());
    tree.reset();
    page.unrotateChars(list, layout.rot);
    if (extras && page.getControl().htmlExtras) {
        ExtrasSnapshot saved;
        for (const auto& seg : page.getUnderlines())
            saved.underlines.push_back(*seg);
        for (const auto& link : page.getLinks())
            saved.links.push_back(*link);
        // The columns lie in the turned frame, so the records have to be moved there before they
        // are matched against the columns.
        page.rotateUnderlinesAndLinks(layout.rot);
        page.generateUnderlinesAndLinks(*layout.columns);
        // Back to page orientation, so that the next query finds the records as captured.
        for (std::size_t i = 0; i < saved.underlines.size(); ++i)
            *page.getUnderlines()[i] = saved.underlines[i];
        // Only the four coordinates of a link are put back, whereas an underline is restored
        // whole, so other link fields keep what the steps above gave them.
        for (std::size_t i = 0; i < saved.links.size(); ++i) {
            TextLink& link = *page.getLinks()[i];
            link.xMin = saved.links[i].xMin;
            link.yMin = saved.links[i].yMin;
            link.xMax = saved.links[i].xMax;
            link.yMax = saved.links[i].yMax;
        }
    }
    return layout;
}

// ---- text in a rectangle and the page text --------------------------------------------------

std::optional<std::string> TextPage::getText(double xMinA, double yMinA, double xMaxA, double yMaxA)
{
    const UnicodeMap* map = textEncoding();
    if (!map)
        return std::nullopt;
    const std::vector<TextChar*> selected = getChars(chars, xMinA, yMinA, xMaxA, yMaxA);
    const int rot = rotateChars(selected);
    const bool primaryLR = checkPrimaryLR(selected);
    std::unique_ptr<TextBlock> tree = splitChars(selected);
    if (!tree) {
        unrotateChars(selected, rot);
        // An empty selection gives an empty string; nullopt is kept for the case that there is no
        // text encoding.
        return std::string();
    }
    auto columns = buildColumns(tree.get());
    tree.reset();
    // This must run before layoutRows, which reads the cell and row positions of columns and
    // lines.
    const int rowCount = assignPhysLayoutPositions(*columns);
    unrotateChars(selected, rot);

    const auto rows = layoutRows(*columns, rowCount, primaryLR, *map);
    std::string out;
    // A single row is returned without a line end, so a selection within one line gives just its
    // text. With two rows, each gets a line end, the last one included.
    if (rows.size() == 1)
        return rows.front().value_or(std::string());
    const std::string eol = endOfLine(*map, control.textEOL);
    for (const auto& row : rows) {
        if (row)
            out += *row;
        out += eol;
    }
    return out;
}

// Unlike getText, this gives an empty string both for a missing encoding and for a page without
// text, and it ends even a single row with a line end.
std::string TextPage::getPageTextImproved()
{
    std::string out;
    const UnicodeMap* map = textEncoding();
    if (!map)
        return out;
    PageLayout layout = layOutPage(*this, chars, true);
    if (!layout.columns)
        return out;
    const int rowCount = assignPhysLayoutPositions(*layout.columns);
    const auto rows = layoutRows(*layout.columns, rowCount, layout.primaryLR, *map);
    const std::string eol = endOfLine(*map, control.textEOL);
    for (const auto& row : rows) {
        if (row)
            out += *row;
        out += eol;
    }
    return out;
}

// ---- search ---------------------------------------------------------------------------------

bool TextPage::findText(const char32_t* s, int len, bool startAtTop, bool stopAtBottom, bool startAtLast,
                        bool stopAtLast, bool caseSensitive, bool backward, bool wholeWord, double* xMinA,
                        double* yMinA, double* xMaxA, double* yMaxA)
{
    return findTextAndLine(s, len, startAtTop, stopAtBottom, startAtLast, stopAtLast, caseSensitive, backward,
                           wholeWord, xMinA, yMinA, xMaxA, yMaxA) != nullptr;
}

// The four coordinates are input and output: they are read as start and stop positions when the
// flags call for it and overwritten only on a hit. The returned line belongs to searchColumns, so
// it must not be used after those are replaced.
TextLine* TextPage::findTextAndLine(const char32_t* s, int len, bool startAtTop, bool stopAtBottom,
                                    bool startAtLast, bool stopAtLast, bool caseSensitive, bool backward,
                                    bool wholeWord, double* xMinA, double* yMinA, double* xMaxA, double* yMaxA)
{
    // The columns are built on the first search and reused by later ones. A page without a tree
    // stores an empty list, so it is not segmented again for each search.
    if (!searchColumns) {
        const int rot = rotateChars(chars);
        std::unique_ptr<TextBlock> tree = splitChars(chars);
        searchColumns = tree ? buildColumns(tree.get()) : std::make_unique<TextColumnList>();
        tree.reset();
        unrotateChars(chars, rot);
        // Unlike the other queries, the search keeps its columns, and it compares them with page
        // coordinates, so they are turned back too.
        unrotateColumns(*searchColumns, rot);
    }
    if (len <= 0 || !s)
        return nullptr;

    std::u32string needle(s, s + len);
    // Needle and line are upper-cased one code point at a time, which keeps their lengths, so an
    // offset found in the converted line also indexes its character edges.
    if (!caseSensitive)
        for (char32_t& c : needle)
            c = unicodeToUpper(c);

    double xStart = 0, yStart = 0, xStop = 0, yStop = 0;
    // Without an earlier hit, startAtLast falls back to the caller's position. If startAtTop is
    // set, the tests below ignore the start position, wherever it came from.
    if (startAtLast && haveLastFind) {
        xStart = lastFindXMin;
        yStart = lastFindYMin;
    } else if (!startAtTop) {
        xStart = *xMinA;
        yStart = *yMinA;
    }
    if (stopAtLast && haveLastFind) {
        xStop = lastFindXMin;
        yStop = lastFindYMin;
    } else if (!stopAtBottom) {
        xStop = *xMaxA;
        yStop = *yMaxA;
    }

    // Whether an item spanning yMin..yMax lies wholly outside the searched range.
    const auto outside = [&](double yMin, double yMax) {
        // A coarse vertical test that skips whole columns, paragraphs and lines. Searching forward
        // from y = 100, a line ending at 90 is skipped, but one from 95 to 105 is still examined,
        // and the exact test is left to counts.
        if (!backward)
            return (!startAtTop && yMax < yStart) || (!stopAtBottom && yMin > yStop);
        return (!startAtTop && yMin > yStart) || (!stopAtBottom && yMax < yStop);
    };
    // Both limits are exclusive, so a repeated search does not return the same hit. Forward from
    // (50, 100), a hit at (50, 100) is refused, while (51, 100) and (10, 112) are accepted.
    const auto counts = [&](double x, double y) {
        if (!backward)
            return (startAtTop || y > yStart || (y == yStart && x > xStart)) &&
                   (stopAtBottom || y < yStop || (y == yStop && x < xStop));
        return (startAtTop || y < yStart || (y == yStart && x < xStart)) &&
               (stopAtBottom || y > yStop || (y == yStop && x > xStop));
    };

    bool found = false;
    double bestXMin = 0, bestYMin = 0, bestXMax = 0, bestYMax = 0;
    TextLine* bestLine = nullptr;
    std::u32string lineText;

    const auto visitLine = [&](TextLine& line) {
        // Dropping lines shorter than the needle also keeps the last offset computed below from
        // going negative.
        if (outside(line.yMin, line.yMax) || line.len < len)
            return;
        lineText.assign(line.text.begin(), line.text.end());
        if (!caseSensitive)
            for (char32_t& c : lineText)
                c = unicodeToUpper(c);
        // In a line of 10 characters a needle of 3 can start at offsets 0 to 7; a backward search
        // tries them from 7 down.
        const int last = line.len - len;
        for (int step = 0; step <= last; ++step) {
            const int j = backward ? last - step : step;
            if (lineText.compare(static_cast<std::size_t>(j), static_cast<std::size_t>(len), needle) != 0)
                continue;
            // Only the characters right before and after the match are tested, and the ends of the
            // line count as word boundaries.
            if (wholeWord && ((j > 0 && unicodeTypeWord(lineText[static_cast<std::size_t>(j - 1)])) ||
                              (j + len < line.len && unicodeTypeWord(lineText[static_cast<std::size_t>(j + len)]))))
                continue;
            // Edge j is where the match begins and edge j + len where its last character ends. For
            // rotations 2 and 3 the edges run towards smaller coordinates, so the two are swapped
            // to keep minimum below maximum.
            const double a = line.charEdges[static_cast<std::size_t>(j)];
            const double b = line.charEdges[static_cast<std::size_t>(j + len)];
            double x0 = line.xMin, y0 = line.yMin, x1 = line.xMax, y1 = line.yMax;
            switch (line.rot) {
            case 0: x0 = a; x1 = b; break;
            case 1: y0 = a; y1 = b; break;
            case 2: x0 = b; x1 = a; break;
            default: y0 = b; y1 = a; break;
            }
            if (!counts(x0, y0))
                continue;
            // The search goes on after a hit, because column order need not follow the height on
            // the page. With hits at (50, 120) and (300, 80), a forward search returns the second
            // and a backward search the first.
            const bool better = !found || (!backward ? (y0 < bestYMin || (y0 == bestYMin && x0 < bestXMin))
                                                     : (y0 > bestYMin || (y0 == bestYMin && x0 > bestXMin)));
            if (better) {
                found = true;
                bestXMin = x0;
                bestYMin = y0;
                bestXMax = x1;
                bestYMax = y1;
                bestLine = &line;
            }
        }
    };

    // The direction of the walk matters only for hits at the same position: the comparison above
    // is strict, so the one visited first is kept.
    const auto each = [&](auto& list, auto&& visit) {
        if (!backward)
            for (auto& item : list)
                visit(*item);
        else
            for (auto it = list.rbegin(); it != list.rend(); ++it)
                visit(**it);
    };
    each(*searchColumns, [&](TextColumn& column) {
        if (outside(column.yMin, column.yMax))
            return;
        each(column.paragraphs, [&](TextParagraph& paragraph) {
            if (outside(paragraph.yMin, paragraph.yMax))
                return;
            each(paragraph.lines, visitLine);
        });
    });

    // A failed search leaves the caller's coordinates and the remembered hit as they were.
    if (!found)
        return nullptr;
    *xMinA = bestXMin;
    *yMinA = bestYMin;
    *xMaxA = bestXMax;
    *yMaxA = bestYMax;
    // Only the upper-left corner is remembered, as both limits are compared with that corner of a
    // hit.
    lastFindXMin = bestXMin;
    lastFindYMin = bestYMin;
    haveLastFind = 1;
    return bestLine;
}

// ---- character ranges and word lists --------------------------------------------------------

bool TextPage::findCharRange(int pos, int length, double* xMinA, double* yMinA, double* xMaxA,
                             double* yMaxA) const
{
    bool first = true;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The sum is formed in a wider type so that a large position plus length cannot overflow.
    // Position 10 with length 5 covers 10 to 14; a length of zero or less matches nothing.
    const long long end = static_cast<long long>(pos) + length;
    for (const TextChar* ch : chars) {
        if (ch->charPos < pos || ch->charPos >= end)
            continue;
        // The first match sets the box outright; merging it with the initial zeros would stretch
        // the box to the origin.
        if (first) {
            x0 = ch->xMin;
            y0 = ch->yMin;
            x1 = ch->xMax;
            y1 = ch->yMax;
            first = false;
        } else {
            x0 = std::min(x0, ch->xMin);
            y0 = std::min(y0, ch->yMin);
            x1 = std::max(x1, ch->xMax);
            y1 = std::max(y1, ch->yMax);
        }
    }
    if (first)
        return false;
    *xMinA = x0;
    *yMinA = y0;
    *xMaxA = x1;
    *yMaxA = y1;
    return true;
}

std::unique_ptr<TextWordList> TextPage::makeWordList()
{
    std::vector<std::unique_ptr<TextWord>> words;
    PageLayout layout = layOutPage(*this, chars, true);
    if (!layout.columns)
        return std::make_unique<TextWordList>(std::move(words));
    // The columns are dropped right after: their words move into the list instead of being copied
    // (the same words, at a fraction of the cost on a hot path).
    for (const auto& column : *layout.columns)
        for (const auto& paragraph : column->paragraphs)
            for (const auto& line : paragraph->lines)
                for (auto& word : line->words)
                    words.push_back(std::move(word));
    // The words already come out in reading order, so that mode is not sorted. The sort by
    // position has to come before unrotateWords, since it works on the coordinates of the turned
    // frame.
    if (control.mode == modeRawOrder)
        std::stable_sort(words.begin(), words.end(), [](const auto& a, const auto& b) {
            return TextWord::cmpCharPos(a.get(), b.get()) < 0;
        });
    else if (control.mode != modeReadingOrder)
        std::stable_sort(words.begin(), words.end(),
                         [](const auto& a, const auto& b) { return TextWord::cmpYX(a.get(), b.get()) < 0; });
    unrotateWords(words, layout.rot);
    return std::make_unique<TextWordList>(std::move(words));
}

// ---- page output ----------------------------------------------------------------------------

void TextPage::write(void* stream, void (*outputFunc)(void* stream, const char* text, int len))
{
    const UnicodeMap* map = textEncoding();
    if (!map || !outputFunc)
        return;
    const std::string eol = endOfLine(*map, control.textEOL);
    const std::string space = mapped(*map, spaceChar);
    const auto put = [&](const std::string& text) {
        if (!text.empty())
            outputFunc(stream, text.data(), static_cast<int>(text.size()));
    };

    switch (control.mode) {
    case modeReadingOrder: {
        PageLayout layout = layOutPage(*this, chars, true);
        // This leaves only the switch, so a page without text still gets its page break below.
        if (!layout.columns)
            break;
        for (const auto& column : *layout.columns) {
            for (const auto& paragraph : column->paragraphs) {
                const std::size_t count = paragraph->lines.size();
                for (std::size_t i = 0; i < count; ++i) {
                    const TextLine& line = *paragraph->lines[i];
                    const bool lastLine = i + 1 == count;
                    // The hyphen is dropped where the paragraph goes on: "exam-" followed by "ple"
                    // gives "example". On the last line it stays, as nothing follows to be joined.
                    int n = line.len;
                    if (line.isHyphenated() && !lastLine)
                        --n;
                    std::string text;
                    encodeFragment(line.text.data(), n, *map, layout.primaryLR, text);
                    // A space stands in for the line break within a paragraph, except after a
                    // hyphenated line, whose word continues.
                    if (!line.isHyphenated() && !lastLine)
                        text += space;
                    put(text);
                }
                put(eol);
            }
            // Together with the line end of the last paragraph this leaves a blank line after each
            // column.
            put(eol);
        }
        break;
    }
    case modePhysLayout:
    case modeTable: {
        PageLayout layout = layOutPage(*this, chars, true);
        if (!layout.columns)
            break;
        const int rowCount = assignPhysLayoutPositions(*layout.columns);
        for (const auto& row : layoutRows(*layout.columns, rowCount, layout.primaryLR, *map))
            put(row.value_or(std::string()) + eol);
        break;
    }
    case modeLinePrinter: writeLinePrinter(stream, outputFunc, *map); break;
    case modeRawOrder: writeRawOrder(stream, outputFunc, *map); break;
    }
    if (control.textPageBreaks)
        put(mapped(*map, formFeedChar));
}

void TextPage::writeLinePrinter(void* stream, void (*outputFunc)(void*, const char*, int), const UnicodeMap& map)
{
    // The pointers are copied because the sorts below would otherwise change the order of chars,
    // which raw-order output relies on.
    std::vector<TextChar*> list = chars;
    const int rot = rotateChars(list);
    std::stable_sort(list.begin(), list.end(), [](const TextChar* a, const TextChar* b) { return a->xMin < b->xMin; });
    removeDuplicates(list, 0);
    // Being stable, this sort keeps characters with the same top in the left-to-right order of the
    // sort before.
    std::stable_sort(list.begin(), list.end(), [](const TextChar* a, const TextChar* b) { return a->yMin < b->yMin; });

    // A character from y = 100 to 120 has its limit at 120 - 0.35 * 20 = 113; one that starts at
    // 113 or lower on the page does not share its line.
    const auto lowerLimit = [](const TextChar* ch) {
        return ch->yMax - linePrinterDescent * (ch->yMax - ch->yMin);
    };
    double pitch = control.fixedPitch;
    if (pitch <= 0) {
        // The pitch is the smallest distance between the left edges of two characters on one line:
        // edges at 72, 78 and 90 give 6. The page width is the starting value and stays if there
        // is no such pair.
        pitch = pageWidth;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const TextChar* ch = list[i];
            for (std::size_t j = i + 1; j < list.size() && list[j]->yMin < lowerLimit(ch); ++j) {
                const TextChar* ch2 = list[j];
                // The overlap must hold both ways, so that a tall character is not paired with a
                // small one near its top. Distances of zero are passed over below, as a pitch of
                // zero would be useless.
                if (ch->yMin < lowerLimit(ch2)) {
                    const double delta = std::fabs(ch2->xMin - ch->xMin);
                    if (delta > 0 && delta < pitch)
                        pitch = delta;
                }
            }
        }
    }
    double lineSpacing = control.fixedLineSpacing;
    if (lineSpacing <= 0) {
        lineSpacing = pageHeight;
        std::size_t i = 0;
        // Hops from line to line: the first character below the current one's limit gives a
        // distance and becomes the next reference. Tops at 100, 102 and 112 with a limit of 107
        // give a spacing of 12.
        while (i < list.size()) {
            const TextChar* ch = list[i];
            for (++i; i < list.size(); ++i) {
                if (list[i]->yMin > lowerLimit(ch)) {
                    const double delta = list[i]->yMin - ch->yMin;
                    if (delta > 0 && delta < lineSpacing)
                        lineSpacing = delta;
                    break;
                }
            }
        }
    }

    const std::string eol = endOfLine(map, control.textEOL);
    const std::string space = mapped(map, spaceChar);
    if (pitch > 0 && lineSpacing > 0 && !list.empty()) {
        const double yMin0 = list.front()->yMin;
        // Shifts the grid so that the first character's top falls in the middle of a row. With a
        // top of 100 and a spacing of 12 this is 100 - 96 - 6 = -2, and the row from 94 to 106
        // holds it.
        const double yShift = yMin0 - std::trunc(yMin0 / lineSpacing + 0.5) * lineSpacing - 0.5 * lineSpacing;
        std::size_t i = 0;
        int rowCount = 0;
        std::vector<TextChar*> row;
        // Rows without characters are written as bare line ends, which keeps the vertical gaps.
        // Characters below the last row are not written.
        for (double y = yShift; y < pageHeight && rowCount < maxLinePrinterRows; y += lineSpacing, ++rowCount) {
            row.clear();
            // Relies on the list being sorted by top: each character is taken once, by the first
            // row that ends below its top.
            while (i < list.size() && list[i]->yMin < y + lineSpacing)
                row.push_back(list[i++]);
            std::stable_sort(row.begin(), row.end(), [](const TextChar* a, const TextChar* b) { return a->xMin < b->xMin; });
            std::string text;
            int col = 0;
            for (const TextChar* ch : row) {
                // Rounds to the nearest cell: with a pitch of 6, an edge at 76 goes to cell 13.
                // The value is clamped before the cast, since converting a double outside the
                // range of int is undefined.
                const int x = static_cast<int>(std::clamp(std::trunc(ch->xMin / pitch + 0.5), 0.0,
                                                          static_cast<double>(maxCells)));
                // When two characters round to the same cell, the second goes into the next one,
                // and later characters shift right until a gap takes up the difference.
                for (; col < x; ++col)
                    text += space;
                appendEncoded(map, ch->c, text);
                ++col;
            }
            text += eol;
            outputFunc(stream, text.data(), static_cast<int>(text.size()));
        }
    }
    unrotateChars(list, rot);
}

// Works on chars in their stored order and never turns them, so each pair is measured in the
// direction of its own rotation.
void TextPage::writeRawOrder(void* stream, void (*outputFunc)(void*, const char*, int), const UnicodeMap& map) const
{
    const std::string eol = endOfLine(map, control.textEOL);
    const std::string space = mapped(map, spaceChar);
    std::string text;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const TextChar* ch = chars[i];
        appendEncoded(map, ch->c, text);
        const TextChar* next = i + 1 < chars.size() ? chars[i + 1] : nullptr;
        if (!next || next->rot != ch->rot) {
            text += eol;
        } else {
            double across = 0;
            double gap = 0;
            // The gap is positive when the next character lies ahead in reading direction.
            // Rotation 2 reads leftwards, so a left edge at 100 followed by a right edge at 98
            // gives a gap of 2.
            switch (ch->rot) {
            case 0:
                across = next->yMin - ch->yMin;
                gap = next->xMin - ch->xMax;
                break;
            case 1:
                across = next->xMax - ch->xMax;
                gap = next->yMin - ch->yMax;
                break;
            case 2:
                across = next->yMax - ch->yMax;
                gap = ch->xMin - next->xMax;
                break;
            default:
                across = next->xMin - ch->xMin;
                gap = ch->yMin - next->yMax;
                break;
            }
            if (std::fabs(across) > rawLineDelta * ch->fontSize || gap < rawBackStep * ch->fontSize)
                text += eol;
            else if (gap > rawSpaceGap * ch->fontSize)
                text += space;
        }
        // Tested after the separator was added, so a piece never ends between a character and the
        // space or line end that follows it.
        if (text.size() > rawFlushSize) {
            outputFunc(stream, text.data(), static_cast<int>(text.size()));
            text.clear();
        }
    }
    if (!text.empty())
        outputFunc(stream, text.data(), static_cast<int>(text.size()));
}

} // namespace pdfin
