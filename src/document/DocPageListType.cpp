// Page lists: the side rule, the duplex calculation with its numbering variables and continuation
// texts, the archive numbering, the paper types, the sheet count of page breaking and the front and
// back parts of page names.
#include "document/DocPageListType.h"

#include "document/DocumentDesigns.h"

#include <utility>
#include <vector>

namespace {

constexpr int32_t kSimplex = -1;

// The one rule by which every calculation here decides whether a page begins a sheet. A page with a
// back page is a sheet of its own and the next page begins a new one. Any other page without a
// duplex value takes the running one; it begins a sheet when it must (the page before had a back
// page, its own duplex value differs from the running one, it asks for a new sheet, or the run is
// simplex), and else it is the back of the page before when that was a front.
class SideRule
{
  public:
    SideRule() = default;
    SideRule(int32_t runningDuplex, int32_t previousFront, bool newSheet)
        : runningDuplex_(runningDuplex), previousFront_(previousFront), newSheet_(newSheet)
    {
    }

    // The page's FrontPage; `duplex` is the page's duplex value, updated as the rule sets it.
    int32_t apply(int32_t& duplex, bool hasBackPage, bool startWithNewPage)
    {
        if (hasBackPage) {
            if (duplex < 1)
                duplex = 1;
            newSheet_ = true;
            previousFront_ = 1;
            return 1;
        }
        bool const given = duplex != 0;
        if (!given)
            duplex = runningDuplex_;
        int32_t front;
        if (newSheet_ || (given && duplex != runningDuplex_))
            front = 1;
        else if (startWithNewPage || runningDuplex_ == kSimplex)
            front = 1;
        else
            front = previousFront_ == 0 ? 1 : 0;
        runningDuplex_ = duplex;
        newSheet_ = false;
        previousFront_ = front;
        return front;
    }
    // Applies the rule to the page, storing FrontPage and Duplex.
    int32_t apply(DocPage& page)
    {
        page.FrontPage = apply(page.Duplex, page.BackPage.is_used(), page.StartWithNewPage != 0);
        return page.FrontPage;
    }

    int32_t runningDuplex() const { return runningDuplex_; }
    int32_t previousFront() const { return previousFront_; }
    bool newSheet() const { return newSheet_; }

  private:
    int32_t runningDuplex_ = kSimplex;
    int32_t previousFront_ = 1;
    bool newSheet_ = false;
};

StringC number(int value)
{
    return StringC(value, 10);
}

// Numbering adds several variables to every page, so the texts are moved into the new entry.
void addVariable(DocPage& page, char16_t const* name, StringC value)
{
    page.PageSubForm.fields.AddAsPointer(std::make_unique<FieldC>(StringC(name), std::move(value), FieldC::TypeGlobal, 0));
}

void addNumber(DocPage& page, char16_t const* name, int value, bool empty)
{
    addVariable(page, name, empty ? StringC() : number(value));
}

bool hasContinuationText(DocPage const& page)
{
    return page.ContinuationTextPage.is_used() || page.ContinuationTextBackPage.is_used();
}

// The archive designs in front of the designs.
void prefixArchiveDesigns(DocPage& page)
{
    if (page.ArchiveDesigns.is_null())
        return;
    if (page.Design.is_null())
        page.Design = page.ArchiveDesigns;
    else
        page.Design = page.ArchiveDesigns + StringC(u";") + page.Design;
}

} // namespace

DocPageListType::DocPageListType(DocPageListType const& other)
    : ListT<DocPage>(other), PageNo(other.PageNo), SheetNo(other.SheetNo), PageNoFill(other.PageNoFill),
      SheetNoFill(other.SheetNoFill), FirstUnnumbered(other.FirstUnnumbered), PaperTypes(other.PaperTypes)
{
}

DocPageListType& DocPageListType::operator=(DocPageListType const& other)
{
    if (this == &other)
        return *this;
    ListT<DocPage>::operator=(other);
    PageNo = other.PageNo;
    SheetNo = other.SheetNo;
    PageNoFill = other.PageNoFill;
    SheetNoFill = other.SheetNoFill;
    FirstUnnumbered = other.FirstUnnumbered;
    PaperTypes = other.PaperTypes;
    RecountPageSheetNo();
    return *this;
}

// --- editing ----------------------------------------------------------------------------------------

void DocPageListType::Flush()
{
    RecountPageSheetNo();
    ListT<DocPage>::Flush();
}

