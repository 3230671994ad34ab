// Segmentation: a recursive projection-profile split of a character list into a block tree.
//
// Each block's characters are projected on both axes into profiles of cells p points wide; the
// largest empty runs (gaps) of the two profiles decide on which axis the block is cut, and it is
// cut at every gap of that axis comparable to the largest. Large characters (drop caps, large
// bullets) and the text of the other three rotations are set aside and inserted afterwards.
//
// Two guards keep hostile pages in bounds without changing the trees of ordinary ones. A profile
// never grows beyond maxProfileCells: a block whose extent would need more cells (a glyph placed
// far off the page, a tiny font beside text at ordinary places) gets coarser cells. And the split
// runs on an explicit stack instead of recursion, so a page cut into a staircase of thousands of
// nested pieces cannot overflow the call stack; the pieces waiting on that stack are disjoint, so
// its memory stays linear in the characters.
#include "pdfin/TextPage.h"

#include "pdfin/TextBlock.h"
#include "pdfin/TextChar.h"
#include "pdfin/TextColumn.h"
#include "pdfin/TextLine.h"
#include "pdfin/TextLink.h"
#include "pdfin/TextParagraph.h"
#include "pdfin/TextWord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>

namespace pdfin {
namespace {

// Cell size of the profiles as a part of the smallest font size of the block.
constexpr double splitPrecisionMul = 0.05;
// Smallest cell size, in points.
constexpr double minSplitPrecision = 0.01;
// Part of a character's extent across the line left out of the profile on the descent side (so
// that descenders do not bridge the gap to the next line) and on the ascent side.
constexpr double descentCut = 0.35;
constexpr double ascentCut = 0;
// Gaps within this part of the average font size of the largest gap count as equal to it.
constexpr double splitGapSlack = 0.2;
// Smallest gap, in cells, that is ever counted.
constexpr double minCountedGap = 0.99;
// Below this average font size a block counts as one line.
constexpr double zeroFontSize = 0.001;
// A gap that splits columns (parts of the average font size), other modes and table mode.
constexpr double minColumnGap = 0.8;
constexpr double columnGapBase = 3;
constexpr double columnGapPerLine = 0.5;
constexpr double minTableGap = 0.2;
constexpr double tableGapBase = 0.5;
constexpr double tableGapPerLine = 0.02;
// Pieces beside a significant gap must be this many average font sizes wide (not in table mode).
constexpr double minChunkWidth = 2;
// A character more than this many times the average font size is large; the limit is rounded
// down to 1/256 of a point.
constexpr double largeCharSize = 1.5;
constexpr double largeCharRounding = 256;
// Slack around a block's box when its characters are taken for a piece, in points.
constexpr double pieceSlack = 1;
// Overprinted copies: the same code point within this part of the font size along the line and
// within the larger one across it.
constexpr double duplicateAlongDelta = 0.1;
constexpr double duplicateAcrossDelta = 0.2;
// Longest profile, in cells; ordinary pages (extent below 10,000 points at the smallest cell
// size) never reach it.
constexpr double maxProfileCells = 1 << 20;
// Largest cell index, so that indexes stay exact in a double and fit an int64.
constexpr double maxCellIndex = static_cast<double>(std::int64_t{1} << 50);

struct Box
{
    double xMin, yMin, xMax, yMax;
};

// The box in the frame where primary rotation `rot` is 0; w and h are the page size before.
Box rotateBox(const Box& b, int rot, double w, double h)
{
    switch (rot) {
    case 1: return {b.yMin, w - b.xMax, b.yMax, w - b.xMin};
    case 2: return {w - b.xMax, h - b.yMax, w - b.xMin, h - b.yMin};
    case 3: return {h - b.yMax, b.xMin, h - b.yMin, b.xMax};
    default: return b;
    }
}

// The inverse of rotateBox; w and h are the page size in page orientation.
Box unrotateBox(const Box& b, int rot, double w, double h)
{
    switch (rot) {
    case 1: return {w - b.yMax, b.xMin, w - b.yMin, b.xMax};
    case 2: return {w - b.xMax, h - b.yMax, w - b.xMin, h - b.yMin};
    case 3: return {b.yMin, h - b.xMax, b.yMax, h - b.xMin};
    default: return b;
    }
}

template <typename T> void unrotateFields(T& item, int rot, double w, double h)
{
    const Box box = unrotateBox({item.xMin, item.yMin, item.xMax, item.yMax}, rot, w, h);
    item.xMin = box.xMin;
    item.yMin = box.yMin;
    item.xMax = box.xMax;
    item.yMax = box.yMax;
}

// Character edges are positions along the rotated frame's x axis.
void unrotateEdges(std::vector<double>& edges, int rot, double w, double h)
{
    for (double& edge : edges) {
        if (rot == 2)
            edge = w - edge;
        else if (rot == 3)
            edge = h - edge;
    }
}

void unrotateWord(TextWord& word, int rot, double w, double h)
{
    unrotateFields(word, rot, w, h);
    word.rot = (word.rot + rot) % 4;
    unrotateEdges(word.charEdges, rot, w, h);
}

void sortByLeadingEdge(std::vector<TextChar*>& list, int rot)
{
    // The orders of TextChar::cmpX and cmpY, spelt out so that the sort can inline them.
    if (rot % 2 == 0)
        std::stable_sort(list.begin(), list.end(), [](const TextChar* a, const TextChar* b) { return a->xMin < b->xMin; });
    else
        std::stable_sort(list.begin(), list.end(), [](const TextChar* a, const TextChar* b) { return a->yMin < b->yMin; });
}

bool isAcrossLines(const TextBlock& block)
{
    const bool even = block.rot % 2 == 0;
    return (block.type == blockHorizontalSplit && even) || (block.type == blockVerticalSplit && !even);
}

bool allChildrenTagged(const TextBlock& block, bool columnsToo)
{
    for (const auto& child : block.blocks)
        if (child->tag != roleLine && !(columnsToo && child->tag == roleColumn))
            return false;
    return true;
}

// ---- profiles ---------------------------------------------------------------------------------

// Counts per cell of one axis; index 0 is cell `first`.
struct Profile
{
    std::int64_t first = 0;
    std::vector<int> counts;
    // Running differences while it is filled; then, found by sumAndFindGaps, the first filled
    // cell and every run of empty cells between filled ones as (the last filled cell before it,
    // its last empty cell).
    std::int64_t firstFilled = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> gaps;

