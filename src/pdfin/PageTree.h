#pragma once
// Finds the pages of an open document by number by walking its page tree, instead of the kit's
// own page look-up, which builds and keeps a page object for every page up to the highest one
// asked for: on the long files of the page-stream input that grows with the page count.
//
// A look-up descends from the root by the page counts of the tree's nodes. The nodes on the path
// of the last look-up stay open, each with the page counts of the kids scanned so far, so that the
// next page of a walk costs a kid or two. Only a few page objects are kept, the most recently used.
// Memory is bounded by the tree's depth and by the largest /Kids array on the path.
//
// A node without /Count has its pages counted. A tree that does not lead to the page (a kid that
// is no dictionary, a node whose /Count promises more pages than its kids hold, a node that is its
// own ancestor, a tree deeper than 64 levels) fails the look-up with a message; nothing loops, and
// counting visits no more nodes than the file has objects.
#include "pdfin/PageFontCache.h"

#include <poppler/Object.h>

#include <memory>
#include <string>
#include <vector>

class Page;
class PageAttrs;
class PDFDoc;
class OutputDev;

namespace pdfin {

class PageTree
{
  public:
    explicit PageTree(PDFDoc& document);
    ~PageTree();
    PageTree(const PageTree&) = delete;
    PageTree& operator=(const PageTree&) = delete;

    // The page object of a page (1-based). Throws PDFReaderException when the tree does not yield
    // it. The reference stays valid until a further page object is made.
    Page& page(int number);
    // The reference of a page's own dictionary; throws as page() does.
    Ref pageRef(int number);
    // The page's own dictionary as the file holds it (nothing inherited, annotations untouched);
    // throws as page() does.
    Object pageDictionary(int number);
    // Every entry of the page's /Annots array read from the file, in array order (none without an
    // array). Valid until another page is looked up.
    const std::vector<Object>& annotations(int number);

    // The number of the page whose dictionary has this reference; 0 when no page has it. The first
    // call reads the whole tree once and keeps each page's reference (a few bytes a page) until
    // clear(): document parts name their first and last pages by reference.
    int numberOf(Ref reference);

    // Drops the page object made for the page, if one is kept; the next query on the page makes it
    // anew. What was read of the page's dictionary stays among the pages found lately.
    void release(int number);
    // Drops every page object, every page found, the walk's open nodes and the page references:
    // what stays is the fonts, which belong to the document rather than to a page.
    void clear();

    // Renders a page into a device as the kit's page display does (contents, then annotations),
    // without the kit's page look-up. A form field that names its page still makes the kit search
    // its page cache, as the kit's own display does. The page's fonts come from the document's
    // font cache where it can give them (see PageFontCache).
    void display(OutputDev& device, int number, double dpi, bool useMediaBox, bool crop, bool printing);
    // With false, pages are displayed by the kit's own page display, every font made anew; the
    // two displays send a device the same calls.
    void reuseFonts(bool on) { reuse_fonts_ = on; }
    std::size_t cachedFonts() const { return fonts_.size(); }

    // Page trees deeper than this are not followed; the page tree of a real file has a few levels.
    static constexpr int maxDepth = 64;

  private:
    struct Level;
    struct Leaf
    {
        Ref ref = Ref::INVALID();
        Object dictionary;
        // What the page's ancestors hand down; none for a page that is the whole tree.
        std::shared_ptr<PageAttrs> inherited;
    };
    // A page found lately, with its annotations once they were asked for.
    struct Found
    {
        int number = 0;
        Leaf leaf;
        bool annotations_read = false;
        std::vector<Object> annotations;
    };
    // The page, from the pages found lately when it is one of them. Valid until the next look-up.
    Found& find(int number);
    // Descends to the page.
    Leaf descend(int number);
    // The page's attributes: its own entries over those its ancestors hand down. The caller owns them.
    static PageAttrs* attributesOf(const Leaf& leaf);
    void openRoot();
    // The pages below a kid: 1 for a page, the node's /Count (counted when it has none), 0 for
    // anything else.
    int kidPages(const Object& kid, Ref ref) const;
    int countPages(const Object& node, Ref ref, std::vector<Ref>& ancestors, long long& budget) const;
    [[noreturn]] void fail(int number, const std::string& why) const;

    PDFDoc& document_;
    std::vector<std::unique_ptr<Level>> path_;
    bool root_is_page_ = false;
    Ref root_ref_ = Ref::INVALID();
    Object root_;
    struct Kept
    {
        int number;
        std::unique_ptr<Page> page;
        // Made from a dictionary whose annotations name no page, so that the kit may draw it.
        bool drawable;
    };
    Kept* keptPage(int number);
    // The page object for a display; a kept one made without a look at the annotations is made
    // again where they name a page. Valid as page()'s answer.
    Page& drawablePage(int number);
    Page& makePage(int number, bool drawable);
    // Displays the page with fonts from the font cache; false when the cache cannot give them.
    bool displayWithCachedFonts(OutputDev& device, int number, double dpi, bool useMediaBox, bool crop, bool printing);
    std::vector<Kept> kept_;
    // The pages found last, the most recent first: the queries on one page ask for its dictionary,
    // its reference and its page object in turn, and the reader often goes back and forth between
    // two pages (a document's last page and the next one's first); each look-up would read the page
    // object from the file again. A page stream's documents are cut by reading the annotations of
    // each page up to the next document's first, after which the document's first page is read and
    // laid out again: the pages of a short document are all still here. The nodes of the latest
    // page's path stay on `path_`; each page keeps what its ancestors hand down.
    static constexpr std::size_t foundPages = 8;
    std::vector<Found> found_;
    PageFontCache fonts_;
    bool reuse_fonts_ = true;
    // The reference of each page by number, read on the first numberOf; an invalid reference where
    // the tree does not yield the page.
    std::vector<Ref> page_refs_;
};

} // namespace pdfin
