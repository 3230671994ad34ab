// Insertions into a block tree: large characters (drop caps, large bullets) split off a block,
// the trees of the page's other rotations, and characters set aside because they lie outside the
// clip box. Each walks the tree with a loop rather than recursion: trees can be as deep as a page
// has characters.
#include "pdfin/TextPage.h"

#include "pdfin/TextBlock.h"
#include "pdfin/TextChar.h"

#include <algorithm>
#include <utility>

namespace pdfin {
namespace {

// A large character this far (part of its height) down into a row belongs to it.
constexpr double largeCharRowDepth = 0.75;
// Large characters form one line when neighbours overlap vertically by half the smaller size.
constexpr double largeCharLineOverlap = 0.5;
// Clipped characters join a leaf that ends no further than half their font size before them.
constexpr double clippedCharReach = 0.5;

} // namespace

void TextPage::insertLargeChars(const std::vector<TextChar*>& large, TextBlock* tree) const
{
    // The upper-left region is bounded by the sum of the box's edges, not their difference; the
    // block and line numbers that callers store depend on this rule as it stands.
    const double x_limit = tree->xMin + 0.5 * (tree->xMin + tree->xMax);
    const double y_limit = tree->yMin + 0.5 * (tree->yMin + tree->yMax);
    bool single_line = true;
    for (std::size_t i = 0; i < large.size() && single_line; ++i) {
        const TextChar* ch = large[i];
        if (ch->xMax > x_limit || ch->yMax > y_limit) {
            single_line = false;
            break;
        }
        if (i > 0) {
            const TextChar* prev = large[i - 1];
            const double overlap = largeCharLineOverlap * std::min(prev->fontSize, ch->fontSize);
            if (prev->yMax - ch->yMin < overlap || ch->yMax - prev->yMin < overlap)
                single_line = false;
        }
    }
    if (single_line) {
        insertLargeCharsInFirstLeaf(large, tree);
        return;
    }
    for (auto it = large.rbegin(); it != large.rend(); ++it)
        insertLargeCharInLeaf(*it, tree);
}

void TextPage::insertLargeCharsInFirstLeaf(const std::vector<TextChar*>& large, TextBlock* tree)
{
    std::vector<TextBlock*> path;
    TextBlock* block = tree;
    while (block->type != blockLeaf) {
        if (block->blocks.empty())
            return;
        path.push_back(block);
        block = block->blocks.front().get();
    }
    block->prependChildren(large);
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        (*it)->updateBounds(0);
}

void TextPage::insertLargeCharInLeaf(TextChar* ch, TextBlock* tree)
{
    std::vector<std::pair<TextBlock*, int>> path;
    TextBlock* block = tree;
    while (block->type != blockLeaf) {
        if (block->blocks.empty())
            return;
        int index = 0;
        if (block->type == blockHorizontalSplit) {
            const double depth = ch->yMin + largeCharRowDepth * (ch->yMax - ch->yMin);
            index = static_cast<int>(block->blocks.size()) - 1;
            for (std::size_t i = 0; i < block->blocks.size(); ++i) {
                if (block->blocks[i]->yMax > depth) {
                    index = static_cast<int>(i);
                    break;
                }
            }
        }
        path.emplace_back(block, index);
        block = block->blocks[static_cast<std::size_t>(index)].get();
    }
    block->prependChild(ch);
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        it->first->updateBounds(it->second);
}

void TextPage::insertIntoTree(std::unique_ptr<TextBlock> block, TextBlock* primaryTree)
{
    // Depth first, children in order, as a recursive walk would take them apart.
    std::vector<std::unique_ptr<TextBlock>> pending;
    pending.push_back(std::move(block));
    while (!pending.empty()) {
        std::unique_ptr<TextBlock> next = std::move(pending.back());
        pending.pop_back();
        if (next->tag != roleMulticolumn) {
            insertColumnIntoTree(std::move(next), primaryTree);
            continue;
        }
        for (auto it = next->blocks.rbegin(); it != next->blocks.rend(); ++it)
            pending.push_back(std::move(*it));
        next->blocks.clear();
    }
}

void TextPage::insertColumnIntoTree(std::unique_ptr<TextBlock> column, TextBlock* tree)
{
    TextBlock* node = tree;
    while (true) {
        TextBlock* holder = nullptr;
        for (const auto& child : node->blocks) {
            if (child->tag == roleMulticolumn && column->xMin >= child->xMin && column->yMin >= child->yMin &&
                column->xMax <= child->xMax && column->yMax <= child->yMax) {
                holder = child.get();
                break;
            }
        }
        node->tag = roleMulticolumn;
        if (holder) {
            node = holder;
            continue;
        }
        if (node->type == blockLeaf)
            return;
        std::size_t index = 0;
        for (; index < node->blocks.size(); ++index) {
            const TextBlock& child = *node->blocks[index];
            bool before;
            if (node->type == blockVerticalSplit) {
                const double centre = 0.5 * (child.xMin + child.xMax);
                before = (node->rot == 0 || node->rot == 3) ? centre > column->xMin : centre < column->xMax;
            } else {
                const double centre = 0.5 * (child.yMin + child.yMax);
                before = (node->rot == 0 || node->rot == 1) ? centre > column->yMin : centre < column->yMax;
            }
            if (before)
                break;
        }
        node->blocks.insert(node->blocks.begin() + static_cast<std::ptrdiff_t>(index), std::move(column));
        return;
    }
}

void TextPage::insertClippedChars(std::vector<TextChar*> clipped, TextBlock* tree)
{
    std::stable_sort(clipped.begin(), clipped.end(),
                     [](const TextChar* a, const TextChar* b) { return TextChar::cmpX(a, b) < 0; });
    std::vector<char> taken(clipped.size(), 0);
    std::size_t head = 0;
    while (true) {
        while (head < clipped.size() && taken[head])
            ++head;
        if (head == clipped.size())
            return;
        TextChar* ch = clipped[head];
        taken[head] = 1;
        if (ch->rot != 0)
            continue;
        TextBlock* leaf = findClippedCharLeaf(ch, tree);
        if (!leaf)
            continue;
        leaf->addChild(ch, false);
        const TextChar* last = ch;
        for (std::size_t i = head + 1; i < clipped.size(); ++i) {
            if (taken[i])
                continue;
            TextChar* next = clipped[i];
            if (next->xMin > last->xMax + clippedCharReach * last->fontSize)
                break;
            const double y = 0.5 * (next->yMin + next->yMax);
            if (y > leaf->yMin && y < leaf->yMax) {
                leaf->addChild(next, false);
                taken[i] = 1;
                last = next;
            }
        }
    }
}

TextBlock* TextPage::findClippedCharLeaf(const TextChar* ch, TextBlock* tree)
{
    const double y = 0.5 * (ch->yMin + ch->yMax);
    std::vector<TextBlock*> pending{tree};
    while (!pending.empty()) {
        TextBlock* block = pending.back();
        pending.pop_back();
        if (block->type == blockLeaf) {
            if (block->rot == 0 && y > block->yMin && y < block->yMax &&
                block->xMax + clippedCharReach * ch->fontSize >= ch->xMin)
                return block;
            continue;
        }
        for (auto it = block->blocks.rbegin(); it != block->blocks.rend(); ++it)
            pending.push_back(it->get());
    }
    return nullptr;
}

} // namespace pdfin