    std::int64_t size() const { return static_cast<std::int64_t>(counts.size()); }
};

// The gaps of a profile counted against a threshold.
struct GapCount
{
    int count = 0;
    std::int64_t minChunk = 0;
};

// Walks the running differences (dropping the extra last cell) and finds the gaps; only the
// change between empty and filled cells matters, so the counts themselves are not written back.
void sumAndFindGaps(Profile& profile)
{
    profile.counts.pop_back();
    profile.gaps.clear();
    const std::int64_t n = profile.size();
    std::int64_t last_filled = -1;
    std::int64_t first_filled = -1;
    bool was_filled = false;
    int running = 0;
    for (std::int64_t c = 0; c < n; ++c) {
        running += profile.counts[static_cast<std::size_t>(c)];
        const bool filled = running != 0;
        if (filled == was_filled)
            continue;
        was_filled = filled;
        if (!filled)
            last_filled = c - 1;
        else if (last_filled >= 0)
            profile.gaps.emplace_back(last_filled, c - 1);
        else
            first_filled = c;
    }
    // A profile without a filled cell before its last one starts its walk at the last cell.
    profile.firstFilled = (first_filled < 0 || first_filled > n - 2) ? n - 1 : first_filled;
}

std::int64_t largestGap(const Profile& profile)
{
    std::int64_t largest = 0;
    for (const auto& [start, end] : profile.gaps)
        largest = std::max(largest, end - start);
    return largest;
}

GapCount countGaps(const Profile& profile, double threshold)
{
    GapCount result;
    result.minChunk = profile.size() - 1;
    std::int64_t prev = profile.firstFilled - 1;
    for (const auto& [start, end] : profile.gaps) {
        if (static_cast<double>(end - start) <= threshold)
            continue;
        ++result.count;
        result.minChunk = std::min(result.minChunk, start - prev);
        prev = end;
    }
    return result;
}

// The bands (in points, open at both ends) between the counted gaps of a profile; the last band
// ends at `last`.
void gapBands(const Profile& profile, double threshold, double p, double last, std::vector<std::pair<double, double>>& bands)
{
    bands.clear();
    std::int64_t prev = profile.firstFilled - 1;
    for (const auto& [start, end] : profile.gaps) {
        if (static_cast<double>(end - start) <= threshold)
            continue;
        bands.emplace_back(static_cast<double>(profile.first + prev) * p + 0.5 * p,
                           static_cast<double>(profile.first + start) * p + 1.5 * p);
        prev = end;
    }
    bands.emplace_back(static_cast<double>(profile.first + prev) * p + 0.5 * p, last);
}

} // namespace

// One block of the split in progress: its characters, a range of the work list, and once it is
// analysed, the node and its pieces (ranges of the work list on the piece stack) still to be
// split into its children.
struct TextPage::SplitFrame
{
    std::size_t begin = 0;
    std::size_t end = 0;
    bool analysed = false;
    std::unique_ptr<TextBlock> block;
    // Its pieces are pieces[firstPiece .. lastPiece - 1] of the piece stack.
    std::size_t firstPiece = 0;
    std::size_t nextPiece = 0;
    std::size_t lastPiece = 0;
    // A large-character split: the one piece holds the others, and its tree becomes the node;
    // the large characters follow the others in the work list.
    bool largeSplit = false;
    std::size_t largeBegin = 0;
};

// The state of one split: the characters, which analysing a block reorders in place into its
// pieces (each keeping list order), so that a piece is a range of its block's range; the ranges
// of the pieces not yet split; and buffers reused from block to block.
struct TextPage::SplitWork
{
    int rot = 0;
    std::vector<TextChar*> chars;
    std::vector<std::pair<std::size_t, std::size_t>> pieces;
    Profile horiz;
    Profile vert;
    std::vector<std::size_t> band;
    std::vector<std::size_t> pieceSizes;
    std::vector<std::size_t> offsets;
    std::vector<std::size_t> next;
    std::vector<std::pair<double, double>> bands;
    std::vector<TextChar*> reordered;
};

// ---- rotation ---------------------------------------------------------------------------------

int TextPage::rotateChars(const std::vector<TextChar*>& list)
{
    int counts[4] = {0, 0, 0, 0};
    for (const TextChar* ch : list)
        ++counts[ch->rot & 3];
    int primary = 0;
    for (int rot = 1; rot < 4; ++rot)
        if (counts[rot] > counts[primary])
            primary = rot;
    if (primary == 0)
        return 0;
    for (TextChar* ch : list) {
        const Box box = rotateBox({ch->xMin, ch->yMin, ch->xMax, ch->yMax}, primary, pageWidth, pageHeight);
        ch->xMin = box.xMin;
        ch->yMin = box.yMin;
        ch->xMax = box.xMax;
        ch->yMax = box.yMax;
        ch->rot = static_cast<std::uint8_t>((ch->rot + 4 - primary) % 4);
    }
    if (primary == 1 || primary == 3)
        std::swap(pageWidth, pageHeight);
    return primary;
}

void TextPage::unrotateChars(const std::vector<TextChar*>& list, int rot)
{
    if (rot == 0)
        return;
    if (rot == 1 || rot == 3)
        std::swap(pageWidth, pageHeight);
    for (TextChar* ch : list) {
        unrotateFields(*ch, rot, pageWidth, pageHeight);
        ch->rot = static_cast<std::uint8_t>((ch->rot + rot) % 4);
    }
}

void TextPage::unrotateColumns(TextColumnList& columns, int rot)
{
    if (rot == 0)
        return;
    for (auto& column : columns) {
        unrotateFields(*column, rot, pageWidth, pageHeight);
        for (auto& paragraph : column->paragraphs) {
            unrotateFields(*paragraph, rot, pageWidth, pageHeight);
            for (auto& line : paragraph->lines) {
                unrotateFields(*line, rot, pageWidth, pageHeight);
                line->rot = (line->rot + rot) % 4;
                unrotateEdges(line->charEdges, rot, pageWidth, pageHeight);
                for (auto& word : line->words)
                    unrotateWord(*word, rot, pageWidth, pageHeight);
            }
        }
    }
}

void TextPage::unrotateWords(std::vector<std::unique_ptr<TextWord>>& words, int rot)
{
    if (rot == 0)
        return;
    for (auto& word : words)
        unrotateWord(*word, rot, pageWidth, pageHeight);
}

void TextPage::rotateUnderlinesAndLinks(int rot)
{
    if (rot == 0)
        return;
    for (auto& segment : underlines) {
        const Box box = rotateBox({segment->x0, segment->y0, segment->x1, segment->y1}, rot, pageWidth, pageHeight);
        segment->x0 = box.xMin;
        segment->y0 = box.yMin;
        segment->x1 = box.xMax;
        segment->y1 = box.yMax;
        if (rot == 1 || rot == 3)
            segment->horiz = segment->horiz ? 0 : 1;
    }
    for (auto& link : links) {
        const Box box = rotateBox({link->xMin, link->yMin, link->xMax, link->yMax}, rot, pageWidth, pageHeight);
        link->xMin = box.xMin;
        link->yMin = box.yMin;
        link->xMax = box.xMax;
        link->yMax = box.yMax;
    }
}

// ---- duplicates -------------------------------------------------------------------------------

namespace {

// Marks the overprinted copies of a sorted list. `Lead` gives the coordinate the list is sorted
// by; `samePlace` compares two characters' boxes with the limits along and across the line.
template <typename Lead, typename SamePlace>
void markDuplicates(const std::vector<TextChar*>& list, std::vector<char>& removed, Lead lead, SamePlace samePlace)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (removed[i])
            continue;
        const TextChar* ch = list[i];
        const double along = duplicateAlongDelta * ch->fontSize;
        const double across = duplicateAcrossDelta * ch->fontSize;
        const double reach = lead(ch) + along;
        for (std::size_t j = i + 1; j < list.size() && lead(list[j]) < reach; ++j) {
            const TextChar* other = list[j];
            if (!removed[j] && other->c == ch->c && samePlace(ch, other, along, across))
                removed[j] = 1;
        }
    }
}

} // namespace

