// Page layouts: a LAYOUT part composes its pages from copies of the finished pages of the layout
// elements (the alias selections of the document's first pass) instead of from rows. Each layout page
// is built from FirstPage or NextPage; its content pages stand in slots, slot k printed in the k-th
// content area of the page's design. A blank page holds a slot that has no element page, so that
// the following slots keep their areas.
//
// Every check (missing element, content areas of the designs) runs before the first page is added,
// so a run that ends leaves no half-built part behind.
#include <algorithm>
#include <memory>
#include <vector>

#include "core/EventLogC.h"
#include "document/DocumentPart.h"
#include "document/OutSelection.h"
#include "document/PageBreaking.h"
#include "xfa/template/XDesign_PageSubform.h"

namespace {

constexpr int kLayoutExitCode = -501;
constexpr int kMixingTypeExitCode = -410;

using ElementPages = std::vector<DocPage const*>;

[[noreturn]] void endLayout(StringC const& english, StringC const& german)
{
    // The texts are finished and may name a layout of the design: arguments, never patterns.
    StringC const whole(u"%1%");
    SysLog.Exit2(kLayoutExitCode, whole, whole, SysLog.isLanguageGER() ? german : english, StringC(),
                 StringC(), StringC());
}

// The pages of every selection of that element name, selection after selection.
ElementPages elementPages(OutSelectionListType& elements, char16_t const* name)
{
    ElementPages pages;
    StringC const wanted(name);
    for (int s = 0; s < elements.count(); ++s) {
        OutSelection& selection = elements[s];
        if (selection.AliasName != wanted)
            continue;
        for (int p = 0; p < selection.count(); ++p)
            pages.push_back(&selection[p]);
    }
    return pages;
}

// An element without pages is missing, whether or not a selection of its name exists.
ElementPages requiredElement(OutSelectionListType& elements, char16_t const* name)
{
    ElementPages pages = elementPages(elements, name);
    if (pages.empty())
        endLayout(StringC(u"unable to find layout element ") + StringC(name),
                  StringC(u"Konnte das Layout-Element ") + StringC(name) + StringC(u" nicht finden"));
    return pages;
}

int designAreas(DocumentPageC const& definition)
{
    return definition.DesignPage != nullptr ? definition.DesignPage->contentAreas.count() : 0;
}

void requireDesignAreas(DocumentPageC const& definition, int areas, char16_t const* english,
                        char16_t const* german)
{
    if (designAreas(definition) != areas)
        endLayout(StringC(english), StringC(german));
}

DocPage const* pageOrNull(ElementPages const& pages, std::size_t i)
{
    return i < pages.size() ? pages[i] : nullptr;
}

void warnNoPages(StringC const& layout)
{
    SysLog.Warn2NotRepeat(StringC(u"layout '%1%' lays out no pages"),
                          StringC(u"Das Layout '%1%' erzeugt keine Seiten"), layout, StringC(), StringC(),
                          StringC());
}

// Appends the layout pages of one part and their content pages.
class LayoutPages
{
  public:
    LayoutPages(DocumentPart& part, StringC const& design) : part_(part), design_(design) {}

    DocPage& addFirst() { return add(&part_.FirstPage, 1); }
    DocPage& addNext() { return add(&part_.NextPage, 0); }
    DocPage& last() { return part_.Pages[part_.Pages.count() - 1]; }
    bool lastIsFull(int filled) { return filled >= last().ContentAreas.count(); }

    // A deep copy of the element page: later changes to the element do not reach the layout.
    static void addCopy(DocPage& page, DocPage const& element)
    {
        page.SubPages.AddAsPointer(std::make_unique<DocPage>(element));
    }
    static void addCopyOrBlank(DocPage& page, DocPage const* element)
    {
        if (element != nullptr)
            addCopy(page, *element);
        else
            page.SubPages.AddNew();
    }

  private:
    DocPage& add(DocumentPageC* definition, int firstPage)
    {
        return *part_.Pages.AddAsPointer(std::make_unique<DocPage>(part_, definition, design_, firstPage));
    }

