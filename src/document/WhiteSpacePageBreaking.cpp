// Page breaking with white space: the choice of the blocks, their trial by counting runs, the real
// run, the insertion of the kept blocks, and the TransPromo hits of the finished pages.
//
// The trial keeps every tried block in the usage record only while the counting run with it stays
// within the overflow rule, so that the record at the real run holds exactly the kept blocks; the
// page breaking deducts their heights from the areas. The insertion then puts them into the areas
// before (top blocks) or after (bottom blocks) the page's own rows, and the repeated top-gap rule
// gives the bottom blocks the area's free space unless a row of the page took it already.
#include "document/WhiteSpacePageBreaking.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "config/JobData.h"
#include "core/EventLogC.h"
#include "core/EventLogExceptionC.h"
#include "document/DesignRegistry.h"
#include "document/Document.h"
#include "document/DocumentDesigns.h"
#include "document/DocumentPart.h"
#include "document/PageBreaking.h"
#include "pdfout/DesignElementList.h"
#include "statements/DocumentScopes.h"
#include "statements/JFStatementListReferenceList.h"
#include "transpromo/TP_ResourceHitC.h"
#include "xfa/template/XDesign_PageSubform.h"

namespace {

constexpr int kUnresolvedReferenceExitCode = -3307;
// A block lower than this (points) shows nothing and is never tried.
constexpr double kLeastBlockHeight = 0.0001;
// LAST blocks may take the whole area: the document must not grow for them anyway.
constexpr char16_t const* kWholeArea = u"100%";

// The document's scopes of TransPromo evaluations.
void buildScopes(JFStatementListReferenceList& scopes, Document& document)
{
    scopes.AddAsRefernce(StringC(DGLOBALDOTs), &document, true);
    scopes.AddAsRefernce(StringC(DRECORDDOTs), &document, false);
    scopes.AddAsRefernce(StringC(DJOBs), &JobData, false);
}

// Whether the counted pages stay within the overflow rule against the count without white space.
bool withinOverflow(TPOverflowE overflow, PageSheetNoC const& counted, PageSheetNoC const& limit)
{
    switch (overflow) {
    case TPOverflowNotAllowed:
        return counted.PageNo <= limit.PageNo && counted.SheetNo <= limit.SheetNo;
    case TPOverflowAllowToCreateBackPage:
        return counted.PageNo - 1 <= limit.PageNo && counted.SheetNo <= limit.SheetNo;
    case TPOverflowAllowToCreateFrontPage:
    case TPOverflowAllowIncreasePostage:
        return counted.SheetNo - 1 <= limit.SheetNo;
    }
    // A value the contribution form does not define allows nothing.
    return false;
}

void addHitsOf(ListT<TP_ResourceResultC> const& results, int32_t type, TP_ResourceHitsC& hits)
{
    for (int i = 0; i < results.count(); ++i)
        hits.AddNew() = TP_ResourceHitC(results[i].resourceIndex, type);
}

// The first row of the area with a top gap, passing over the row at `taken` (the one the page
// breaking gave the gap already); -1 when there is none.
int firstGapRow(SubFormListC const& rows, int taken)
{
    for (int r = 0; r < rows.Size(); ++r)
        if (rows[r].topGap == 1 && r != taken)
            return r;
    return -1;
}

} // namespace

WhiteSpacePageBreaking::WhiteSpacePageBreaking(DocumentPart& part, PageBreaker breaker)
    : part_(part), breaker_(std::move(breaker))
{
}