void TextPage::removeDuplicates(std::vector<TextChar*>& list, int rot)
{
    std::vector<char> removed(list.size(), 0);
    if (rot % 2 == 0)
        markDuplicates(
            list, removed, [](const TextChar* ch) { return ch->xMin; },
            [](const TextChar* a, const TextChar* b, double along, double across) {
                return std::fabs(b->xMax - a->xMax) < along && std::fabs(b->yMin - a->yMin) < across &&
                       std::fabs(b->yMax - a->yMax) < across;
            });
    else
        markDuplicates(
            list, removed, [](const TextChar* ch) { return ch->yMin; },
            [](const TextChar* a, const TextChar* b, double along, double across) {
                return std::fabs(b->xMin - a->xMin) < across && std::fabs(b->xMax - a->xMax) < across &&
                       std::fabs(b->yMax - a->yMax) < along;
            });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!removed[i])
            list[kept++] = list[i];
    list.resize(kept);
}

// ---- the whole page ---------------------------------------------------------------------------

std::unique_ptr<TextBlock> TextPage::splitChars(const std::vector<TextChar*>& list)
{
    std::unique_ptr<TextBlock> trees[4];
    std::vector<TextChar*> clipped;
    for (int rot = 0; rot < 4; ++rot) {
        std::vector<TextChar*> part;
        for (TextChar* ch : list)
            if (ch->rot == rot)
                part.push_back(ch);
        sortByLeadingEdge(part, rot);
        removeDuplicates(part, rot);
        if (control.separateClipped) {
            std::vector<TextChar*> inside;
            for (TextChar* ch : part)
                (ch->clipped ? clipped : inside).push_back(ch);
            part = std::move(inside);
        }
        if (!part.empty())
            trees[rot] = split(std::move(part), rot);
    }
    if (!trees[0])
        return nullptr;
    std::unique_ptr<TextBlock> tree = std::move(trees[0]);
    if (tree->tag != roleMulticolumn) {
        auto wrapper = std::make_unique<TextBlock>(blockHorizontalSplit, 0);
        wrapper->addChild(std::move(tree));
        wrapper->tag = roleMulticolumn;
        tree = std::move(wrapper);
    }
    for (int rot = 1; rot < 4; ++rot)
        if (trees[rot])
            insertIntoTree(std::move(trees[rot]), tree.get());
    if (!clipped.empty())
        insertClippedChars(std::move(clipped), tree.get());
    return tree;
}

