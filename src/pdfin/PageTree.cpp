#include "pdfin/PageTree.h"

#include "kits/pdfkit/StreamDecoding.h"
#include "pdfin/PDFReaderException.h"

#include <poppler/Annot.h>
#include <poppler/Array.h>
#include <poppler/Catalog.h>
#include <poppler/Dict.h>
#include <poppler/Gfx.h>
#include <poppler/OutputDev.h>
#include <poppler/PDFDoc.h>
#include <poppler/Page.h>
#include <poppler/Stream.h>
#include <poppler/XRef.h>

#include <algorithm>
#include <string>

namespace pdfin {

namespace {

// An annotation that keeps upright on a turned page (the flag NoRotate, which every text note has)
// asks the kit's page cache for its page to learn the page's turn; the page is made as page 0, which
// that cache does not hold, so the kit would read a page that is not there. Such annotations are
// left out of the display: a note's icon adds neither text nor anything a page check looks for.
bool drawnWithoutItsPage(Annot* annotation, void*)
{
    return (annotation->getFlags() & Annot::flagNoRotate) == 0;
}

// Whether the display would draw the annotation, read from its dictionary as the kit reads it into
// the flags the display asks for: a text note always keeps upright; any other annotation does by
// its whole-number /F.
bool drawnFromDictionary(const Object& annotation)
{
    if (!annotation.isDict() || annotation.dictLookup("Subtype").isName("Text"))
        return false;
    const Object flags = annotation.dictLookup("F");
    return !flags.isInt() || (flags.getInt() & Annot::flagNoRotate) == 0;
}

// The page content of a single Flate stream, read from the file and inflated by zlib into memory:
// the kit's own Flate decoder takes several times as long over the short content of most pages,
// and the interpreter reads the same bytes either way. Anything else is left to the kit as the
// file has it: other or more filters, decode parameters, encryption (a filter between the file
// and Flate), data that zlib does not take whole to its end, and content beyond the bounds kept
// in memory.
constexpr Goffset kMostInflatedContentInput = Goffset{1} << 22;
constexpr std::size_t kMostInflatedContent = std::size_t{1} << 24;

// `kept` holds the inflated bytes for as long as the stream answered is read.
Object inflatedContents(XRef* xref, Object contents, std::string& kept)
{
    if (!contents.isStream() || contents.getStream()->getKind() != strFlate)
        return contents;
    Stream* flate = contents.getStream();
    auto* file = dynamic_cast<BaseStream*>(flate->getNextStream());
    if (file == nullptr || file->getLength() <= 0 || file->getLength() > kMostInflatedContentInput)
        return contents;
    if (Dict* dict = flate->getDict(); dict == nullptr || !dict->lookupNF("DecodeParms").isNull() ||
                                       !dict->lookupNF("DP").isNull())
        return contents;
    std::string data(static_cast<std::size_t>(file->getLength()), '\0');
    std::size_t read = 0;
    file->reset();
    while (read < data.size()) {
        const int got = file->doGetChars(static_cast<int>(data.size() - read),
                                         reinterpret_cast<unsigned char*>(data.data() + read));
        if (got <= 0)
            break;
        read += static_cast<std::size_t>(got);
    }
    file->close();
    data.resize(read);
    std::optional<std::string> inflated = pdfkit::inflateData(data, kMostInflatedContent);
    if (!inflated)
        return contents;
    kept = std::move(*inflated);
    Stream* memory = new MemStream(kept.data(), 0, static_cast<Goffset>(kept.size()), Object(new Dict(xref)));
    return Object(memory);
}

// Pages kept made; a query asks for one page at a time, a few cover its neighbours.
constexpr std::size_t keptPages = 4;

// A kid with /Kids is a node of the tree, any other dictionary a page, as the kit reads it.
bool isPage(const Object& kid)
{
    return kid.isDict("Page") || (kid.isDict() && !kid.getDict()->hasKey("Kids"));
}

// An annotation other than a form field that names a page: the kit makes an object of every
// annotation it draws and looks the page the annotation names (/P, and that of its pop-up) up in its
// own page cache, which it then builds up to that page. Form fields keep their reference, by which
// the kit finds their field.
bool namesAPage(const Object& annotation)
{
    return annotation.isDict() && !annotation.dictLookup("Subtype").isName("Widget") &&
           (annotation.getDict()->hasKey("P") || annotation.getDict()->hasKey("Popup"));
}

bool annotationsNamePages(const Object& page, const std::vector<Object>& resolved)
{
    const Object annotations = page.dictLookup("Annots");
    return annotations.isArray() && annotations.arrayGetLength() == static_cast<int>(resolved.size()) &&
           std::any_of(resolved.begin(), resolved.end(), namesAPage);
}

// The page's dictionary for a kit's page object that is drawn: annotations that name a page are
// handed over as copies without those entries; the dictionary in the file is not changed.
Object withoutPageLinks(XRef* xref, Object page, const std::vector<Object>& resolved)
{
    if (!annotationsNamePages(page, resolved))
        return page;
    const Object annotations = page.dictLookup("Annots");
    auto* drawn = new Array(xref);
    Object drawn_object(drawn);
    for (int i = 0; i < annotations.arrayGetLength(); ++i) {
        const Object& annotation = resolved[static_cast<std::size_t>(i)];
        if (!namesAPage(annotation)) {
            drawn->add(annotations.arrayGetNF(i).copy());
            continue;
        }
        auto* copy = new Dict(annotation.getDict());
        copy->remove("P");
        copy->remove("Popup");
        drawn->add(Object(copy));
    }
    auto* dictionary = new Dict(page.getDict());
    dictionary->set("Annots", std::move(drawn_object));
    return Object(dictionary);
}

} // namespace

struct PageTree::Level
{
    Ref ref = Ref::INVALID();
    Object kids;
    std::shared_ptr<PageAttrs> attrs;
    int first = 0; // pages before the node
    int pages = 0; // pages the node holds by its count
    // Pages up to and including each kid scanned so far, counted from the node's first page; a
    // sum beyond the document's page count stays just beyond it.
    std::vector<int> ends;
    // The kid scanned last, kept until the descent takes it: the scan that reaches the wanted page
    // has just read it from the file.
    int scanned_index = -1;
    Object scanned_kid;
};

PageTree::PageTree(PDFDoc& document) : document_(document) {}

PageTree::~PageTree() = default;

// The reason names the fault for whoever reads the code; the reader reports the page alone, as it
// does for any page the kit cannot give.
void PageTree::fail(int number, const std::string& /*why*/) const
{
    throw PDFReaderException("Page " + std::to_string(number) + " can not be read");
}

void PageTree::openRoot()
{
    XRef* xref = document_.getXRef();
    const Object catalog = xref->getCatalog();
    if (!catalog.isDict())
        return;
    const Object& reference = catalog.dictLookupNF("Pages");
    if (reference.isRef())
        root_ref_ = reference.getRef();
    root_ = catalog.dictLookup("Pages");
    if (!root_.isDict())
        return;
    if (isPage(root_)) {
        root_is_page_ = true;
        return;
    }
    auto level = std::make_unique<Level>();
    level->ref = root_ref_;
    level->kids = root_.dictLookup("Kids");
    level->attrs = std::make_shared<PageAttrs>(nullptr, root_.getDict());
    level->pages = document_.getNumPages();
    path_.push_back(std::move(level));
}

int PageTree::kidPages(const Object& kid, Ref ref) const
{
    if (!kid.isDict())
        return 0;
    if (isPage(kid))
        return 1;
    const Object count = kid.dictLookup("Count");
    if (count.isNum()) {
        if (count.getNum() < 1)
            return 0;
        // A count beyond the document's cannot be right; it is cut so that sums stay small.
        return static_cast<int>(std::min<double>(count.getNum(), document_.getNumPages() + 1));
    }
    // A node without a count: its pages are counted, within the depth limit, without following a
    // node back up, and visiting no more nodes than the file has objects (a node met twice over
    // many paths could otherwise multiply the walk).
    std::vector<Ref> ancestors;
    for (const auto& level : path_)
        ancestors.push_back(level->ref);
    long long budget = static_cast<long long>(document_.getXRef()->getNumObjects()) + 1;
    return countPages(kid, ref, ancestors, budget);
}

int PageTree::countPages(const Object& node, Ref ref, std::vector<Ref>& ancestors, long long& budget) const
{
    if (--budget < 0 || static_cast<int>(ancestors.size()) >= maxDepth ||
        std::find(ancestors.begin(), ancestors.end(), ref) != ancestors.end())
        return 0;
    const Object kids = node.dictLookup("Kids");
    if (!kids.isArray())
        return 0;
    const int most = document_.getNumPages() + 1;
    ancestors.push_back(ref);
    int total = 0;
    for (int i = 0; i < kids.arrayGetLength() && total < most && budget >= 0; ++i) {
        const Object& reference = kids.arrayGetNF(i);
        if (!reference.isRef())
            continue;
        const Object kid = kids.arrayGet(i);
        int pages = 0;
        if (!kid.isDict())
            pages = 0;
        else if (isPage(kid) || kid.dictLookup("Count").isNum())
            pages = kidPages(kid, reference.getRef());
        else
            pages = countPages(kid, reference.getRef(), ancestors, budget);
        total = std::min(most, total + pages);
    }
    ancestors.pop_back();
    return total;
}

PageTree::Found& PageTree::find(int number)
{
    for (std::size_t i = 0; i < found_.size(); ++i) {
        if (found_[i].number == number) {
            std::rotate(found_.begin(), found_.begin() + static_cast<std::ptrdiff_t>(i),
                        found_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return found_.front();
        }
    }
    if (found_.size() >= foundPages)
        found_.pop_back();
    Found found;
    found.leaf = descend(number);
    found.number = number;
    found_.insert(found_.begin(), std::move(found));
    return found_.front();
}

PageAttrs* PageTree::attributesOf(const Leaf& leaf)
{
    return new PageAttrs(leaf.inherited.get(), leaf.dictionary.getDict());
}

PageTree::Leaf PageTree::descend(int number)
{
    if (number < 1 || number > document_.getNumPages())
        fail(number, "the document has " + std::to_string(document_.getNumPages()) + " pages");
    if (path_.empty() && !root_is_page_)
        openRoot();
    if (root_is_page_) {
        if (number != 1)
            fail(number, "the page tree is a single page");
        return Leaf{root_ref_, root_.copy(), nullptr};
    }
    if (path_.empty())
        fail(number, "the document has no page tree");

    // Back up to the nearest node that holds the page.
    while (path_.size() > 1 && !(number > path_.back()->first && number <= path_.back()->first + path_.back()->pages))
        path_.pop_back();

    for (;;) {
        Level& level = *path_.back();
        const int wanted = number - level.first;
        if (!level.kids.isArray())
            fail(number, "a node of the page tree has no kids");
        const int kid_count = level.kids.arrayGetLength();
        if (level.ends.capacity() == 0)
            level.ends.reserve(static_cast<std::size_t>(kid_count));
        const int most = document_.getNumPages() + 1;
        while ((level.ends.empty() || level.ends.back() < wanted) && static_cast<int>(level.ends.size()) < kid_count) {
            const int index = static_cast<int>(level.ends.size());
            const int before = level.ends.empty() ? 0 : level.ends.back();
            int pages = 0;
            if (level.kids.arrayGetNF(index).isRef()) {
                level.scanned_kid = level.kids.arrayGet(index);
                level.scanned_index = index;
                pages = kidPages(level.scanned_kid, level.kids.arrayGetNF(index).getRef());
            }
            level.ends.push_back(std::min(most, before + pages));
        }
        if (level.ends.empty() || level.ends.back() < wanted)
            fail(number, "the page tree holds fewer pages than it counts");
        const auto index = static_cast<int>(std::lower_bound(level.ends.begin(), level.ends.end(), wanted) - level.ends.begin());
        const Ref reference = level.kids.arrayGetNF(index).getRef();
        Object kid = index == level.scanned_index ? std::move(level.scanned_kid) : level.kids.arrayGet(index);
        level.scanned_index = -1;
        level.scanned_kid = Object();
        const int before = index > 0 ? level.ends[static_cast<std::size_t>(index - 1)] : 0;
        if (isPage(kid))
            return Leaf{reference, std::move(kid), level.attrs};
        if (static_cast<int>(path_.size()) >= maxDepth)
            fail(number, "the page tree is deeper than " + std::to_string(maxDepth) + " levels");
        for (const auto& ancestor : path_)
            if (ancestor->ref == reference)
                fail(number, "the page tree leads back to one of its own nodes");
        auto next = std::make_unique<Level>();
        next->ref = reference;
        next->kids = kid.dictLookup("Kids");
        next->attrs = std::make_shared<PageAttrs>(level.attrs.get(), kid.getDict());
        next->first = level.first + before;
        next->pages = level.ends[static_cast<std::size_t>(index)] - before;
        path_.push_back(std::move(next));
    }
}

PageTree::Kept* PageTree::keptPage(int number)
{
    for (Kept& kept : kept_)
        if (kept.number == number)
            return &kept;
    return nullptr;
}

Page& PageTree::page(int number)
{
    if (Kept* kept = keptPage(number))
        return *kept->page;
    return makePage(number, /*drawable=*/false);
}

// A page only measured or searched for resources is made from its dictionary as the file holds it,
// without reading its annotations; the first display checks them and makes the page again if an
// annotation names a page.
Page& PageTree::drawablePage(int number)
{
    Kept* kept = keptPage(number);
    if (kept && kept->drawable)
        return *kept->page;
    if (kept && !annotationsNamePages(find(number).leaf.dictionary, annotations(number))) {
        kept->drawable = true;
        return *kept->page;
    }
    if (kept)
        kept_.erase(kept_.begin() + (kept - kept_.data()));
    return makePage(number, /*drawable=*/true);
}

Page& PageTree::makePage(int number, bool drawable)
{
    const Leaf& leaf = find(number).leaf;
    Object dictionary = leaf.dictionary.copy();
    if (drawable)
        dictionary = withoutPageLinks(document_.getXRef(), std::move(dictionary), annotations(number));
    // The page takes over the attributes. It is made as page 0: the kit ties the annotations it
    // draws to the page of that number, which it looks up in its own page cache; our devices do
    // not ask for the number.
    auto made = std::make_unique<Page>(&document_, 0, std::move(dictionary), leaf.ref, attributesOf(leaf),
                                       document_.getCatalog()->getForm());
    if (!made->isOk())
        fail(number, "the page object is damaged");
    if (kept_.size() >= keptPages)
        kept_.erase(kept_.begin());
    kept_.push_back(Kept{number, std::move(made), drawable});
    return *kept_.back().page;
}

Ref PageTree::pageRef(int number)
{
    for (const Kept& kept : kept_)
        if (kept.number == number)
            return kept.page->getRef();
    return find(number).leaf.ref;
}

int PageTree::numberOf(Ref reference)
{
    if (page_refs_.empty()) {
        const int pages = document_.getNumPages();
        page_refs_.reserve(static_cast<std::size_t>(std::max(pages, 0)));
        for (int number = 1; number <= pages; ++number) {
            try {
                page_refs_.push_back(descend(number).ref);
            } catch (const PDFReaderException&) {
                page_refs_.push_back(Ref::INVALID());
            }
        }
    }
    if (reference == Ref::INVALID())
        return 0;
    const auto found = std::find(page_refs_.begin(), page_refs_.end(), reference);
    return found == page_refs_.end() ? 0 : static_cast<int>(found - page_refs_.begin()) + 1;
}

void PageTree::release(int number)
{
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(), [number](const Kept& kept) { return kept.number == number; }),
                kept_.end());
}

