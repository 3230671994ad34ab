// The page operations the post-processor runs on an output channel before its pages are written:
// compelled duplex fill with the fill counters and page variables, the count of generated pages,
// page reversal, duplex reduction, and the resolution of "front#rear" page names.
#include "outdoc/BVDocPageList.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

void addVariable(BVDocPage& page, char16_t const* name, int value)
{
    page.PageVars.AddVarAsGLOBAL(StringC(name), StringC(value, 10));
}

bool startsSheet(BVDocPage const& page)
{
    return page.FrontPage != 0;
}

// A front side whose sheet has no second side: no back page of its own and no rear page after it.
bool standsAlone(BVDocPageList const& pages, int i)
{
    return startsSheet(pages[i]) && pages[i].BackPage.is_null() &&
           (i + 1 == pages.count() || startsSheet(pages[i + 1]));
}

// Duplex modes of a page: -1 simplex, 0 not set on the page.
constexpr int kSimplex = -1;
constexpr int kDuplexUnset = 0;
constexpr int kDuplexLongEdge = 1;

} // namespace

void BVDocPageList::FillUpDuplexPages(StringC& defaultFillPage)
{
    FillPages = 0;
    if (count() == 0)
        return;

    // Fill pass, on the sides as composed.
    for (int i = 0; i < count(); ++i) {
        if (!standsAlone(*this, i))
            continue;
        BVDocPage& page = (*this)[i];
        StringC const& fillName = page.DuplexFillPage.is_used() ? page.DuplexFillPage : defaultFillPage;
        page.BackPage = fillName.is_used() ? fillName : StringC(DUPLEXFILLsL);
        ++FillPages;
    }

    // Side pass: which pages begin a sheet, and the running page count with back pages.
    int pages = 0;
    int lastDuplex = kSimplex;
    int front = 1;
    bool afterBackPage = false;
    for (int i = 0; i < count(); ++i) {
        BVDocPage& page = (*this)[i];
        addVariable(page, u"OSPAGE_NO_FILL", pages + 1);
        if (page.BackPage.is_used()) {
            page.FrontPage = 1;
            if (page.Duplex <= kDuplexUnset)
                page.Duplex = kDuplexLongEdge;
            pages += 2;
            front = 1;
            afterBackPage = true;
            continue;
        }
        if (page.Duplex == kDuplexUnset)
            page.Duplex = lastDuplex;
        if (afterBackPage || page.Duplex != lastDuplex) {
            // A sheet ends after a back page, and a change of mode starts a new one.
            front = 1;
            lastDuplex = page.Duplex;
        } else if (page.StartWithNewPage != 0 || page.Duplex == kSimplex) {
            front = 1;
        } else {
            front = front != 0 ? 0 : 1;
        }
        page.FrontPage = front;
        afterBackPage = false;
        ++pages;
    }

    // Count pass: sheet numbers.
    int sheets = 0;
    for (int i = 0; i < count(); ++i) {
        BVDocPage& page = (*this)[i];
        addVariable(page, u"OSPAGE_NA_FILL", pages);
        if (startsSheet(page))
            ++sheets;
        page.SheetNo = sheets;
        addVariable(page, u"OSSHEET_NO_FILL", sheets);
    }

    // Total pass.
    for (int i = 0; i < count(); ++i) {
        addVariable((*this)[i], u"OSSHEET_NA_FILL", sheets);
        addVariable((*this)[i], u"OSFILLPAGES_NA", pages - PageNo);
    }

    PageNoFill = pages;
    SheetNoFill = sheets;
}

void BVDocPageList::SetGeneratedSheetNo()
{
    for (int i = 0; i < count(); ++i)
        GenPageNo += (*this)[i].BackPage.is_used() ? 2 : 1;
}

void BVDocPageList::Pagereverser()
{
    if (count() == 0)
        return;

    // Tray pass: a page without a tray keeps using the tray of the pages before it.
    StringC lastIntray;
    StringC lastOuttray;
    for (int i = 0; i < count(); ++i) {
        BVDocPage& page = (*this)[i];
        if (page.Intray.is_null())
            page.Intray = lastIntray;
        else
            lastIntray = page.Intray;
        if (page.Outtray.is_null())
            page.Outtray = lastOuttray;
        else
            lastOuttray = page.Outtray;
    }

    // Reversal pass: each sheet (a page and the rear page directly behind it) goes in front of the
    // sheets taken before it. The pages change places as they are; none is copied.
    // Taken from the back, so that no pointer moves, and turned round.
    std::vector<std::unique_ptr<BVDocPage>> taken;
    taken.reserve(static_cast<size_t>(count()));
    while (count() > 0)
        taken.push_back(MoveAsPointer(count() - 1));
    std::reverse(taken.begin(), taken.end());
    std::vector<std::unique_ptr<BVDocPage>> reversed;
    reversed.reserve(taken.size());
    size_t j = 0;
    while (j < taken.size()) {
        bool const withRear = j + 1 < taken.size() && taken[j + 1]->FrontPage == 0;
        // Sheets are collected back to front and turned round at the end.
        if (withRear)
            reversed.push_back(std::move(taken[j + 1]));
        reversed.push_back(std::move(taken[j]));
        j += withRear ? 2 : 1;
    }
    for (size_t k = reversed.size(); k > 0; --k)
        AddAsPointer(std::move(reversed[k - 1]));
}

void BVDocPageList::DuplexReduction()
{
    for (int i = 0; i < count(); ++i)
        if (standsAlone(*this, i) && (*this)[i].DuplexFillPage.is_null())
            (*this)[i].Duplex = kSimplex;
}

void BVDocPage::CorrectPageNameForFrontAndRearPages()
{
    if (!PageName.contains(u'#'))
        return;
    std::vector<StringC> const names = PageName.split(StringC(u'#'));
    StringC const frontName = names[0];
    StringC const rearName = names.size() > 1 ? names[1] : StringC();
    PageName = FrontPage != 0 ? frontName : rearName;

    // Descriptor fields are separated by '|'; the fifth names the page the result was placed on.
    constexpr int kPlacedOnField = 4;
    constexpr size_t kDescriptorFields = 6;
    for (int i = 0; i < TPResults.count(); ++i) {
        StringC& descriptor = TPResults[i].contentText;
        std::vector<StringC> fields = descriptor.split(StringC(u'|'));
        if (fields.size() < kDescriptorFields)
            continue;
        StringC& placedOn = fields[kPlacedOnField];
        if (frontName.is_used()) {
            if (!placedOn.contains(frontName))
                continue;
            placedOn.remove_all(frontName);
        }
        placedOn.prepend(rearName);
        descriptor.flush();
        for (size_t f = 0; f < fields.size(); ++f) {
            if (f > 0)
                descriptor += u'|';
            descriptor += fields[f];
        }
    }
}