void DocPageListType::RemoveEntry(int index)
{
    RecountPageSheetNo();
    ListT<DocPage>::RemoveEntry(index);
}

std::unique_ptr<DocPage> DocPageListType::MoveAsPointer(int index)
{
    RecountPageSheetNo();
    return ListT<DocPage>::MoveAsPointer(index);
}

DocPage& DocPageListType::AddNewAt(int index)
{
    RecountPageSheetNo();
    return ListT<DocPage>::AddNewAt(index);
}

DocPage* DocPageListType::AddAtAsPointer(std::unique_ptr<DocPage> page, int index)
{
    RecountPageSheetNo();
    return ListT<DocPage>::AddAtAsPointer(std::move(page), index);
}

// --- duplex calculation -----------------------------------------------------------------------------

// For every page from `first` on (by its offset from `first`), the first page after it whose part
// index is greater than its own; -1 when there is none. One pass from the back with a stack of the
// candidates, so that many part ends never make the search quadratic.
std::vector<int> DocPageListType::firstPagesOfLaterParts(int first, int total) const
{
    std::vector<int> result(static_cast<size_t>(total - first), -1);
    std::vector<int> candidates;
    for (int i = total - 1; i >= first; --i) {
        int32_t const part = (*this)[i].PartIndex;
        while (!candidates.empty() && (*this)[candidates.back()].PartIndex <= part)
            candidates.pop_back();
        if (!candidates.empty())
            result[static_cast<size_t>(i - first)] = candidates.back();
        candidates.push_back(i);
    }
    return result;
}

void DocPageListType::DuplexCalculation()
{
    PageNoFill = 0;
    int const total = count();
    if (total == 0)
        return;
    if (FirstUnnumbered >= total) {
        PageNo = 0;
        SheetNoFill = 0;
        return;
    }
    int const first = FirstUnnumbered;

    // Sides and page numbers.
    int pageCounter = 0;
    SideRule rule;
    for (int i = first; i < total; ++i) {
        DocPage& page = (*this)[i];
        if (!page.NoNumbers)
            ++pageCounter;
        addNumber(page, u"OSPAGE_NO", pageCounter, page.NoNumbers);
        ++PageNoFill;
        rule.apply(page);
        if (page.BackPage.is_used()) {
            ++pageCounter;
            ++PageNoFill;
        }
    }

    // Continuation marks: a page gets one when the page that continues its part has a text; after
    // the last page of a part that is the first page of a later part.
    std::vector<int> laterPart;
    for (int j = first + 1; j < total; ++j) {
        DocPage& before = (*this)[j - 1];
        int continuing = j;
        if (before.PartEnd != 0) {
            if (laterPart.empty())
                laterPart = firstPagesOfLaterParts(first, total);
            continuing = laterPart[j - 1 - first];
        }
        if (continuing >= 0 && hasContinuationText((*this)[continuing]))
            before.ContinuationMark = 1;
    }

    // Continuation texts.
    for (int i = first; i < total; ++i) {
        DocPage& page = (*this)[i];
        StringC text;
        if (i + 1 < total && page.ContinuationMark != 0) {
            if ((*this)[i + 1].FrontPage == 0 && page.ContinuationTextBackPage.is_used()) {
                text = page.ContinuationTextBackPage;
            } else {
                text = page.ContinuationTextPage;
                int const at = text.find(u"%1");
                if (at >= 0)
                    text.replace(at, 2, number(i + 2));
            }
        }
        addVariable(page, u"CONTINUATIONTEXT", std::move(text));
    }

    // Sheet numbers in the list.
    int sheetCounter = 0;
    for (int i = first; i < total; ++i) {
        DocPage& page = (*this)[i];
        addNumber(page, u"OSPAGE_NA", pageCounter, page.NoNumbers);
        if (!page.NoNumbers) {
            if (page.FrontPage == 1)
                ++sheetCounter;
            page.SheetNo = sheetCounter;
        }
        addNumber(page, u"OSSHEET_NO", sheetCounter, page.NoNumbers);
    }
    SheetNoFill = 0;
    for (int i = first; i < total; ++i) {
        DocPage& page = (*this)[i];
        addNumber(page, u"OSSHEET_NA", sheetCounter, page.NoNumbers);
        if (page.FrontPage == 1)
            ++SheetNoFill;
    }

    // Numbers within each document copy: the copies follow each other in the list.
    for (int runStart = first; runStart < total;) {
        int runEnd = runStart;
        int copySheets = 0;
        while (runEnd < total && (*this)[runEnd].CopyIndex == (*this)[runStart].CopyIndex) {
            if ((*this)[runEnd].FrontPage == 1)
                ++copySheets;
            ++runEnd;
        }
        int copySheet = 0;
        int copyPage = 0;
        for (int i = runStart; i < runEnd; ++i) {
            DocPage& page = (*this)[i];
            if (page.FrontPage == 1)
                ++copySheet;
            addNumber(page, u"OSDDSHEET_NO", copySheet, false);
            addNumber(page, u"OSDDSHEET_NA", copySheets, false);
            if (!page.NoNumbers)
                ++copyPage;
            addNumber(page, u"OSDDPAGE_NO", copyPage, page.NoNumbers);
            if (page.BackPage.is_used())
                ++copyPage;
        }
        for (int i = runStart; i < runEnd; ++i)
            addNumber((*this)[i], u"OSDDPAGE_NA", copyPage, false);
        runStart = runEnd;
    }

    SheetNo += sheetCounter;
    FirstUnnumbered += sheetCounter;
    PageNo = pageCounter;
}

