#pragma once
// The page tree of an output document. Every page names its /Parent when it is written, long
// before the document ends, so pages are filed into leaf /Pages nodes as they come and only the
// nodes above the leaves are laid out at the end. A flat /Kids array of every page would make a
// reader that climbs /Parent, or walks the tree to a page, read all pages' references for each page.
#include "kits/pdfkit/PdfOutput.h"

#include <cstddef>
#include <vector>

namespace pdfkit {

class PageTree
{
  public:
    // Kids of a /Pages node, in leaves and in the nodes above them.
    static constexpr std::size_t kFanOut = 64;

    // `root` is the object number allocated for the tree's root: while every page fits into one
    // leaf, that leaf is the root, as a small document's page tree has always been.
    explicit PageTree(int root);

    // Files page object `page` at `position` (0 = first) of the page order and returns the node
    // the page names as its /Parent. A page put between others joins its neighbours' leaf, which
    // may then hold more than kFanOut kids: the pages of a leaf are written already.
    int place(std::size_t position, int page, PdfOutput& out);

    // Writes every /Pages node and returns the root for the catalog's /Pages.
    int write(PdfOutput& out) const;

  private:
    struct Leaf
    {
        int object = 0;
        std::vector<int> kids;
    };
    struct Node
    {
        int object = 0;
        std::size_t count = 0; // pages below
    };

    std::vector<Leaf> leaves_;
    std::size_t pages_ = 0;
};

} // namespace pdfkit