void WhiteSpacePageBreaking::CalcPageBreaksWithWhiteSpace(WorkItem& item, StringC& design,
                                                          TP_ResourceHitsC& hits)
{
    JFStatementListReferenceList scopes(part_.Doc);
    buildScopes(scopes, *part_.Doc);

    TPWhiteSpaceContributionC choice;
    TransPromoSourceI* source = GetTransPromoSource();
    if (source != nullptr) {
        StringC error;
        if (!RequireDesignRegistry(u"white space of a design").FindAndLoadFile(design, error))
            // The part is still broken into pages, only without white space and TransPromo content.
            SysLog.Error(StringC(u"%1%"), error, StringC(), StringC(), StringC());
        else
            source->chooseWhiteSpace(design, part_.Name, part_.TPResourceFileName, scopes,
                                     SysLog.statistic.startTime, hits, choice);
    }

    PagesSpaceUsageC usage;
    if (choice.blocks.count() == 0) {
        breaker_(item, design, /*countOnly=*/false, usage);
        if (choice.hasForm)
            buildTransPromoContent(hits, scopes);
        return;
    }

    PageSheetNoC const counted = breaker_(item, design, /*countOnly=*/true, usage);
    tryBlocks(item, design, usage, choice, counted);
    breaker_(item, design, /*countOnly=*/false, usage);
    buildTransPromoContent(hits, scopes);
    insertBlocks(usage, hits, scopes);
}

void WhiteSpacePageBreaking::tryBlocks(WorkItem& item, StringC& design, PagesSpaceUsageC& usage,
                                       TPWhiteSpaceContributionC& choice, PageSheetNoC const& counted)
{
    PageSheetNoC limit = counted;
    PageSheetNoC result = counted;
    std::vector<TPWhiteSpaceBlockC*> first;
    std::vector<TPWhiteSpaceBlockC*> last;
    std::vector<TPWhiteSpaceBlockC*> any;
    for (int i = 0; i < choice.blocks.count(); ++i) {
        TPWhiteSpaceBlockC& block = choice.blocks[i];
        if (block.pageLocation == TPWhiteSpaceBlockC::First)
            first.push_back(&block);
        else if (block.pageLocation == TPWhiteSpaceBlockC::Last)
            last.push_back(&block);
        else if (block.pageLocation == TPWhiteSpaceBlockC::Any)
            any.push_back(&block);
    }

    for (TPWhiteSpaceBlockC* block : first)
        tryAnTransPromoSubform(item, design, usage, block->row, 0, block->isBottom() ? -1 : 0, limit, result,
                               choice.overflow, block->isBottom(), choice.maxSpace);

    // Page by page, area by area: a page's areas are filled before the next page is tried. Counting
    // runs may add page entries, which are then tried as well.
    for (int page = 0; page < usage.Size() && !any.empty(); ++page)
        for (int area = 0; area < usage[page].count() && !any.empty(); ++area)
            for (auto block = any.begin(); block != any.end();) {
                bool const accepted =
                    tryAnTransPromoSubform(item, design, usage, (*block)->row, page, area, limit, result,
                                           choice.overflow, (*block)->isBottom(), choice.maxSpace);
                block = accepted ? any.erase(block) : block + 1;
            }

    StringC const wholeArea(kWholeArea);
    for (TPWhiteSpaceBlockC* block : last) {
        PageSheetNoC noGrowth = result;
        tryAnTransPromoSubform(item, design, usage, block->row, -1, block->isBottom() ? -1 : 0, noGrowth,
                               result, TPOverflowNotAllowed, block->isBottom(), wholeArea);
    }
}

bool WhiteSpacePageBreaking::tryAnTransPromoSubform(WorkItem& item, StringC& design, PagesSpaceUsageC& usage,
                                                    SubFormC& block, int page, int area, PageSheetNoC& limit,
                                                    PageSheetNoC& result, TPOverflowE overflow, bool bottom,
                                                    StringC const& maxSpace)
{
    if (block.name.is_null() || block.height < kLeastBlockHeight)
        return false;
    if (page < 0)
        page = usage.Size() - 1;
    if (page < 0 || page >= usage.Size())
        return false;
    PagesSpaceUsageC::PageUsage& areas = usage[page];
    if (area < 0)
        area = areas.count() - 1;
    if (area < 0 || area >= areas.count())
        return false;
    CASpaceUsageC& entry = areas[area];

    float const needed = static_cast<float>(entry.getClipping() + static_cast<float>(block.height));
    if (needed > WhiteSpaceLimitInPoints(maxSpace, entry.AreaHeight))
        return false;

    SubFormListC& list = bottom ? entry.BottomSubForms : entry.TopSubForms;
    SubFormC& copy = list.Add(block);
    if (bottom)
        copy.topGap = 1;
    PageSheetNoC const counted = breaker_(item, design, /*countOnly=*/true, usage);
    if (withinOverflow(overflow, counted, limit)) {
        result = counted;
        return true;
    }
    // The counting run may have added entries but never removes any: the copy is still the last.
    SubFormListC& again = bottom ? usage[page][area].BottomSubForms : usage[page][area].TopSubForms;
    again.RemoveEntry(again.Size() - 1);
    return false;
}

