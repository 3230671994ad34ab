/*
 * Builds and takes apart the nodes of a segmentation tree. Children go into one list and
 * characters into another, and the box grows through widen as they are added. The adding methods
 * don't look at the node's type, while updateBounds and childCount choose the list by it, so
 * callers must fill the list that fits the type.
 */
#include "pdfin/TextBlock.h"

#include "pdfin/TextChar.h"

#include <algorithm>

namespace pdfin {

TextBlock::~TextBlock()
{
    // A tree can be as deep as it has characters: take it apart without recursion.
    std::vector<std::unique_ptr<TextBlock>> pending = std::move(blocks);
    while (!pending.empty()) {
        std::unique_ptr<TextBlock> block = std::move(pending.back());
        pending.pop_back();
        for (auto& child : block->blocks)
            pending.push_back(std::move(child));
        // The moves above left null entries behind. Were they kept, the block's own destructor,
        // run at the end of this pass, would dereference them.
        block->blocks.clear();
    }
}

void TextBlock::widen(double x0, double y0, double x1, double y1, bool first)
{
    if (first) {
        xMin = x0;
        yMin = y0;
        xMax = x1;
        yMax = y1;
        return;
    }
    xMin = std::min(xMin, x0);
    yMin = std::min(yMin, y0);
    xMax = std::max(xMax, x1);
    yMax = std::max(yMax, y1);
}

void TextBlock::addChild(std::unique_ptr<TextBlock> child)
{
    // Runs before the push, because an empty list marks the first child, whose box replaces the
    // initial zeros; merging with those would stretch the box to the origin.
    widen(child->xMin, child->yMin, child->xMax, child->yMax, blocks.empty());
    blocks.push_back(std::move(child));
}

void TextBlock::addChild(TextChar* ch, bool expand)
{
    if (chars.empty())
        widen(ch->xMin, ch->yMin, ch->xMax, ch->yMax, true);
    else if (expand)
        widen(ch->xMin, ch->yMin, ch->xMax, ch->yMax, false);
    chars.push_back(ch);
}

void TextBlock::prependChild(TextChar* ch)
{
    widen(ch->xMin, ch->yMin, ch->xMax, ch->yMax, chars.empty());
    chars.insert(chars.begin(), ch);
}

void TextBlock::prependChildren(const std::vector<TextChar*>& list)
{
    // Only the first character put into an empty leaf sets the box; an empty list leaves it as it
    // was.
    bool first = chars.empty();
    for (const TextChar* ch : list) {
        widen(ch->xMin, ch->yMin, ch->xMax, ch->yMax, first);
        first = false;
    }
    chars.insert(chars.begin(), list.begin(), list.end());
}

void TextBlock::updateBounds(int i)
{
    // The index is not checked: i must be below childCount().
    if (type == blockLeaf) {
        const TextChar* ch = chars[static_cast<std::size_t>(i)];
        widen(ch->xMin, ch->yMin, ch->xMax, ch->yMax, false);
    } else {
        const TextBlock* child = blocks[static_cast<std::size_t>(i)].get();
        widen(child->xMin, child->yMin, child->xMax, child->yMax, false);
    }
}

int TextBlock::childCount() const
{
    return static_cast<int>(type == blockLeaf ? chars.size() : blocks.size());
}

} // namespace pdfin