std::vector<TextChar*> TextPage::getChars(const std::vector<TextChar*>& list, double xMinA, double yMinA,
                                          double xMaxA, double yMaxA)
{
    std::vector<TextChar*> selected;
    for (TextChar* ch : list) {
        const double x = 0.5 * (ch->xMin + ch->xMax);
        const double y = 0.5 * (ch->yMin + ch->yMax);
        if (x > xMinA && x < xMaxA && y > yMinA && y < yMaxA)
            selected.push_back(ch);
    }
    return selected;
}

// ---- one block --------------------------------------------------------------------------------

std::unique_ptr<TextBlock> TextPage::split(std::vector<TextChar*> list, int rot)
{
    // Callers split only characters they have; an empty list gives an empty line.
    if (list.empty()) {
        auto leaf = std::make_unique<TextBlock>(blockLeaf, rot);
        tagBlock(leaf.get());
        return leaf;
    }
    SplitWork work;
    work.rot = rot;
    work.chars = std::move(list);
    std::vector<SplitFrame> stack;
    stack.emplace_back();
    stack.back().end = work.chars.size();
    while (true) {
        SplitFrame& top = stack.back();
        if (!top.analysed) {
            analyseSplit(top, work);
            top.analysed = true;
        }
        if (top.nextPiece < top.lastPiece) {
            SplitFrame child;
            std::tie(child.begin, child.end) = work.pieces[top.nextPiece++];
            stack.push_back(std::move(child));
            continue;
        }
        work.pieces.resize(top.firstPiece);
        if (top.largeSplit) {
            const std::vector<TextChar*> large(work.chars.begin() + static_cast<std::ptrdiff_t>(top.largeBegin),
                                               work.chars.begin() + static_cast<std::ptrdiff_t>(top.end));
            insertLargeChars(large, top.block.get());
        }
        tagBlock(top.block.get());
        std::unique_ptr<TextBlock> done = std::move(top.block);
        stack.pop_back();
        if (stack.empty())
            return done;
        SplitFrame& parent = stack.back();
        if (parent.largeSplit)
            parent.block = std::move(done);
        else
            parent.block->addChild(std::move(done));
    }
}