    DocumentPart& part_;
    StringC const& design_;
};

// The centre and bottom pages of the ZEBO page groups.
struct ZEBOElements
{
    ElementPages left, right, center, centerLast, bottom, bottomLast;
    std::size_t groups() const { return std::max(left.size(), right.size()); }
    bool isLast(std::size_t group) const { return group + 1 == groups(); }
    static DocPage const& pageOrLast(ElementPages const& pages, std::size_t i)
    {
        return *(i < pages.size() ? pages[i] : pages.back());
    }
    DocPage const& centerOf(std::size_t group) const
    {
        return isLast(group) ? *centerLast.front() : pageOrLast(center, group);
    }
    DocPage const& bottomOf(std::size_t group) const
    {
        return isLast(group) ? *bottomLast.front() : pageOrLast(bottom, group);
    }
};

ZEBOElements zeboElements(OutSelectionListType& elements, bool withBottom)
{
    ZEBOElements found;
    found.left = requiredElement(elements, u"LEFT");
    found.right = requiredElement(elements, u"RIGHT");
    found.center = requiredElement(elements, u"CENTER");
    found.centerLast = requiredElement(elements, u"CENTERLAST");
    if (withBottom) {
        found.bottom = requiredElement(elements, u"BOTTOM");
        found.bottomLast = requiredElement(elements, u"BOTTOMLAST");
    }
    return found;
}

// A first page of a ZEBO1 or ZEBO2 group: LEFT and RIGHT side by side.
void addLeftRightPage(LayoutPages& pages, ZEBOElements const& found, std::size_t group)
{
    DocPage& page = pages.addFirst();
    LayoutPages::addCopyOrBlank(page, pageOrNull(found.left, group));
    LayoutPages::addCopyOrBlank(page, pageOrNull(found.right, group));
}

// ZEBO1 and ZEBO2 spread a group over pages: two content areas on the first page, one on the next.
void requireSplitGroupAreas(DocumentPart const& part)
{
    StringC const& layout = part.Layout;
    if (designAreas(part.FirstPage) != 2)
        endLayout(StringC(u"layout ") + layout + StringC(u" needs two content areas on first page"),
                  StringC(u"Das Layout ") + layout + StringC(u" benoetigt zwei ContentAreas auf der FirstPage"));
    if (designAreas(part.NextPage) != 1)
        endLayout(StringC(u"layout ") + layout + StringC(u" needs one content area on next page"),
                  StringC(u"Das Layout ") + layout + StringC(u" benoetigt eine ContentArea auf der NextPage"));
}

// Per group a first page with LEFT and RIGHT, a next page with the centre page and, `withBottom`,
// one with the bottom page.
void addSplitGroups(LayoutPages& pages, ZEBOElements const& found, bool withBottom)
{
    for (std::size_t i = 0; i < found.groups(); ++i) {
        addLeftRightPage(pages, found, i);
        LayoutPages::addCopy(pages.addNext(), found.centerOf(i));
        if (withBottom)
            LayoutPages::addCopy(pages.addNext(), found.bottomOf(i));
    }
}

// Fills the element pages into the last page's free slots, opening a next page when it is full.
void fillPages(LayoutPages& pages, ElementPages const& sequence, int& filled)
{
    for (DocPage const* element : sequence) {
        if (pages.lastIsFull(filled)) {
            pages.addNext();
            filled = 0;
        }
        LayoutPages::addCopy(pages.last(), *element);
        ++filled;
    }
}

// Advertising only takes the room the last page has left; it never opens a page.
void fillAdvertising(LayoutPages& pages, ElementPages const& advertising, int& filled)
{
    for (DocPage const* element : advertising) {
        if (pages.lastIsFull(filled))
            continue;
        LayoutPages::addCopy(pages.last(), *element);
        ++filled;
    }
}

// RECHNUNG and LIEFERSCHEIN alternating from RECHNUNG[0], the surplus of the longer one after.
ElementPages interleaved(ElementPages invoices, ElementPages const& deliveryNotes)
{
    ElementPages sequence = std::move(invoices);
    for (std::size_t k = 0; k < deliveryNotes.size(); ++k) {
        std::size_t const at = std::min(2 * k + 1, sequence.size());
        sequence.insert(sequence.begin() + static_cast<std::ptrdiff_t>(at), deliveryNotes[k]);
    }
    return sequence;
}

bool isMixingType(StringC const& type)
{
    for (char16_t const* known : {u"10", u"20", u"30", u"40", u"50", u"60"})
        if (type == StringC(known))
            return true;
    return false;
}

void requireTwoMixingAreas(DocumentPart const& part)
{
    if (designAreas(part.FirstPage) != 2 || designAreas(part.NextPage) != 2)
        endLayout(StringC(u"this mixing type needs at least two content areas"),
                  StringC(u"Der MixingTyp benoetigt zwei ContentAreas"));
}

} // namespace