void WhiteSpacePageBreaking::insertBlocks(PagesSpaceUsageC& usage, TP_ResourceHitsC& hits,
                                          JFStatementListReferenceList& scopes)
{
    int const pages = std::min(usage.Size(), part_.Pages.count());
    for (int p = 0; p < pages; ++p) {
        DocPage& page = part_.Pages[p];
        int32_t const hitType = p == 0 ? TP_ResourceHitC::WhiteSpaceFirstPage : TP_ResourceHitC::WhiteSpace;
        int const areas = std::min(page.ContentAreas.count(), usage[p].count());
        for (int j = 0; j < areas; ++j) {
            DocContentArea& area = page.ContentAreas[j];
            CASpaceUsageC& entry = usage[p][j];
            // The row that the page breaking gave the area's free space keeps it: the rule below
            // passes over it, so that a later gap row (a bottom block) gets what is left.
            int gapTaken = firstGapRow(area.Rows, -1);

            area.Height += entry.TopSubForms.getHight();
            for (int k = 0; k < entry.TopSubForms.Size(); ++k) {
                SubFormC& copy = area.Rows.AddAt(k, entry.TopSubForms[k]);
                area.Height = static_cast<float>(area.Height - copy.height);
                buildTransPromoContentSubform(copy, page.MDFFileName, 0, hits, scopes);
                copy.topGap = 0;
                hits.AddNew() = TP_ResourceHitC(copy.resourceIndex, hitType);
            }
            if (gapTaken >= 0)
                gapTaken += entry.TopSubForms.Size();
            entry.TopSubForms.Flush();

            area.Height += entry.BottomSubForms.getHight();
            for (int k = 0; k < entry.BottomSubForms.Size(); ++k) {
                area.Height = static_cast<float>(area.Height - entry.BottomSubForms[k].height);
                entry.BottomSubForms[k].AddAllSubForms(area.Rows);
                SubFormC& copy = area.Rows.Last();
                buildTransPromoContentSubform(copy, page.MDFFileName, 0, hits, scopes);
                copy.topGap = 1;
                hits.AddNew() = TP_ResourceHitC(copy.resourceIndex, hitType);
            }
            entry.BottomSubForms.Flush();

            int const gapRow = firstGapRow(area.Rows, gapTaken);
            if (gapRow >= 0) {
                area.Rows[gapRow].topGapSpace = area.Height;
                area.Height = 0;
            }
        }
    }
    // Areas of pages without a usage entry got no block; the rule has nothing new to give there.
}

void WhiteSpacePageBreaking::buildTransPromoContentSubform(SubFormC& row, StringC const& design, int page,
                                                           TP_ResourceHitsC& hits,
                                                           JFStatementListReferenceList& scopes)
{
    if (row.tpResourceName.is_used())
        return;
    if (row.GetXDesignPageSubform() == nullptr) {
        XDesign_PageSubform* subform = nullptr;
        StringC error;
        try {
            subform =
                RequireDesignRegistry(u"TransPromo content of a row").getSubform(design, row.name, error);
        } catch (EventLogExceptionC const& e) {
            // The row only contributes no TransPromo results; the document goes on.
            SysLog.Error(StringC(u"%1%"), e.getErrmsg(), StringC(), StringC(), StringC());
            return;
        }
        if (subform == nullptr)
            SysLog.Exit2(kUnresolvedReferenceExitCode, StringC(u"internal subform reference error"),
                         StringC(u"interner SubForm Referenzfehler"), StringC(), StringC(), StringC(),
                         StringC());
        row.SetXDesignPageSubform(subform);
    }
    XDesign_PageSubform* subform = row.GetXDesignPageSubform();
    if (subform->existsTranspromoDefinitions())
        addResultsOf(*subform, row.transPromoResults, hits, scopes);
    addHitsOf(row.transPromoResults,
              page != 0 ? TP_ResourceHitC::Position : TP_ResourceHitC::PositionFirstPage, hits);
}

