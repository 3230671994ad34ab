#pragma once
// Page breaking with white space and TransPromo content: the work-item pipeline's page-breaking
// entry. It takes the white-space blocks the design's TransPromo contribution chose, tries each one
// in the free space of a content area by counting the pages a break would give with the block in
// place, keeps those that leave the document within the contribution's overflow rule, breaks the
// pages for real, inserts the kept blocks into the composed pages and records every TransPromo
// resource that reached a page as a hit.
//
// The page breaking itself is handed in (the part's CalcPageBreaks in the program), so that its
// counting and real runs can be followed; a run with the same usage record always sees the blocks
// tried so far.
#include <functional>

#include "document/DocPageListType.h"
#include "document/TransPromoSource.h"

class DocumentPart;
class JFStatementListReferenceList;
class PagesSpaceUsageC;
class StringC;
class SubFormC;
class TP_ResourceHitsC;
class WorkItem;

class WhiteSpacePageBreaking
{
  public:
    using PageBreaker =
        std::function<PageSheetNoC(WorkItem& item, StringC& design, bool countOnly, PagesSpaceUsageC& usage)>;

    WhiteSpacePageBreaking(DocumentPart& part, PageBreaker breaker);

    // Breaks the part's rows into pages with the white-space blocks of its design; the TransPromo
    // hits go to `hits`.
    void CalcPageBreaksWithWhiteSpace(WorkItem& item, StringC& design, TP_ResourceHitsC& hits);
    // Tries one block in area `area` of page `page` (-1: the last) of the usage record; true when it
    // fits within maxSpace and the counted pages stay within the overflow rule against `limit`, and
    // then `result` is the new count and the block stays in the record.
    bool tryAnTransPromoSubform(WorkItem& item, StringC& design, PagesSpaceUsageC& usage, SubFormC& block,
                                int page, int area, PageSheetNoC& limit, PageSheetNoC& result,
                                TPOverflowE overflow, bool bottom, StringC const& maxSpace);
    // The TransPromo results of a placed row as hits (3, or 4 on the first page); resolves the row's
    // design sub-form in `design` first when it has none.
    void buildTransPromoContentSubform(SubFormC& row, StringC const& design, int page, TP_ResourceHitsC& hits,
                                       JFStatementListReferenceList& scopes);
    // The TransPromo results of every page's designs and placed rows as hits.
    void buildTransPromoContent(TP_ResourceHitsC& hits, JFStatementListReferenceList& scopes);

  private:
    void tryBlocks(WorkItem& item, StringC& design, PagesSpaceUsageC& usage,
                   TPWhiteSpaceContributionC& choice, PageSheetNoC const& counted);
    void insertBlocks(PagesSpaceUsageC& usage, TP_ResourceHitsC& hits, JFStatementListReferenceList& scopes);
    void addDesignListHits(StringC& designList, bool removeFrontPageElements, StringC const& pageDesign,
                           ListT<TP_ResourceResultC>& results, int32_t hitType, TP_ResourceHitsC& hits,
                           JFStatementListReferenceList& scopes);
    void addResultsOf(XDesign_PageSubform& subform, ListT<TP_ResourceResultC>& results,
                      TP_ResourceHitsC& hits, JFStatementListReferenceList& scopes);

    DocumentPart& part_;
    PageBreaker breaker_;
};