void DocumentPart::CalcLayoutPages(WorkItem& item, StringC& formName, OutSelectionListType* aliasSelections)
{
    OutSelectionListType none;
    OutSelectionListType& elements = aliasSelections != nullptr ? *aliasSelections : none;
    if (Layout == StringC(u"UP"))
        CalcLayoutPagesUP(item, formName, elements);
    else if (Layout.startsWith(u"GASPEL_"))
        CalcLayoutPagesGaspel(item, formName, elements);
    else if (Layout == StringC(u"ZEBO"))
        CalcLayoutPagesZEBO(item, formName, elements);
    else if (Layout == StringC(u"ZEBO1"))
        CalcLayoutPagesZEBO1(item, formName, elements);
    else if (Layout == StringC(u"ZEBO2"))
        CalcLayoutPagesZEBO2(item, formName, elements);
    else if (Layout == StringC(u"LR"))
        CalcLayoutPagesLR(item, formName, elements);
    else if (Layout == StringC(u"BOOKLETFILL"))
        CalcLayoutPagesBookletFill(item, formName, elements);
    else
        warnNoPages(Layout);
    ReservePDFImportPages(*this, formName);
}

void DocumentPart::CalcLayoutPagesUP(WorkItem&, StringC& formName, OutSelectionListType& elements)
{
    ElementPages collected;
    for (int s = 0; s < elements.count(); ++s) {
        OutSelection& selection = elements[s];
        if (selection.AliasName.is_null())
            continue;
        for (int p = 0; p < selection.count(); ++p)
            collected.push_back(&selection[p]);
    }
    if (collected.empty())
        return;
    // Pages that overflow onto a next page without content areas would each hold a content page
    // that the page output then rejects; better to say so before building any.
    if (collected.size() > static_cast<std::size_t>(designAreas(FirstPage)) && designAreas(NextPage) == 0)
        endLayout(StringC(u"layout UP needs at least one content area"),
                  StringC(u"Das Layout UP benoetigt mindestens eine ContentArea"));
    LayoutPages pages(*this, formName);
    pages.addFirst();
    int filled = 0;
    fillPages(pages, collected, filled);
}

void DocumentPart::CalcLayoutPagesLR(WorkItem&, StringC& formName, OutSelectionListType& elements)
{
    ElementPages const left = requiredElement(elements, u"LEFT");
    ElementPages const right = requiredElement(elements, u"RIGHT");
    char16_t const* english = u"layout LR needs two content areas";
    char16_t const* german = u"Das Layout LR benoetigt zwei ContentAreas";
    requireDesignAreas(FirstPage, 2, english, german);
    requireDesignAreas(NextPage, 2, english, german);

    LayoutPages pages(*this, formName);
    std::size_t const groups = std::max(left.size(), right.size());
    for (std::size_t i = 0; i < groups; ++i) {
        DocPage& page = i == 0 ? pages.addFirst() : pages.addNext();
        LayoutPages::addCopyOrBlank(page, pageOrNull(left, i));
        if (DocPage const* element = pageOrNull(right, i))
            LayoutPages::addCopy(page, *element);
    }
}

// The booklet is recognised and its elements looked at, but no arrangement is defined for it yet.
void DocumentPart::CalcLayoutPagesBookletFill(WorkItem&, StringC&, OutSelectionListType& elements)
{
    for (char16_t const* name : {u"BOOKLET", u"FILLBACKPAGES", u"FILLTRAILERPAGES"})
        elementPages(elements, name);
    warnNoPages(Layout);
}

