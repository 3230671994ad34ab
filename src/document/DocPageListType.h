#pragma once
// DocPageListType: the composed pages of one output product, in output order (every output selection
// is one, and the layout keeps one per document part). The list decides which page is the front and
// which the back of a sheet, numbers pages and sheets, gives each page its numbering variables and
// continuation text, prepares the archive copy and collects the paper types used.
//
// Front and back follow one rule over the pages in order (see SideRule in the .cpp). Page breaking
// asks for the sheet and page count after every page it adds, so the list remembers how far it has
// counted and goes on from there; the count starts afresh when pages are removed or inserted through
// the list. A page's BackPage, Duplex and StartWithNewPage must be settled before it is first
// counted; a caller that changes them on a counted page calls RecountPageSheetNo().
#include <cstdint>
#include <vector>

#include "core/ListT.h"
#include "document/DocPage.h"
#include "outdoc/PaperTypeList.h"

// Page sides (a page with a back page counts two) and sheets.
struct PageSheetNoC
{
    int32_t PageNo = 0;
    int32_t SheetNo = 0;
};

class DocPageListType : public ListT<DocPage>
{
  public:
    DocPageListType() = default;
    DocPageListType(DocPageListType const& other);
    DocPageListType& operator=(DocPageListType const& other);

    // Sides, page and sheet numbers and continuation texts of the pages from FirstUnnumbered on.
    void DuplexCalculation();
    // Every page its own sheet: SHEET_NO and SHEET_NA, archive designs in front of the designs.
    void ArchiveSheetNoCalculation();
    // Archive designs in front of the designs, no numbering.
    void ArchiveDesignCalculation();
    // The paper types of the sheets, merged into PaperTypes.
    void PaperTypeCalculation();
    // The sheets and sides of the whole list as it is; nothing is changed.
    PageSheetNoC getPageSheetNo() const;
    // Sides of the whole list, and the front or back part of "front#back" page names.
    void CorrectNameAndPointerForBackpages();
    void Minimize();
    // Forgets how far getPageSheetNo has counted.
    void RecountPageSheetNo() const { counted_ = Counted(); }

    // Editing through the list makes getPageSheetNo count afresh.
    void Flush();
    void RemoveEntry(int index);
    std::unique_ptr<DocPage> MoveAsPointer(int index);
    DocPage& AddNewAt(int index);
    DocPage* AddAtAsPointer(std::unique_ptr<DocPage> page, int index);

    int32_t PageNo = 0;      // pages counted by the last duplex calculation, back pages included
    int32_t SheetNo = 0;     // sheets; the duplex calculation adds to it
    int32_t PageNoFill = 0;  // page sides of the last duplex calculation, unnumbered pages included
    int32_t SheetNoFill = 0; // pages beginning a sheet in the last duplex calculation
    int32_t FirstUnnumbered = 0;
    PaperTypeList PaperTypes;

  private:
    std::vector<int> firstPagesOfLaterParts(int first, int total) const;

    // How far getPageSheetNo has counted: the pages before `pages`, the state of the side rule after
    // them, and the last of them, by which a list changed behind its back is noticed.
    struct Counted
    {
        int pages = 0;
        DocPage const* last = nullptr;
        int32_t runningDuplex = -1;
        int32_t previousFront = 1;
        bool newSheet = false;
        PageSheetNoC totals;
    };
    mutable Counted counted_;
};