void PageTree::clear()
{
    kept_.clear();
    kept_.shrink_to_fit();
    found_.clear();
    found_.shrink_to_fit();
    path_.clear();
    path_.shrink_to_fit();
    root_ = Object();
    root_is_page_ = false;
    root_ref_ = Ref::INVALID();
    page_refs_.clear();
    page_refs_.shrink_to_fit();
}

Object PageTree::pageDictionary(int number)
{
    return find(number).leaf.dictionary.copy();
}

const std::vector<Object>& PageTree::annotations(int number)
{
    Found& found = find(number);
    if (!found.annotations_read) {
        const Object array = found.leaf.dictionary.dictLookup("Annots");
        if (array.isArray()) {
            found.annotations.reserve(static_cast<std::size_t>(array.arrayGetLength()));
            for (int i = 0; i < array.arrayGetLength(); ++i)
                found.annotations.push_back(array.arrayGet(i));
        }
        found.annotations_read = true;
    }
    return found.annotations;
}

void PageTree::display(OutputDev& device, int number, double dpi, bool useMediaBox, bool crop, bool printing)
{
    if (reuse_fonts_ && displayWithCachedFonts(device, number, dpi, useMediaBox, crop, printing))
        return;
    drawablePage(number).display(&device, dpi, dpi, 0, useMediaBox, crop, printing, nullptr, nullptr,
                                 &drawnWithoutItsPage, nullptr);
}