void WhiteSpacePageBreaking::buildTransPromoContent(TP_ResourceHitsC& hits,
                                                    JFStatementListReferenceList& scopes)
{
    for (int k = 0; k < part_.Pages.count(); ++k) {
        DocPage& page = part_.Pages[k];
        int32_t const pageHit = k == 0 ? TP_ResourceHitC::FirstPage : TP_ResourceHitC::Page;
        if (page.DesignPage != nullptr) {
            if (page.DesignPage->existsTranspromoDefinitions())
                addResultsOf(*page.DesignPage, page.TPResults, hits, scopes);
            addHitsOf(page.TPResults, pageHit, hits);
        }
        for (int a = 0; a < page.ContentAreas.count(); ++a) {
            SubFormListC& rows = page.ContentAreas[a].Rows;
            for (int r = 0; r < rows.Size(); ++r)
                buildTransPromoContentSubform(rows[r], page.MDFFileName, k, hits, scopes);
        }
        addDesignListHits(page.Design, /*removeFrontPageElements=*/page.FrontPage == 0, page.MDFFileName,
                          page.TPResults, pageHit, hits, scopes);
        if (page.BackPage.is_used()) {
            DocumentDesignsI* designs = GetDocumentDesigns();
            XDesign_PageSubform* back =
                designs != nullptr ? designs->getPage(page.MDFFileName, page.BackPage) : nullptr;
            if (back != nullptr) {
                if (back->existsTranspromoDefinitions())
                    addResultsOf(*back, page.TPResults, hits, scopes);
                addHitsOf(page.TPResults, TP_ResourceHitC::Page, hits);
            }
        }
        addDesignListHits(page.BackPageDesign, /*removeFrontPageElements=*/true, page.MDFFileName,
                          page.TPResults, TP_ResourceHitC::Page, hits, scopes);
    }
}

void WhiteSpacePageBreaking::addDesignListHits(StringC& designList, bool removeFrontPageElements,
                                               StringC const& pageDesign, ListT<TP_ResourceResultC>& results,
                                               int32_t hitType, TP_ResourceHitsC& hits,
                                               JFStatementListReferenceList& scopes)
{
    if (designList.is_null())
        return;
    DesignElementList elements;
    elements.set(designList);
    bool const removed =
        removeFrontPageElements ? elements.killFrontPageDesigns() : elements.killBackPagePageDesigns();
    if (removed)
        designList = elements.toString();
    DesignRegistryI* registry = GetDesignRegistry();
    if (registry == nullptr)
        return;
    for (int i = 0; i < elements.count(); ++i) {
        DesignElement const& element = elements[i];
        StringC const& file = element.designFile.is_used() ? element.designFile : pageDesign;
        StringC error;
        XDesign_PageSubform* subform = registry->getSubform(file, element.subformName, error);
        // Only the first occurrence of a design sub-form carries TransPromo areas of its own.
        if (subform == nullptr || subform->no != 0 || !subform->existsTranspromoDefinitions())
            continue;
        addResultsOf(*subform, results, hits, scopes);
        addHitsOf(results, hitType, hits);
    }
}

void WhiteSpacePageBreaking::addResultsOf(XDesign_PageSubform& subform, ListT<TP_ResourceResultC>& results,
                                          TP_ResourceHitsC& hits, JFStatementListReferenceList& scopes)
{
    TransPromoSourceI* source = GetTransPromoSource();
    if (source != nullptr)
        source->addToTranspromoResults(subform, results, part_.TPResourceFileName, scopes,
                                       SysLog.statistic.startTime, hits);
}
