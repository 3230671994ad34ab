#pragma once
// DocPage: one composed page of a document's output product: which template page (or which page of
// the input file) it prints, its designs, paper, trays, finishing, duplex and back-page settings, the
// sheet material, its content areas with the rows placed in them, its own page variables, its
// TransPromo content and its numbering. The layout makes pages from the work item's page definitions
// or from the preprinted input pages; the document completion turns each into an output page.
//
// A page owns its rows, content areas and sub-pages and copies them deeply; the document part and
// the template page are only referred to.
#include <cstdint>

#include "core/ListT.h"
#include "core/StringC.h"
#include "document/SubFormC.h"
#include "inserter/MaterialC.h"
#include "outdoc/InfoVarList.h"
#include "transpromo/TP_LAContentC.h"
#include "transpromo/TP_ResourceResultC.h"

class BVContentArea;
class BVDocPage;
class DocPreprintedPage;
class DocumentPageC;
class DocumentPart;
class LabelListC;
class XDesign_ContentArea;
class XDesign_PageSubform;

// One content area of a composed page: a named region of the template page that takes rows.
class DocContentArea
{
  public:
    DocContentArea() = default;
    explicit DocContentArea(XDesign_ContentArea* area);

    // Adds the non-empty labels of the rows (each label once).
    void setLabel(LabelListC& labels) const;
    // The output area: the name, and one output subform per row (the rows' fields move there).
    void BuildBVContentArea(BVContentArea& out);

    StringC Name;
    SubFormListC Rows;
    float Height = 0; // points
    XDesign_ContentArea* ContentArea = nullptr; // the template's area; not owned
    double LayoutHeight = 0; // points; starts equal to Height and is the layout's to change
    double Width = 0;        // points
};

class DocPage
{
  public:
    // A page with the defaults (header and trailer documents, copies, insertions).
    DocPage() = default;
    // A page of a document part from a page definition; content areas from the template page.
    // Ends the run with -3302 when the definition has no template page and with -22000 when the
    // material does not fit the template page.
    DocPage(DocumentPart& part, DocumentPageC const* definition, StringC const& design, int firstPage);
    // The same with an explicit page name and without content areas (a part laid out over
    // preprinted pages).
    DocPage(DocumentPart& part, DocumentPageC const* definition, StringC const& design, StringC const& pageName,
            int firstPage);
    // A page that prints a page of the input.
    DocPage(DocumentPart& part, DocumentPageC const* definition, DocPreprintedPage const& preprinted,
            bool firstPage, bool suppressBackPage);

    // Adds the distinct labels of the rows of the page and of its sub-pages.
    void setLabel(LabelListC& labels) const;
    // Shrinks the values of the page's own fields and of every row, also of the sub-pages.
    void Minimize();
    // Fills an output page; the rows' fields move into the output subforms.
    void BuildBVDocPage(BVDocPage& out);

    StringC MDFFileName; // the design; for a page of the input, the input file
    StringC PageName{u"1"};
    StringC Design; // ";" before every entry
    StringC ArchiveDesigns;
    StringC ArchiveText; // of the archive document that begins here; not carried to the output page
    StringC PaperType;
    StringC Intray;
    StringC Outtray;
    StringC Finishing;
    StringC BackPage; // the template page printed on the reverse of this page
    StringC BackPageDesign;
    StringC PageDescriptor;
    StringC RabbetType;
    StringC ContinuationTextPage; // "%1" stands for the next page's number
    StringC ContinuationTextBackPage;
    StringC CopyText;
    StringC DuplexFillPage;
    StringC BackroundPDFPage;
    StringC Label;
    MaterialC Material;
    int32_t IsFirstPage = 0;
    int32_t StartWithNewPage = 0; // the page must begin a new sheet
    int32_t Duplex = -1;          // -1 off, 0 not given, 1 long edge, 2 short edge
    int32_t NoOfCopy = 0;
    int32_t SheetNo = 0;
    int32_t FrontPage = 1; // 1 when the page begins a sheet, 0 on a back side
    int32_t PartIndex = 0;
    int32_t CopyIndex = 0;
    int32_t PartEnd = 0;
    int32_t ContinuationMark = 0;
    float Gutter = 0; // points
    float DimW = 0;   // points, a page of the input
    float DimH = 0;
    int32_t RotateTo = 0;
    bool JoinBefore = false;
    bool DoArchive = false;
    bool DoPrint = true;
    InfoVarList ArchiveInfo;
    SubFormC PageSubForm; // its fields are the page variables
    ListT<DocContentArea> ContentAreas;
    ListT<DocPage> SubPages;
    StringC WorkItemName;
    ListT<TP_LAContentC> TPContents;
    bool NoNumbers = false; // empty page and sheet numbers
    ListT<TP_ResourceResultC> TPResults;
    DocumentPart* Part = nullptr;               // not owned
    XDesign_PageSubform* DesignPage = nullptr; // in the design registry; null for a page of the input

  private:
    void takeFromPart(DocumentPart& part);
    void takeFromDefinition(DocumentPageC const& definition, StringC const& design, int firstPage);
    void requireDesignPage(DocumentPart const& part) const;
};

// The space taken in one content area during page breaking: the rows placed at its top and at its
// bottom before the page's rows are broken into it.
class CASpaceUsageC
{
  public:
    // The heights of the rows of both lists, summed in single precision.
    float getClipping() const;

    SubFormListC TopSubForms;
    SubFormListC BottomSubForms;
    float AreaHeight = 0; // points, when the entry was made
};
