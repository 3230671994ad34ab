// Block-tree segmentation on characters placed by hand: the primary rotation and the moves
// between frames, duplicate removal, columns, table rows, drop caps, other rotations, clipped
// characters, and the bounds on hostile pages (far-off glyphs, nesting thousands deep).
#include "pdfin/TextBlock.h"
#include "pdfin/TextChar.h"
#include "pdfin/TextLayoutSupport.h"
#include "pdfin/TextPage.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <functional>

namespace {

using pdfin::TextBlock;
using pdfin::TextChar;
using pdfin::TextOutputControl;
using pdfin::TextPage;
using textlayout::CharSet;

// Width and height differ on purpose: the rotation test tells a swapped page, 800 wide, from an
// unswapped one, 600 wide, by the page width alone.
constexpr double pageWidth = 600;
constexpr double pageHeight = 800;

// The page size has to be set before characters are rotated, because rotated positions are
// measured from a page edge. The control is handed over at construction, so a test that needs an
// option fills it in first.
std::unique_ptr<TextPage> makePage(TextOutputControl control = {})
{
    auto page = std::make_unique<TextPage>(control);
    page->setPageSize(pageWidth, pageHeight);
    return page;
}

// Characters held anywhere in the tree.
std::size_t countChars(const TextBlock& root)
{
    std::size_t count = 0;
    // An explicit stack replaces recursion, since the staircase test walks a tree thousands of
    // blocks deep on a 128 KiB thread stack.
    std::vector<const TextBlock*> pending{&root};
    while (!pending.empty()) {
        const TextBlock* block = pending.back();
        pending.pop_back();
        // Characters are added up for every block, not only for leaves. A character held by two
        // blocks would count twice, so the exact totals in the tests catch copies as well as
        // losses.
        count += block->chars.size();
        for (const auto& child : block->blocks)
            pending.push_back(child.get());
    }
    return count;
}

// Depth is counted in blocks, so a root without children gives 1. Like countChars, it walks with
// its own stack to stay usable on the small thread stack.
int depthOf(const TextBlock& root)
{
    int deepest = 0;
    // Each entry carries its own depth, because blocks are popped in an order that jumps between
    // levels.
    std::vector<std::pair<const TextBlock*, int>> pending{{&root, 1}};
    while (!pending.empty()) {
        const auto [block, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (const auto& child : block->blocks)
            pending.emplace_back(child.get(), depth + 1);
    }
    return deepest;
}

// Two columns of `lines` lines of three 5-character words, font 10, 12 points apart.
void addTwoColumns(CharSet& set, double top = 100, int lines = 10)
{
    // Words start 30 apart and are 25 wide, which leaves gaps of 5. The left column ends at 50 +
    // 60 + 25 = 135 and the right one starts at 320, a gutter of 185. Ten lines give 10 * 2 * 3 *
    // 5 = 300 characters.
    for (int line = 0; line < lines; ++line)
        for (const double column : {50.0, 320.0})
            for (int word = 0; word < 3; ++word)
                set.addLine(column + word * 30, top + line * 12, 5);
}

bool isTwoColumnSplit(const TextBlock& block)
{
    // The size test stands before the indexed accesses, so blocks with fewer than two children are
    // rejected without touching them. The last comparison is strict: the left column has to come
    // first and end before the right one begins.
    return block.type == pdfin::blockVerticalSplit && block.tag == pdfin::roleMulticolumn &&
           block.blocks.size() == 2 && block.blocks[0]->tag == pdfin::roleColumn &&
           block.blocks[1]->tag == pdfin::roleColumn && block.blocks[0]->xMax < block.blocks[1]->xMin;
}

// ---- rotation ---------------------------------------------------------------------------------

TEST(TextSegmentRotation, PrimaryRotationIsTheMostCommonLowerOnATie)
{
    struct Case
    {
        int rot0, rot1, rot3, primary;
    };
    // The second row is the tie, 50 against 50, which goes to rotation 0. The last row passes an
    // empty list and expects 0 as well.
    for (const Case row : {Case{40, 60, 0, 1}, Case{50, 50, 0, 0}, Case{10, 20, 30, 3}, Case{0, 0, 0, 0}}) {
        CharSet set;
        for (int i = 0; i < row.rot0; ++i)
            set.add(i, 0, i + 1, 10, 10, 0);
        for (int i = 0; i < row.rot1; ++i)
            set.add(0, i, 10, i + 1, 10, 1);
        for (int i = 0; i < row.rot3; ++i)
            set.add(0, i, 10, i + 1, 10, 3);
        const auto page = makePage();
        EXPECT_EQ(page->rotateChars(set.list()), row.primary);
    }
}

TEST(TextSegmentRotation, RotatingAndBackRestoresBoxesRotationsAndPageSize)
{
    for (int primary = 0; primary < 4; ++primary) {
        SCOPED_TRACE(primary);
        CharSet set;
        set.add(10, 20, 30, 40, 10, primary);
        set.add(100, 200, 110, 230, 10, primary);
        // Two characters have the primary rotation and one the next, so the majority is clear in
        // every round. The modulo wraps the neighbour of rotation 3 to 0.
        set.add(50, 60, 55, 70, 10, (primary + 1) % 4);
        const auto page = makePage();
        const auto chars = set.list();
        ASSERT_EQ(page->rotateChars(chars), primary);
        // Rotations become relative to the primary one. With primary 3 the third character has
        // rotation 0, and (0 - 3) modulo 4 is 1, so the same two values hold for each primary.
        EXPECT_EQ(chars[0]->rot, 0);
        EXPECT_EQ(chars[2]->rot, 1);
        const bool swapped = primary % 2 == 1;
        EXPECT_EQ(page->getPageWidth(), swapped ? pageHeight : pageWidth);
        // The box from x 10 to 30 ends up at y 570 to 590 on a page 600 wide. Mirroring swaps the
        // ends, so the new minimum comes from the old maximum.
        if (primary == 1) {
            // Rotation 1: x from y; y from the page width minus x.
            EXPECT_EQ(chars[0]->xMin, 20);
            EXPECT_EQ(chars[0]->xMax, 40);
            EXPECT_EQ(chars[0]->yMin, pageWidth - 30);
            EXPECT_EQ(chars[0]->yMax, pageWidth - 10);
        }
        // The characters are changed in place, and the call needs the same primary that
        // rotateChars returned. The box of chars[1], 10 by 30, would show an axis swap that was
        // not undone.
        page->unrotateChars(chars, primary);
        EXPECT_EQ(page->getPageWidth(), pageWidth);
        EXPECT_EQ(chars[0]->rot, primary);
        EXPECT_EQ(chars[2]->rot, (primary + 1) % 4);
        EXPECT_DOUBLE_EQ(chars[1]->xMin, 100);
        EXPECT_DOUBLE_EQ(chars[1]->yMin, 200);
        EXPECT_DOUBLE_EQ(chars[1]->xMax, 110);
        EXPECT_DOUBLE_EQ(chars[1]->yMax, 230);
    }
}

// ---- duplicates -------------------------------------------------------------------------------

TEST(TextSegmentDuplicates, OverprintedCopiesWithinATenthOfTheSizeGo)
{
    struct Case
    {
        const char* why;
        double dx, dy;
        char32_t second;
        std::size_t kept;
    };
    // At font size 10 a shift of 0.5 is 0.05 of the size. The rows lie on both sides of the limits
    // instead of on them: along the line the limit falls between 0.05 and 0.15, across it between
    // 0.15 and 0.25.
    const Case cases[] = {
        {"0.05 of the size apart: one goes", 0.5, 0, U'A', 1},
        {"0.15 apart along the line: both stay", 1.5, 0, U'A', 2},
        {"0.15 apart across the line: one goes", 0, 1.5, U'A', 1},
        {"0.25 apart across the line: both stay", 0, 2.5, U'A', 2},
        {"another code point: both stay", 0.5, 0, U'B', 2},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.why);
        CharSet set;
        set.add(100, 100, 107, 110, 10, 0, U'A');
        set.add(100 + row.dx, 100 + row.dy, 107 + row.dx, 110 + row.dy, 10, 0, row.second);
        // The list is a named, changeable variable because removeDuplicates shortens it in place.
        auto list = set.list();
        TextPage::removeDuplicates(list, 0);
        EXPECT_EQ(list.size(), row.kept);
    }
    // Odd rotations compare along y.
    CharSet vertical;
    vertical.add(100, 100, 110, 107, 10, 1, U'A');
    vertical.add(100, 100.5, 110, 107.5, 10, 1, U'A');
    auto list = vertical.list();
    TextPage::removeDuplicates(list, 1);
    EXPECT_EQ(list.size(), 1u);
}

// ---- the tree ---------------------------------------------------------------------------------

TEST(TextSegmentTree, TwoColumnsWithAWideGutter)
{
    CharSet set;
    addTwoColumns(set);
    const auto page = makePage();
    const auto tree = page->splitChars(set.list());
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(isTwoColumnSplit(*tree));
    const TextBlock& left = *tree->blocks[0];
    EXPECT_EQ(left.type, pdfin::blockHorizontalSplit);
    ASSERT_EQ(left.blocks.size(), 10u);
    // Each line: its three words side by side, a small split that is one line.
    const TextBlock& line = *left.blocks[0];
    EXPECT_EQ(line.type, pdfin::blockVerticalSplit);
    EXPECT_EQ(line.smallSplit, 1);
    EXPECT_EQ(line.tag, pdfin::roleLine);
    ASSERT_EQ(line.blocks.size(), 3u);
    EXPECT_EQ(line.blocks[0]->type, pdfin::blockLeaf);
    EXPECT_EQ(line.blocks[0]->chars.size(), 5u);
    EXPECT_EQ(countChars(*tree), 300u);
    EXPECT_DOUBLE_EQ(tree->xMin, 50);
    // The third word of the right column starts 60 after the column's 320 and is 25 wide, so the
    // tree ends at 405.
    EXPECT_DOUBLE_EQ(tree->xMax, 320 + 2 * 30 + 25);
}

TEST(TextSegmentTree, TableRowWithNarrowGapsIsOneLine)
{
    CharSet set;
    for (const double x : {50.0, 80.0, 110.0})
        set.addLine(x, 100, 4); // 20 points of text, 10 points of gap
    const auto page = makePage();
    // Calling split directly gives the bare block for the row. splitChars below puts the same
    // characters under a wrapping root, so both shapes are checked.
    const auto row = page->split(set.list(), 0);
    EXPECT_EQ(row->type, pdfin::blockVerticalSplit);
    EXPECT_EQ(row->smallSplit, 1);
    EXPECT_EQ(row->tag, pdfin::roleLine);
    EXPECT_EQ(row->blocks.size(), 3u);
    // The page wraps a tree that is not a group of columns.
    const auto tree = page->splitChars(set.list());
    EXPECT_EQ(tree->type, pdfin::blockHorizontalSplit);
    EXPECT_EQ(tree->tag, pdfin::roleMulticolumn);
    ASSERT_EQ(tree->blocks.size(), 1u);
    EXPECT_EQ(tree->blocks[0]->tag, pdfin::roleLine);
}

TEST(TextSegmentTree, DropCapGoesToTheFrontOfTheFirstLine)
{
    CharSet set;
    // The capital spans y 100 to 150 beside lines starting at y 100, 112 and 124, with 2 points
    // between its right edge and their start at 82.
    TextChar* cap = set.add(50, 100, 80, 150, 50, 0, U'D');
    for (int line = 0; line < 3; ++line)
        set.addLine(82, 100 + line * 12, 20);
    const auto page = makePage();
    const auto tree = page->splitChars(set.list());
    ASSERT_NE(tree, nullptr);
    const TextBlock* leaf = tree.get();
    // Following the first child at every level leads to the leaf that is read first, here the
    // first line.
    while (leaf->type != pdfin::blockLeaf)
        leaf = leaf->blocks.front().get();
    // The first line's 20 characters plus the capital. The total below is 3 * 20 + 1 = 61, so the
    // capital is held once.
    ASSERT_EQ(leaf->chars.size(), 21u);
    EXPECT_EQ(leaf->chars.front(), cap);
    EXPECT_DOUBLE_EQ(leaf->xMin, 50);
    EXPECT_DOUBLE_EQ(tree->xMin, 50);
    // The last line starts at 124, so 150 can only come from the capital: the boxes above the leaf
    // have to grow with it too.
    EXPECT_DOUBLE_EQ(tree->yMax, 150);
    EXPECT_EQ(countChars(*tree), 61u);
}

TEST(TextSegmentTree, OtherRotationsBecomeColumnsOfThePrimaryTree)
{
    CharSet set;
    addTwoColumns(set);
    // A line running top to bottom in the right margin.
    for (int i = 0; i < 10; ++i)
        set.add(560, 100 + i * 6, 570, 106 + i * 6, 10, 1);
    const auto page = makePage();
    const auto tree = page->splitChars(set.list());
    // The margin line joins as a third child beside the two columns, not as a new level around
    // them. Its 10 characters bring the total from 300 to 310.
    ASSERT_EQ(tree->blocks.size(), 3u);
    EXPECT_EQ(tree->tag, pdfin::roleMulticolumn);
    EXPECT_EQ(tree->blocks[2]->rot, 1);
    EXPECT_EQ(countChars(*tree), 310u);

    // Without any text of rotation 0 there is no tree.
    CharSet upward;
    for (int i = 0; i < 10; ++i)
        upward.add(100, 100 + i * 6, 110, 106 + i * 6, 10, 3);
    // splitChars builds around rotation 0 and does not turn the page itself. A caller with upward
    // text has to run rotateChars first.
    EXPECT_EQ(page->splitChars(upward.list()), nullptr);
}

TEST(TextSegmentTree, ClippedCharactersJoinTheLeafOfTheirLine)
{
    CharSet set;
    set.addLine(100, 100, 10); // x 100..150
    // This one starts 1 point after the line's end at 150 and shares its height, while the other
    // is far away from it in both directions.
    TextChar* near = set.add(151, 100, 156, 110);
    TextChar* far = set.add(400, 300, 405, 310);
    near->clipped = 1;
    far->clipped = 1;
    TextOutputControl control;
    control.separateClipped = 1;
    const auto page = makePage(control);
    const auto tree = page->splitChars(set.list());
    ASSERT_NE(tree, nullptr);
    const TextBlock* leaf = tree.get();
    while (leaf->type != pdfin::blockLeaf)
        leaf = leaf->blocks.front().get();
    // Ten characters of the line plus the near clipped one, which is appended behind them.
    ASSERT_EQ(leaf->chars.size(), 11u);
    EXPECT_EQ(leaf->chars.back(), near);
    EXPECT_DOUBLE_EQ(leaf->xMax, 150); // not widened
    EXPECT_EQ(countChars(*tree), 11u); // the far one has no line to join
}

// ---- hostile pages ----------------------------------------------------------------------------

TEST(TextSegmentBounds, FarOffGlyphsAndTinyFontsKeepProfilesSmall)
{
    CharSet set;
    addTwoColumns(set);
    set.add(1e9, 100, 1e9 + 5, 110);           // far to the right of the page
    set.add(-3e12, -4e12, -3e12 + 5, -4e12 + 10); // far above and left
    set.add(60, 500, 60.0001, 500.0001, 0.0001); // a tiny glyph below the text
    const auto page = makePage();
    const auto start = std::chrono::steady_clock::now();
    const auto tree = page->splitChars(set.list());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_NE(tree, nullptr);
    // The coordinates span more than 3e12 points. Work that grew with that span, or with the span
    // divided by the tiny font size, would not finish in this time.
    EXPECT_LT(seconds, 2.0);
    // The 300 characters of the columns and the 3 strays: outliers stay in the tree and are not
    // dropped.
    EXPECT_EQ(countChars(*tree), 303u);
    // The ordinary text is still cut into its two columns somewhere in the tree.
    bool found = false;
    // The strays can add levels above the columns, so the split is searched for in the whole tree
    // instead of being expected at the root.
    std::vector<const TextBlock*> pending{tree.get()};
    while (!pending.empty() && !found) {
        const TextBlock* block = pending.back();
        pending.pop_back();
        // isTwoColumnSplit goes first, as it guarantees that blocks[0] exists.
        found = isTwoColumnSplit(*block) && block->blocks[0]->blocks.size() == 10;
        for (const auto& child : block->blocks)
            pending.push_back(child.get());
    }
    EXPECT_TRUE(found);
}

// Runs the work on a thread with a small stack, as a staircase page would meet a deep recursion.
void runOnSmallStack(const std::function<void()>& work)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // For the 3000 levels of the staircase this is less than 44 bytes of stack per level, too
    // little for a call frame on each.
    pthread_attr_setstacksize(&attributes, 128 * 1024);
    pthread_t thread;
    auto* task = new std::function<void()>(work);
    const int started = pthread_create(
        &thread, &attributes,
        [](void* argument) -> void* {
            auto* job = static_cast<std::function<void()>*>(argument);
            (*job)();
            delete job;
            return nullptr;
        },
        task);
    pthread_attr_destroy(&attributes);
    // A failing ASSERT leaves only this helper, not the test that called it. The caller's results
    // then keep their initial zeros and fail its own checks.
    ASSERT_EQ(started, 0);
    // The work writes to the caller's variables by reference. Waiting here keeps them alive while
    // it runs and makes its results visible afterwards.
    pthread_join(thread, nullptr);
}