namespace {

// Fills a profile over cells first .. last (one more for the running differences).
void resetProfile(Profile& profile, std::int64_t first, std::int64_t last)
{
    profile.first = first;
    profile.counts.assign(static_cast<std::size_t>(last - first + 2), 0);
}

} // namespace

void TextPage::analyseSplit(SplitFrame& frame, SplitWork& work) const
{
    const auto list_begin = work.chars.begin() + static_cast<std::ptrdiff_t>(frame.begin);
    const auto list_end = work.chars.begin() + static_cast<std::ptrdiff_t>(frame.end);
    const std::size_t count = frame.end - frame.begin;
    const int rot = work.rot;
    const bool even = rot % 2 == 0;
    const bool table = isTableMode();

    Box box{(*list_begin)->xMin, (*list_begin)->yMin, (*list_begin)->xMax, (*list_begin)->yMax};
    double min_font = (*list_begin)->fontSize;
    double sum_font = 0;
    for (auto it = list_begin; it != list_end; ++it) {
        const TextChar* ch = *it;
        box.xMin = std::min(box.xMin, ch->xMin);
        box.yMin = std::min(box.yMin, ch->yMin);
        box.xMax = std::max(box.xMax, ch->xMax);
        box.yMax = std::max(box.yMax, ch->yMax);
        min_font = std::min(min_font, ch->fontSize);
        sum_font += ch->fontSize;
    }
    const double avg_font = sum_font / static_cast<double>(count);

    double p = std::max(minSplitPrecision, splitPrecisionMul * min_font);
    // Coarser cells for extents no ordinary page has; halves keep the differences finite.
    p = std::max(p, (0.5 * box.xMax - 0.5 * box.xMin) / (0.5 * maxProfileCells));
    p = std::max(p, (0.5 * box.yMax - 0.5 * box.yMin) / (0.5 * maxProfileCells));
    const double max_abs =
        std::max({std::fabs(box.xMin), std::fabs(box.xMax), std::fabs(box.yMin), std::fabs(box.yMax)});
    p = std::max(p, max_abs / maxCellIndex);
    // floor(v / p): every quotient lies within +-2^50, where truncation and a step down are exact.
    const auto cell = [p](double v) {
        const double q = v / p;
        const auto i = static_cast<std::int64_t>(q);
        return static_cast<double>(i) > q ? i - 1 : i;
    };

    Profile& horiz = work.horiz;
    Profile& vert = work.vert;
    resetProfile(horiz, cell(box.yMin) - 1, cell(box.yMax) + 1);
    resetProfile(vert, cell(box.xMin) - 1, cell(box.xMax) + 1);
    // Ranges are added as differences and summed once, so that a tall character costs no more
    // than a small one.
    const auto add = [&cell](Profile& profile, double a, double b) {
        const auto last = profile.size() - 2;
        const std::int64_t from = std::clamp<std::int64_t>(cell(a) - profile.first, 0, last);
        const std::int64_t to = std::clamp<std::int64_t>(cell(b) - profile.first, from, last);
        ++profile.counts[static_cast<std::size_t>(from)];
        --profile.counts[static_cast<std::size_t>(to + 1)];
    };
    const double large_limit = std::trunc(largeCharSize * avg_font * largeCharRounding) / largeCharRounding;
    std::size_t n_large = 0;
    for (auto it = list_begin; it != list_end; ++it) {
        const TextChar* ch = *it;
        n_large += ch->fontSize > large_limit ? 1 : 0;
        const double h = ch->yMax - ch->yMin;
        const double w = ch->xMax - ch->xMin;
        switch (rot) {
        case 0:
            add(vert, ch->xMin, ch->xMax);
            add(horiz, ch->yMin + ascentCut * h, ch->yMax - descentCut * h);
            break;
        case 1:
            add(vert, ch->xMin + descentCut * w, ch->xMax - ascentCut * w);
            add(horiz, ch->yMin, ch->yMax);
            break;
        case 2:
            add(vert, ch->xMin, ch->xMax);
            add(horiz, ch->yMin + descentCut * h, ch->yMax - ascentCut * h);
            break;
        default:
            add(vert, ch->xMin + ascentCut * w, ch->xMax - descentCut * w);
            add(horiz, ch->yMin, ch->yMax);
            break;
        }
    }
    sumAndFindGaps(horiz);
    sumAndFindGaps(vert);

    const auto horiz_gap = largestGap(horiz);
    const auto vert_gap = largestGap(vert);
    const double slack = splitGapSlack * avg_font / p;
    const double horiz_threshold = std::max(minCountedGap, static_cast<double>(horiz_gap) - slack);
    const double vert_threshold = std::max(minCountedGap, static_cast<double>(vert_gap) - slack);
    const GapCount horiz_gaps = countGaps(horiz, horiz_threshold);
    const GapCount vert_gaps = countGaps(vert, vert_threshold);

    double n_lines = (even ? box.yMax - box.yMin : box.xMax - box.xMin) / avg_font;
    if (std::fabs(avg_font) < zeroFontSize)
        n_lines = 1;
    const double gap_min = (table ? std::max(minTableGap, tableGapBase - tableGapPerLine * n_lines)
                                  : std::max(minColumnGap, columnGapBase - columnGapPerLine * n_lines)) *
                           avg_font / p;
    const double chunk_min = table ? 0 : minChunkWidth * avg_font / p;

    enum class Cut { vertical, horizontal, verticalSmall, horizontalSmall, large, leaf };
    Cut cut = Cut::leaf;
    if (even) {
        if (vert_gaps.count > 0 && (vert_gap > horiz_gap || table) && static_cast<double>(vert_gap) > gap_min &&
            static_cast<double>(vert_gaps.minChunk) > chunk_min)
            cut = Cut::vertical;
        else if (horiz_gaps.count > 0)
            cut = Cut::horizontal;
        else if (vert_gaps.count > 0 && n_large == 0)
            cut = Cut::verticalSmall;
        else if (n_large > 0)
            cut = Cut::large;
    } else {
        if (horiz_gaps.count > 0 && (horiz_gap > vert_gap || table) && static_cast<double>(horiz_gap) > gap_min &&
            static_cast<double>(horiz_gaps.minChunk) > chunk_min)
            cut = Cut::horizontal;
        else if (vert_gaps.count > 0)
            cut = Cut::vertical;
        else if (horiz_gaps.count > 0 && n_large == 0)
            cut = Cut::horizontalSmall;
        else if (n_large > 0)
            cut = Cut::large;
    }

    frame.firstPiece = frame.nextPiece = frame.lastPiece = work.pieces.size();
    if (cut == Cut::large && n_large < count) {
        // The others first, then the large ones, each in list order.
        auto middle = std::stable_partition(list_begin, list_end,
                                            [large_limit](const TextChar* ch) { return ch->fontSize <= large_limit; });
        frame.largeSplit = true;
        frame.largeBegin = frame.begin + static_cast<std::size_t>(middle - list_begin);
        work.pieces.emplace_back(frame.begin, frame.largeBegin);
        frame.lastPiece = work.pieces.size();
        return;
    }

    if (cut != Cut::leaf && cut != Cut::large) {
        const bool horizontal = cut == Cut::horizontal || cut == Cut::horizontalSmall;
        std::vector<std::pair<double, double>>& bands = work.bands;
        if (horizontal)
            gapBands(horiz, horiz_threshold, p, box.yMax + pieceSlack, bands);
        else
            gapBands(vert, vert_threshold, p, box.xMax + pieceSlack, bands);
        const double across_min = (horizontal ? box.xMin : box.yMin) - pieceSlack;
        const double across_max = (horizontal ? box.xMax : box.yMax) + pieceSlack;
        // The bands are disjoint and ascending: each character's centre falls in at most one.
        // Characters in none (only possible through rounding at extreme coordinates) are left
        // out, as a piece taken by its box would leave them out.
        const std::size_t outside = bands.size();
        work.band.resize(count);
        work.pieceSizes.assign(bands.size() + 1, 0);
        for (std::size_t i = 0; i < count; ++i) {
            const TextChar* ch = *(list_begin + static_cast<std::ptrdiff_t>(i));
            const double along = horizontal ? 0.5 * (ch->yMin + ch->yMax) : 0.5 * (ch->xMin + ch->xMax);
            const double across = horizontal ? 0.5 * (ch->xMin + ch->xMax) : 0.5 * (ch->yMin + ch->yMax);
            std::size_t index = outside;
            if (across > across_min && across < across_max) {
                const auto after = std::partition_point(bands.begin(), bands.end(),
                                                        [along](const auto& band) { return band.first < along; });
                if (after != bands.begin() && along < (after - 1)->second)
                    index = static_cast<std::size_t>(after - 1 - bands.begin());
            }
            work.band[i] = index;
            ++work.pieceSizes[index];
        }
        std::size_t non_empty = 0;
        std::size_t largest = 0;
        for (std::size_t k = 0; k < bands.size(); ++k) {
            non_empty += work.pieceSizes[k] != 0 ? 1 : 0;
            largest = std::max(largest, work.pieceSizes[k]);
        }
        // Only rounding at extreme coordinates could keep every character in one piece; a leaf
        // then ends the cutting instead of repeating it forever.
        if (non_empty > 0 && largest < count) {
            // Counting sort by band: each piece keeps list order.
            std::vector<std::size_t>& offsets = work.offsets;
            offsets.assign(bands.size() + 1, 0);
            for (std::size_t k = 1; k <= bands.size(); ++k)
                offsets[k] = offsets[k - 1] + work.pieceSizes[k - 1];
            work.reordered.resize(count);
            std::vector<std::size_t>& next = work.next;
            next = offsets;
            for (std::size_t i = 0; i < count; ++i)
                work.reordered[next[work.band[i]]++] = *(list_begin + static_cast<std::ptrdiff_t>(i));
            std::copy(work.reordered.begin(), work.reordered.end(), list_begin);
            for (std::size_t k = 0; k < bands.size(); ++k)
                if (work.pieceSizes[k] != 0)
                    work.pieces.emplace_back(frame.begin + offsets[k], frame.begin + offsets[k] + work.pieceSizes[k]);
            frame.lastPiece = work.pieces.size();
            frame.block = std::make_unique<TextBlock>(horizontal ? blockHorizontalSplit : blockVerticalSplit, rot);
            frame.block->smallSplit = (cut == Cut::verticalSmall || cut == Cut::horizontalSmall) ? 1 : 0;
            return;
        }
    }

    // A leaf's box is the union of its characters, which is the box measured above.
    frame.block = std::make_unique<TextBlock>(blockLeaf, rot);
    frame.block->chars.assign(list_begin, list_end);
    frame.block->xMin = box.xMin;
    frame.block->yMin = box.yMin;
    frame.block->xMax = box.xMax;
    frame.block->yMax = box.yMax;
}

void TextPage::tagBlock(TextBlock* block) const
{
    if (block->type == blockLeaf) {
        block->tag = roleLine;
        return;
    }
    const bool across = isAcrossLines(*block);
    if (isTableMode()) {
        block->tag = (!across && block->smallSplit && allChildrenTagged(*block, false)) ? roleLine : roleMulticolumn;
        return;
    }
    if (across)
        block->tag = allChildrenTagged(*block, true) ? roleColumn : roleMulticolumn;
    else
        block->tag = (block->smallSplit && allChildrenTagged(*block, false)) ? roleLine : roleMulticolumn;
}

} // namespace pdfin