// The steps of the kit's page display, with an interpreter of our own making so that it can be
// given the cached fonts before it draws. The kit makes an object of every annotation of the page
// before it asks which to draw; where the dictionaries tell that it would draw none, none is made.
bool PageTree::displayWithCachedFonts(OutputDev& device, int number, double dpi, bool useMediaBox, bool crop,
                                      bool printing)
{
    const std::vector<Object>& annotated = annotations(number);
    const bool draws_annotations = std::any_of(annotated.begin(), annotated.end(), drawnFromDictionary);
    Page& shown = draws_annotations ? drawablePage(number) : page(number);
    std::optional<PageFontCache::PageFonts> fonts = fonts_.fontsFor(document_.getXRef(), shown.getResourceDict());
    if (!fonts)
        return false;
    if (!device.checkPageSlice(&shown, dpi, dpi, 0, useMediaBox, crop, -1, -1, -1, -1, printing, nullptr, nullptr,
                               &drawnWithoutItsPage, nullptr))
        return true;
    const int rotate = ((shown.getRotate() % 360) + 360) % 360;
    PDFRectangle box;
    bool clipped = crop;
    shown.makeBox(dpi, dpi, rotate, useMediaBox, device.upsideDown(), -1, -1, -1, -1, &box, &clipped);
    Gfx interpreter(&document_, &device, shown.getNum(), fonts->resources.getDict(), dpi, dpi, &box,
                    clipped ? shown.getCropBox() : nullptr, rotate);
    PageFontCache::lend(interpreter, std::move(fonts->fonts));
    std::string inflated;
    Object contents = inflatedContents(document_.getXRef(), shown.getContents(), inflated);
    if (contents.isNull()) {
        device.dump();
    } else {
        interpreter.saveState();
        interpreter.display(&contents);
        interpreter.restoreState();
    }
    if (!draws_annotations)
        return true;
    Annots* list = shown.getAnnots();
    if (list->getAnnots().empty())
        return true;
    for (Annot* annotation : list->getAnnots())
        if (drawnWithoutItsPage(annotation, nullptr))
            annotation->draw(&interpreter, printing);
    device.dump();
    return true;
}

} // namespace pdfin