TEST(TextSegmentBounds, StaircaseNestingThousandsDeepNeedsNoDeepStack)
{
    // Each level is a bar across the rest of the region, cut off alternately above and to the
    // left of it, so every split peels one bar and the tree is as deep as there are bars.
    constexpr int levels = 3000;
    constexpr double thickness = 0.02;
    constexpr double gap = 0.05;
    // Each direction gets 1500 bars of 0.07 with their gap, 105 in all. The 2 extra steps make the
    // extent 105.14, so the last bars still have a length of 0.14.
    const double extent = (levels / 2 + 2) * (thickness + gap);
    CharSet set;
    double x0 = 10, y0 = 10;
    const double x1 = x0 + extent, y1 = y0 + extent;
    for (int level = 0; level < levels; ++level) {
        if (level % 2 == 0) {
            set.add(x0, y0, x1, y0 + thickness, 0.2);
            // Moving the corner past the bar and its gap leaves a clear strip across the remaining
            // region, where the next cut can go.
            y0 += thickness + gap;
        } else {
            set.add(x0, y0, x0 + thickness, y1, 0.2);
            x0 += thickness + gap;
        }
    }
    int depth = 0;
    std::size_t held = 0;
    runOnSmallStack([&] {
        const auto page = makePage();
        // Building, measuring and freeing the tree all happen on the small stack. The reset is
        // inside the work because destroying nested blocks can recurse just as building them can.
        auto tree = page->split(set.list(), 0);
        depth = depthOf(*tree);
        held = countChars(*tree);
        tree.reset();
    });
    // At least one level per bar is required, and the count after it checks that each bar is held
    // exactly once.
    EXPECT_GE(depth, levels);
    EXPECT_EQ(held, static_cast<std::size_t>(levels));
}

} // namespace
