#pragma once
// A node of a page's segmentation tree. An inner node owns its child blocks, stacked along y or
// side by side along x; a leaf points at the page's characters of one line, in order. Every node
// carries the union box of what it holds (a leaf's box may leave out characters added later
// without widening) and its role: a line, a column or a group of columns.
#include "pdfin/TextOutputControl.h"

#include <memory>
#include <vector>

namespace pdfin {

class TextChar;

class TextBlock
{
  public:
    TextBlock(TextBlockType typeA, int rotA) : type(typeA), rot(rotA) {}
    ~TextBlock();
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;

    // Appends a child block and widens the box by it (the first child sets the box).
    void addChild(std::unique_ptr<TextBlock> child);
    // Appends a character; widens the box only when asked (the first character sets it).
    void addChild(TextChar* ch, bool expand);
    // Puts a character in front and widens the box by it.
    void prependChild(TextChar* ch);
    // Puts the characters in front, in their order, and widens the box by them.
    void prependChildren(const std::vector<TextChar*>& list);
    // Widens the box by child i's box.
    void updateBounds(int i);

    // Number of children: characters of a leaf, child blocks otherwise.
    int childCount() const;

    TextBlockType type;
    TextBlockRole tag = roleMulticolumn;
    int rot;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int smallSplit = 0;
    std::vector<std::unique_ptr<TextBlock>> blocks;
    std::vector<TextChar*> chars;

  private:
    void widen(double x0, double y0, double x1, double y1, bool first);
};

} // namespace pdfin