void DocumentPart::CalcLayoutPagesZEBO(WorkItem&, StringC& formName, OutSelectionListType& elements)
{
    ZEBOElements const found = zeboElements(elements, true);
    requireDesignAreas(FirstPage, 4, u"layout ZEBO needs four content areas",
                       u"Das Layout ZEBO benoetigt vier ContentAreas");
    // The German text of the next page has always read "view"; operators search the logs for it.
    requireDesignAreas(NextPage, 4, u"layout ZEBO needs four content areas",
                       u"Das Layout ZEBO benoetigt view ContentAreas");

    LayoutPages pages(*this, formName);
    for (std::size_t i = 0; i < found.groups(); ++i) {
        DocPage& page = i == 0 ? pages.addFirst() : pages.addNext();
        LayoutPages::addCopyOrBlank(page, pageOrNull(found.left, i));
        LayoutPages::addCopyOrBlank(page, pageOrNull(found.right, i));
        LayoutPages::addCopy(page, found.centerOf(i));
        LayoutPages::addCopy(page, found.bottomOf(i));
    }
}

void DocumentPart::CalcLayoutPagesZEBO1(WorkItem&, StringC& formName, OutSelectionListType& elements)
{
    ZEBOElements const found = zeboElements(elements, true);
    requireSplitGroupAreas(*this);
    LayoutPages pages(*this, formName);
    addSplitGroups(pages, found, true);
}

void DocumentPart::CalcLayoutPagesZEBO2(WorkItem&, StringC& formName, OutSelectionListType& elements)
{
    ZEBOElements const found = zeboElements(elements, false);
    requireSplitGroupAreas(*this);
    LayoutPages pages(*this, formName);
    addSplitGroups(pages, found, false);
}

void DocumentPart::CalcLayoutPagesGaspel(WorkItem&, StringC& formName, OutSelectionListType& elements)
{
    bool const tForm = Layout.startsWith(u"GASPEL_T");
    StringC const type(Layout.view().substr(tForm ? 8 : 7));
    if (!isMixingType(type))
        SysLog.Exit2(kMixingTypeExitCode, StringC(u"unknown Gaspel mixing type '%1%'"),
                     StringC(u"Der Gaspel Mixingtyp '%1%' ist unbekannt"), type, StringC(), StringC(),
                     StringC());
    int const mixing = (type[0] - u'0') * 10;
    LayoutPages pages(*this, formName);

    if (tForm) {
        if (mixing == 10 || mixing == 30 || mixing == 60) {
            warnNoPages(Layout);
            return;
        }
        // Cash on delivery: one page, no next page; further pages of the elements are not used.
        ElementPages const cashOnDelivery = requiredElement(elements, u"NACHNAHME");
        ElementPages const paymentForm = requiredElement(elements, u"ZAHLSCHEIN");
        ElementPages const supplement = elementPages(elements, u"ZUSATZ");
        int const areas = designAreas(FirstPage);
        DocPage& page = pages.addFirst();
        if (areas > 1)
            LayoutPages::addCopy(page, *cashOnDelivery.front());
        LayoutPages::addCopy(page, *paymentForm.front());
        if (areas > 2 && !supplement.empty())
            LayoutPages::addCopy(page, *supplement.front());
        return;
    }

    int filled = 0;
    if (mixing == 10 || mixing == 20) {
        ElementPages const left = requiredElement(elements, u"LINKS1");
        ElementPages const deliveryNotes = requiredElement(elements, u"LIEFERSCHEIN");
        requireTwoMixingAreas(*this);
        LayoutPages::addCopy(pages.addFirst(), *left.front());
        filled = 1;
        fillPages(pages, deliveryNotes, filled);
    } else if (mixing == 30 || mixing == 50) {
        ElementPages const right = requiredElement(elements, u"RECHTS1");
        ElementPages const invoices = requiredElement(elements, u"RECHNUNG");
        requireTwoMixingAreas(*this);
        DocPage& first = pages.addFirst();
        LayoutPages::addCopy(first, *invoices.front());
        LayoutPages::addCopy(first, *right.front());
        filled = 2;
        fillPages(pages, ElementPages(invoices.begin() + 1, invoices.end()), filled);
    } else {
        ElementPages const deliveryNotes = requiredElement(elements, u"LIEFERSCHEIN");
        ElementPages const invoices = requiredElement(elements, u"RECHNUNG");
        requireTwoMixingAreas(*this);
        pages.addFirst();
        fillPages(pages, interleaved(invoices, deliveryNotes), filled);
    }
    fillAdvertising(pages, elementPages(elements, u"WERBUNG"), filled);
}