// --- archive ----------------------------------------------------------------------------------------

void DocPageListType::ArchiveSheetNoCalculation()
{
    int const total = count();
    if (total == 0)
        return;
    for (int i = 0; i < total; ++i) {
        DocPage& page = (*this)[i];
        addNumber(page, u"SHEET_NO", i + 1, false);
        prefixArchiveDesigns(page);
    }
    for (int i = 0; i < total; ++i)
        addNumber((*this)[i], u"SHEET_NA", total, false);
    PageNo = 0;
    SheetNo = total;
}

void DocPageListType::ArchiveDesignCalculation()
{
    for (int i = 0; i < count(); ++i)
        prefixArchiveDesigns((*this)[i]);
}

void DocPageListType::PaperTypeCalculation()
{
    for (int i = 0; i < count(); ++i) {
        DocPage const& page = (*this)[i];
        if (page.FrontPage != 1)
            continue;
        StringC intray = page.Intray;
        StringC paperType = page.PaperType;
        PaperTypes.integrateType(PaperType(intray, paperType, 1));
    }
}

// --- page breaking ----------------------------------------------------------------------------------

PageSheetNoC DocPageListType::getPageSheetNo() const
{
    int const total = count();
    // Go on from where the last count stopped, unless the list no longer holds the pages counted.
    if (counted_.pages > total || (counted_.pages > 0 && &(*this)[counted_.pages - 1] != counted_.last))
        counted_ = Counted();
    SideRule rule(counted_.runningDuplex, counted_.previousFront, counted_.newSheet);
    PageSheetNoC totals = counted_.totals;
    for (int i = counted_.pages; i < total; ++i) {
        DocPage const& page = (*this)[i];
        int32_t duplex = page.Duplex;
        bool const hasBackPage = page.BackPage.is_used();
        int32_t const front = rule.apply(duplex, hasBackPage, page.StartWithNewPage != 0);
        totals.PageNo += hasBackPage ? 2 : 1;
        if (front == 1)
            ++totals.SheetNo;
    }
    if (total > 0) {
        counted_.pages = total;
        counted_.last = &(*this)[total - 1];
        counted_.runningDuplex = rule.runningDuplex();
        counted_.previousFront = rule.previousFront();
        counted_.newSheet = rule.newSheet();
        counted_.totals = totals;
    }
    return totals;
}

void DocPageListType::CorrectNameAndPointerForBackpages()
{
    SideRule rule;
    for (int i = 0; i < count(); ++i) {
        DocPage& page = (*this)[i];
        rule.apply(page);
        if (!page.PageName.contains(u'#'))
            continue;
        ListT<StringC> parts;
        page.PageName.tokenizer(u'#', parts, true);
        StringC const frontPart = parts.count() > 0 ? parts[0] : StringC();
        StringC const backPart = parts.count() > 1 ? parts[1] : StringC();
        if (page.FrontPage == 1) {
            page.PageName = frontPart;
            continue;
        }
        page.PageName = backPart;
        if (page.MDFFileName.is_used())
            page.DesignPage = RequireDocumentDesigns(u"looking up template pages").getPage(page.MDFFileName, backPart);
    }
}

void DocPageListType::Minimize()
{
    for (int i = 0; i < count(); ++i)
        (*this)[i].Minimize();
}
