#pragma once
// Page breaking of a document part: its sub-form rows distributed over pages and content areas made
// from the work item's first-page and next-page definitions, protect groups kept together where they
// fit, forced breaks honoured, the page-top and page-bottom blocks and the joined table sub-forms
// placed at every break and filled with the break variables, the pages numbered.
//
// The entry is DocumentPart::CalcPageBreaks (declared in DocumentPart.h, built in
// PageBreaking.cpp). A counting run (countOnly) builds and counts the pages and deletes them again;
// the rows stay for the run that follows. The space-usage record carries content placed into the
// content areas before the rows (white-space blocks): its heights are deducted from the areas, and
// the run adds the entries of the pages it creates.
#include "core/ListT.h"
#include "core/StringC.h"
#include "document/DocPage.h"
#include "document/DocPageListType.h"

class DocumentPart;
class JFStatementList;
class JFStatementListReferenceList;
class Position;

// The space taken per page (one entry per page, in page order), each entry one CASpaceUsageC per
// content area of that page.
class PagesSpaceUsageC
{
  public:
    using PageUsage = ListT<CASpaceUsageC>;

    int Size() const { return pages_.count(); }
    PageUsage& operator[](int page) { return pages_[page]; }
    PageUsage const& operator[](int page) const { return pages_[page]; }
    // Appends empty page entries until `page` (0-based) has one; returns it.
    PageUsage& EnsurePage(int page);
    // Appends one entry per content area of `docPage` that has none yet (empty lists, the area's
    // space left as its height); returns the page's entry.
    PageUsage& EnsureAreas(int page, DocPage const& docPage);
    // The clipping of one area's entry; 0 when the record has no such entry.
    float Clipping(int page, int area) const;
    void Flush() { pages_.Flush(); }

  private:
    ListT<PageUsage> pages_;
};

// Appends the sub-forms of a break position to the content area, fills their fields from `vars`
// (or, for fields `vars` lacks, from the document's globals of that name), deducts their heights
// from the area's space and returns the total height. Adds "LOCAL", "$record" (bound to `vars`) and
// "$job" to `scopes`. Ends the run with -3300 when a step's design sub-form cannot be found.
double BuildCABreakSubforms(DocContentArea& area, Position& position, JFStatementList& vars, StringC& design,
                            JFStatementListReferenceList& scopes);

// A white-space limit: "25%" (decimal comma allowed) is that share of `areaHeight`; any other text is
// a length converted to points (a bare number read as the length conversion reads it).
double WhiteSpaceLimitInPoints(StringC const& maxSpace, double areaHeight);

// The pages a part's imported PDF pages need, by its PDFImportType: 0 as many pages as imported
// pages, 1 one more (the imports begin on the second page), 2 appended after the part's own; 3 and
// 4 add none. Added pages are next pages made from NextPage and `design`. Sets PDFImportStart, the
// first page that receives an imported page.
void ReservePDFImportPages(DocumentPart& part, StringC const& design);
