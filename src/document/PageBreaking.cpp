// Page breaking of a document part: the row loop that places rows into content areas and breaks
// pages, the look-ahead that lets a row give up the room for its reserve and page-bottom block when
// the rows after it still fit, the break blocks, and the page variables set once the pages are known.
#include "document/PageBreaking.h"

#include <memory>
#include <optional>

#include "config/CommonSettings.h"
#include "config/DesignSubformResolver.h"
#include "config/FLDSUBFORM.h"
#include "config/JobData.h"
#include "config/Position.h"
#include "config/PositionLink.h"
#include "config/WorkItem.h"
#include "core/DecimalFloat.h"
#include "core/EventLogC.h"
#include "document/Document.h"
#include "document/DocumentPageC.h"
#include "document/DocumentPart.h"
#include "document/FieldC.h"
#include "document/GermanAmount.h"
#include "document/SubFormC.h"
#include "outdoc/BVField.h"
#include "statements/DocumentScopes.h"
#include "statements/JFStatementList.h"
#include "statements/JFStatementListReferenceList.h"
#include "xfa/template/XDesign_ContentArea.h"
#include "xfa/template/XDesign_PageSubform.h"

namespace {

constexpr int kInternalErrorExitCode = -25;
constexpr int kHeightUnknownExitCode = -3300;
constexpr int kNoContentAreaExitCode = -501;
// Widths up to this are no widths: rows without a measured width fit every area.
constexpr double kLeastWidth = 0.0001;
// Design sub-forms of names with this prefix are named without it.
constexpr char16_t const* kGlobalPrefix = u"G_";

// The names of the page fields a joined table sub-form receives at a break.
constexpr char16_t const* kPreviousPreviousPage = u"PREVIOUSPREVIOUSPAGE";
constexpr char16_t const* kPreviousPage = u"PREVIOUSPAGE";
constexpr char16_t const* kCurrentPage = u"CURRENTPAGE";
constexpr char16_t const* kNextPage = u"NEXTPAGE";
constexpr char16_t const* kNextNextPage = u"NEXTNEXTPAGE";

StringC number(int value)
{
    return StringC(value, 10);
}

// A row's pageBreak is 1 for a break before it, 2 for one after it and 3 for both; any other value
// asks for neither.
bool breaksBefore(SubFormC const& row)
{
    return row.pageBreak == 1 || row.pageBreak == 3;
}

bool breaksAfter(SubFormC const& row)
{
    return row.pageBreak == 2 || row.pageBreak == 3;
}

// "G_TOTAL" becomes "TOTAL"; a name without the prefix comes back unchanged.
StringC withoutGlobalPrefix(StringC const& name)
{
    StringC const prefix(kGlobalPrefix);
    if (!name.startsWith(prefix))
        return name;
    return StringC(name.view().substr(static_cast<size_t>(prefix.length())));
}

// The document the break blocks' height look-ups are given; they do not consult it, so a part
// without document (never in a run) gets an empty one.
Document& documentOf(DocumentPart& part)
{
    if (part.Doc != nullptr)
        return *part.Doc;
    static Document none;
    return none;
}

// Sets the page fields of a joined table sub-form for the break on page `n`: the fields of an
// earlier break (also of a counting run) give way, so that each copy carries its own page numbers.
void setJoinedPageFields(SubFormC& subform, int n)
{
    // The fields are walked from the end because removing one moves the later ones down; going
    // forwards would skip a neighbour.
    for (char16_t const* name :
         {kPreviousPreviousPage, kPreviousPage, kCurrentPage, kNextPage, kNextNextPage})
        for (int i = subform.fields.count() - 1; i >= 0; --i)
            if (subform.fields[i].Name == StringC(name))
                subform.fields.RemoveEntry(i);
    // Fields for pages before the first are left out. On page 1 the current, next and next-but-one
    // fields are 1, 2 and 3; page 2 adds the previous page 1, and page 3 has all five.
    if (n > 2)
        subform.fields.AddField(StringC(kPreviousPreviousPage), number(n - 2), 0);
    if (n >= 2)
        subform.fields.AddField(StringC(kPreviousPage), number(n - 1), 0);
    subform.fields.AddField(StringC(kCurrentPage), number(n), 0);
    subform.fields.AddField(StringC(kNextPage), number(n + 1), 0);
    subform.fields.AddField(StringC(kNextNextPage), number(n + 2), 0);
}

// One run of page breaking over a part.
class PageBreakRun
{
  public:
    // The run keeps references to its arguments, so they must outlive it.
    PageBreakRun(DocumentPart& part, WorkItem& item, StringC& design, PagesSpaceUsageC& usage)
        : part_(part), item_(item), design_(design), usage_(usage), doc_(documentOf(part)), scopes_(part.Doc)
    {
        // A part without a data-bind entry reads the document's own variables wherever the bound
        // ones are asked for.
        JFStatementList* bound = part.DataBindEntry != nullptr ? part.DataBindEntry : &doc_;
        scopes_.AddAsRefernce(StringC(xGLOBALs), &doc_, true);
        scopes_.AddAsRefernce(StringC(DGLOBALDOTs), &doc_, true);
        scopes_.AddAsRefernce(StringC(WIDATABINDs), bound, false);
        scopes_.AddAsRefernce(StringC(xLOCALs), bound, false);
        scopes_.AddAsRefernce(StringC(DWIDATABINDs), bound, false);
        scopes_.AddAsRefernce(StringC(DRECORDDOTs), bound, false);
        scopes_.AddAsRefernce(StringC(DJOBs), &JobData, false);
        subtotalField_ = item.subtotalField;
    }

    PageSheetNoC run(bool countOnly);
    bool isSpaceEnough(int index, double space, double reserve, double areaHeight, double areaWidth,
                       BVFieldList& fields);

  private:
    SubFormListC& rows() { return part_.SubForms; }
    // The current page is the last one of the part, so run() has to add the first page before
    // anything calls this.
    DocPage& page() { return part_.Pages[part_.Pages.count() - 1]; }
    int pageIndex() const { return part_.Pages.count() - 1; }

    DocPage& addPage(DocumentPageC* definition, int firstPage);
    void requireContentArea(DocPage& page, DocumentPageC const& definition);
    void deductUsage(int pageIndex, DocPage& page);
    double bottomHeight(SubFormC& row);
    double topHeight(SubFormC& row);
    bool widthForcesBreak(SubFormC& row);
    double nextAreaSpace();
    // The current area's room and what row i asks of it: h its height (measured in the area), r its
    // reserve, bottom its page-bottom block and joined bottom sub-forms, need the room it needs.
    struct RowSpace
    {
        double areaHeight = 0;
        double areaWidth = 0;
        double left = 0;
        double h = 0;
        double r = 0;
        double bottom = 0;
        double need = 0;
    };
    RowSpace measure(int index);
    bool needsBreakCheck(int index, RowSpace& m);
    bool breakCheck(int index, RowSpace& m);
    void place(int index, RowSpace& m);
    void placeRows();
    void breakBefore(int index, double& h);
    void placeJoined(ListT<int> const& indexes, int n, DocContentArea& area);
    void placeBreakPosition(PositionLink& link, int index, int currentPage, DocContentArea& area);
    void reserveImportPages();
    void setPageVariables();
    void setTopGapsAndLabels();

    DocumentPart& part_;
    WorkItem& item_;
    StringC& design_;
    PagesSpaceUsageC& usage_;
    Document& doc_;
    JFStatementListReferenceList scopes_;
    BVFieldList fields_;
    StringC subtotalField_;
    DecimalFloat subtotal_ = DecimalFloat::zero();
    // The page-bottom block of the row placed last. It is printed only if a break follows that
    // row.
    PositionLink* lastBottom_ = nullptr;
    // Indexes into the part's PendingSubForms, taken from the row placed last: one list is printed
    // below it when a break follows, the other at the top of the area after the break.
    ListT<int> pendingBottom_;
    ListT<int> pendingTop_;
    // Set when the row placed last asks for a break after it. The break is made when the next row
    // comes, so a final row leaves no empty page behind.
    bool breakAfter_ = false;
    // Decided anew for each row by measure().
    bool forceBreak_ = false;
    bool pageReceived_ = false; // the current page holds a row or a break block
    // Index of the current content area on the current page.
    int area_ = 0;
};

DocPage& PageBreakRun::addPage(DocumentPageC* definition, int firstPage)
{
    return *part_.Pages.AddAsPointer(std::make_unique<DocPage>(part_, definition, design_, firstPage));
}

void PageBreakRun::requireContentArea(DocPage& page, DocumentPageC const& definition)
{
    // Rows are placed by indexing the content areas, so a page without one must end the run before
    // area 0 is touched.
    if (page.ContentAreas.count() > 0)
        return;
    StringC const pageName = definition.PageName.is_used() ? definition.PageName : page.PageName;
    SysLog.Exit2(kNoContentAreaExitCode,
                 StringC(u"design page '%1%' has no content area for the rows of work item '%2%'"),
                 StringC(u"Die Designseite '%1%' hat keine ContentArea fuer die Zeilen des WorkItems '%2%'"),
                 pageName, part_.Name, StringC(), StringC());
}

void PageBreakRun::deductUsage(int index, DocPage& page)
{
    // EnsureAreas has to come first: it records the heights of new areas, and these must be the
    // heights before the clipping is taken off.
    usage_.EnsureAreas(index, page);
    for (int a = 0; a < page.ContentAreas.count(); ++a)
        page.ContentAreas[a].Height -= usage_.Clipping(index, a);
}

double PageBreakRun::bottomHeight(SubFormC& row)
{
    double height = row.pageBottomSubformsHeight;
    // The look-ahead also asks this of rows that measure() has not checked yet, so a missing
    // position simply adds nothing.
    if (row.pageBottomPosition != nullptr)
        height += row.pageBottomPosition->GetHightOfAllSubforms(doc_, item_.name, design_, scopes_);
    return height;
}

double PageBreakRun::topHeight(SubFormC& row)
{
    double height = row.pageTopSubformsHeight;
    if (row.pageTopPosition != nullptr)
        height += row.pageTopPosition->GetHightOfAllSubforms(doc_, item_.name, design_, scopes_);
    return height;
}

// Whether the row is wider than the current area while a later area of the page, or of a page from
// NextPage, is wide enough; a row no area takes is reported and breaks nothing.
bool PageBreakRun::widthForcesBreak(SubFormC& row)
{
    double const w = row.getSubFormWidth();
    DocPage& p = page();
    if (!(w > kLeastWidth) || row.pageBreak == 2 || area_ < 0 || area_ >= p.ContentAreas.count() ||
        !(row.width > p.ContentAreas[area_].Width))
        return false;
    for (int a = area_ + 1; a < p.ContentAreas.count(); ++a)
        if (p.ContentAreas[a].Width >= w)
            return true;
    // The next page does not exist yet, so the widths of its areas come from the design.
    XDesign_PageSubform const* next = part_.NextPage.DesignPage;
    if (next != nullptr)
        for (int a = 0; a < next->contentAreas.count(); ++a)
            if (next->contentAreas[a].place.w >= w)
                return true;
    SysLog.Error2(StringC(u"warning: subform '%1%' width is greater than space"),
                  StringC(u"Warnung: Das Subform '%1%' ist breiter als der zur Verfuegung stehende Platz"),
                  row.name, StringC(), StringC(), StringC());
    return false;
}

// The room of the area a break leads to: the next area of the page, or the first of a next page.
double PageBreakRun::nextAreaSpace()
{
    DocPage& p = page();
    int const pi = pageIndex();
    // A break first leads to the next area of the same page. Its room is the design height less
    // the recorded clipping: 700 points with 50 clipped leave 650.
    if (area_ + 1 < p.ContentAreas.count()) {
        DocContentArea const& next = p.ContentAreas[area_ + 1];
        if (next.ContentArea == nullptr)
            return 0;
        double space = next.ContentArea->place.h;
        if (pi < usage_.Size())
            space -= usage_.Clipping(pi, area_ + 1);
        return space;
    }
    XDesign_PageSubform const* next = part_.NextPage.DesignPage;
    if (next == nullptr || next->contentAreas.count() == 0)
        return 0;
    double space = next->contentAreas[0].place.h;
    // A page the usage record does not hold yet counts as unclipped.
    if (pi + 1 < usage_.Size() && usage_[pi + 1].count() > 0)
        space -= usage_[pi + 1][0].getClipping();
    return space;
}

PageBreakRun::RowSpace PageBreakRun::measure(int index)
{
    SubFormC& row = rows()[index];
    // Every row needs both links, even where no block is wanted; whether there is a block to print
    // is asked later with IsDefined.
    if (row.pageTopPosition == nullptr || row.pageBottomPosition == nullptr)
        SysLog.Exit2(kInternalErrorExitCode, StringC(u"internal CalcPageBreaks error"),
                     StringC(u"Interner Fehler in CalcPageBreaks"), StringC(), StringC(), StringC(),
                     StringC());
    RowSpace m;
    // This also clears a forced break left over from the row before, or from a protect group that
    // has just been split.
    forceBreak_ = widthForcesBreak(row);
    DocContentArea& a = page().ContentAreas[area_];
    // LayoutHeight is the height that rows are measured against, while Height shrinks with each
    // row and block placed and is the room still left.
    m.areaHeight = a.LayoutHeight;
    m.areaWidth = a.Width;
    m.left = a.Height;
    m.h = row.getSubFormsHight(a.LayoutHeight, a.Width, fields_);
    m.r = row.reserve;
    m.bottom = bottomHeight(row);
    // A row of 60 with a reserve of 20 and a bottom block of 40 asks for 120 points, although it
    // fills only 60 itself.
    m.need = m.h + m.r + m.bottom;
    return m;
}

// Whether the row must go through the break check: it does not fit here with its reserve and
// bottom block, and the rows after it do not let it do without them; or a break is asked for.
bool PageBreakRun::needsBreakCheck(int index, RowSpace& m)
{
    SubFormC& row = rows()[index];
    // A break before the row would leave the page empty while it has received nothing yet: the row
    // is then placed as any other.
    if (breakAfter_ || (breaksBefore(row) && pageReceived_))
        return true;
    if (!(m.need > m.left))
        return false;
    // Such a row is followed by a break, which prints its bottom block right below it, so that
    // room cannot be given up.
    if (row.pageBreak == 2)
        return true;
    // With 100 points left and a row of 60, reserve 20 and bottom block 40, the need of 120 does
    // not fit. If the rows after it fit into the remaining 40, or none follow, the row stays here
    // and no room is kept for the block.
    if (isSpaceEnough(index + 1, m.left - m.h, m.r, m.areaHeight, m.areaWidth, fields_) && m.h <= m.left) {
        // place() compares the need with the area again, so it has to be lowered here or the row
        // would break after all.
        m.need = m.h;
        return false;
    }
    return true;
}

// The room the row needs in the area a break leads to. Returns false when the row was a protect
// group that fits there neither and has been replaced by its children.
bool PageBreakRun::breakCheck(int index, RowSpace& m)
{
    SubFormC& row = rows()[index];
    double const next = nextAreaSpace();
    double const top = topHeight(row);
    // From here on the row will break; what is left to find out is whether it fits behind the
    // break.
    forceBreak_ = true;
    // Behind the break the page-top block and the joined top sub-forms stand above the row, so
    // their height is added.
    m.need = m.h + top + m.r + m.bottom;
    // The same concession as before the break, now with the room of the next area. Rows that ask
    // for a break after them keep their full need, since their bottom block will be printed.
    if (row.pageBreak != 2 && row.pageBreak != 3 &&
        isSpaceEnough(index + 1, next - top - m.h, m.r, m.areaHeight, m.areaWidth, fields_))
        m.need = m.h + top;
    if (!(m.need > next))
        return true;
    if (!row.isLeaf()) {
        // The number is fixed beforehand because every move shortens the group's list.
        int const children = row.subForms.Size();
        // Child 0 is taken each time and put behind the ones already moved, which keeps the order.
        // For a group at 4 with three children they go to 5, 6 and 7, and removing the group moves
        // them to 4, 5 and 6.
        for (int c = 0; c < children; ++c)
            rows().MoveTo(row.subForms, 0, index + 1 + c);
        rows().RemoveEntry(index);
        return false;
    }
    // A single row higher than the next area cannot be split; it is reported and still placed
    // after the break.
    SysLog.Error2(
        StringC(u"warning: subform '%1%' height is greater than space left on page"),
        StringC(u"Warnung: Das Subform '%1%' ist groesser als der zur Verfuegung stehende Platz auf der "
                u"Seite"),
        row.name, StringC(), StringC(), StringC());
    return true;
}

void PageBreakRun::place(int index, RowSpace& m)
{
    SubFormC& row = rows()[index];
    // The wish of the row before must be used before the next statement overwrites it with this
    // row's own.
    if (breakAfter_)
        forceBreak_ = true;
    breakAfter_ = breaksAfter(row);
    // The row's share of the subtotal is taken before its page calculations run.
    std::optional<DecimalFloat> rowSum;
    if (subtotalField_.is_used())
        rowSum = row.SubTotal(subtotalField_);
    // breakBefore may measure the row again on a new page, so it gets the height by reference and
    // the deduction below uses the new value.
    if (m.need > page().ContentAreas[area_].Height || forceBreak_)
        breakBefore(index, m.h);
    // The page calculations run after the break, when the page the row stands on is settled.
    row.CalcPageCalcs(doc_, part_.Doc);
    // These are replaced only after the break, because breakBefore still needs the blocks of the
    // row before.
    lastBottom_ = row.pageBottomPosition;
    pendingBottom_ = row.pageBottomTableSubforms;
    pendingTop_ = row.pageTopTableSubforms;
    // Added after the break so that a subtotal in the break blocks covers only the rows already
    // placed. With rows of 10, 20 and 30 and a break before the third, the blocks show 30 and the
    // sum then grows to 60.
    if (rowSum)
        subtotal_ += *rowSum;
    DocContentArea& target = page().ContentAreas[area_];
    target.Height = static_cast<float>(target.Height - m.h);
    row.AddAllSubForms(target.Rows);
    pageReceived_ = true;
}

void PageBreakRun::placeRows()
{
    int i = 0;
    // The size is read on every pass because splitting a protect group changes it.
    while (i < rows().Size()) {
        RowSpace m = measure(i);
        if (needsBreakCheck(i, m) && !breakCheck(i, m))
            continue; // a protect group was split: its first child is now at i
        place(i, m);
        ++i;
    }
}

void PageBreakRun::placeJoined(ListT<int> const& indexes, int n, DocContentArea& area)
{
    for (int k = 0; k < indexes.count(); ++k) {
        int const index = indexes[k];
        // Indexes that point outside the pending sub-forms are skipped.
        if (index < 0 || index >= part_.PendingSubForms.Size())
            continue;
        SubFormC& joined = part_.PendingSubForms[index];
        // The same pending sub-form can be printed at several breaks, so its page fields are set
        // again just before each copy is placed.
        setJoinedPageFields(joined, n);
        joined.CalcPageCalcs(doc_, part_.Doc);
        joined.AddAllSubForms(area.Rows);
        area.Height = static_cast<float>(area.Height - joined.height);
        pageReceived_ = true;
    }
}

void PageBreakRun::placeBreakPosition(PositionLink& link, int index, int currentPage, DocContentArea& area)
{
    Position& position = *link.GetPos(GlPositionList, design_);
    JFStatementList vars;
    if (subtotalField_.is_used())
        vars.AddVarAsFIELD(subtotalField_, ftosgerman(subtotal_));
    vars.AddVarAsFIELD(StringC(kCurrentPage), number(currentPage));
    // The block can also show the fields of the row just above the break, for a group those of its
    // last sub-form. Before the first row there is none to take them from.
    if (index > 0) {
        SubFormC& before = rows()[index - 1].getLastSubForm();
        for (int f = 0; f < before.fields.count(); ++f)
            vars.AddVarAsFIELD(before.fields[f].Name, before.fields[f].Value);
    }
    // BuildCABreakSubforms adds `vars` to the scopes it is given. It works on a copy because
    // `vars` ends with this method, and scopes_ must not go on referring to it.
    JFStatementListReferenceList scopes = scopes_;
    BuildCABreakSubforms(area, position, vars, design_, scopes);
    pageReceived_ = true;
}

// The break before row `index`; `h` becomes the row's height in the area it moves to.
void PageBreakRun::breakBefore(int index, double& h)
{
    int n = part_.Pages.count();
    // The blocks that close the area come before area_ moves on, as they belong below the rows
    // already placed. Before the first row no block is remembered.
    if (lastBottom_ != nullptr && lastBottom_->IsDefined())
        placeBreakPosition(*lastBottom_, index, n + 1, page().ContentAreas[area_]);
    placeJoined(pendingBottom_, n, page().ContentAreas[area_]);

    // A page with two areas takes a break in area 0 without a new page; only a break in its last
    // area adds one.
    ++area_;
    if (area_ >= page().ContentAreas.count()) {
        DocPage& next = addPage(&part_.NextPage, 0);
        requireContentArea(next, part_.NextPage);
        deductUsage(pageIndex(), next);
        // The new page is still empty, so a row that asks for a break before itself does not cause
        // a second one.
        pageReceived_ = false;
        area_ = 0;
        DocContentArea& first = next.ContentAreas[0];
        // The areas of the new page may have another size, which can change the row's height.
        h = rows()[index].getSubFormsHight(first.LayoutHeight, first.Width, fields_);
        // The top blocks must carry the number of the new page.
        n = part_.Pages.count();
    }
    // The joined sub-forms asked for by the row before come first, then the page-top block of the
    // row itself, and place() puts the row below both.
    placeJoined(pendingTop_, n, page().ContentAreas[area_]);
    SubFormC& row = rows()[index];
    if (row.pageTopPosition != nullptr && row.pageTopPosition->IsDefined())
        placeBreakPosition(*row.pageTopPosition, index, n, page().ContentAreas[area_]);
}

void PageBreakRun::reserveImportPages()
{
    ReservePDFImportPages(part_, design_);
}

void PageBreakRun::setPageVariables()
{
    int const c = part_.Pages.count();
    JFStatementList* bound = part_.DataBindEntry;
    // The bound entry's variables become page globals only when the entry is not the document. A
    // separate list with the same size and name counts as the document too.
    bool const ownBinding =
        bound != nullptr && bound != &doc_ && (bound->Size() != doc_.Size() || bound->name != doc_.name);
    // PAGE_NA is the final number of pages, so this has to run after the import pages have been
    // reserved. Of three pages the second gets PAGE_NO 2 and PAGE_NA 3; where pages are not
    // counted both fields exist but are empty.
    for (int k = 0; k < c; ++k) {
        DocPage& p = part_.Pages[k];
        FieldListC& globals = p.PageSubForm.fields;
        if (part_.DoNotCountPages) {
            globals.AddFieldAsGLOBAL(StringC(u"PAGE_NO"), StringC());
            globals.AddFieldAsGLOBAL(StringC(u"PAGE_NA"), StringC());
        } else {
            globals.AddFieldAsGLOBAL(StringC(u"PAGE_NO"), number(k + 1));
            globals.AddFieldAsGLOBAL(StringC(u"PAGE_NA"), number(c));
        }
        globals.AddFieldAsGLOBAL(StringC(u"PAGEDESCRIPTOR"), p.PageDescriptor);
        if (ownBinding)
            for (int s = 0; s < bound->Size(); ++s)
                globals.AddFieldAsGLOBAL((*bound)[s].name, (*bound)[s].value);
    }
}

// The free space of an area goes to its first row that asks for it; each page's labels are collected.
void PageBreakRun::setTopGapsAndLabels()
{
    int const c = part_.Pages.count();
    for (int k = 0; k < c; ++k) {
        DocPage& p = part_.Pages[k];
        for (int a = 0; a < p.ContentAreas.count(); ++a) {
            DocContentArea& area = p.ContentAreas[a];
            for (int r = 0; r < area.Rows.Size(); ++r)
                if (area.Rows[r].topGap == 1) {
                    // With 120 points left in the area, the row gets a gap of 120 and the area
                    // ends with 0. Later rows of the same area that also ask for a gap get none.
                    area.Rows[r].topGapSpace = area.Height;
                    area.Height = 0;
                    break;
                }
        }
    }
    for (int k = 0; k < c; ++k) {
        LabelListC labels;
        part_.Pages[k].setLabel(labels);
        part_.Pages[k].Label = labels.getAsCommaSeparatedList();
    }
}

// The order of the steps matters: the rows are placed first, the import pages then complete the
// page count, and only after that are the page variables set and the free space given away. The
// same object is not meant for a second run, as its subtotal and break state are never reset.
PageSheetNoC PageBreakRun::run(bool countOnly)
{
    DocumentPart::BuildBVFieldList(doc_, fields_);
    DocPage& first = addPage(&part_.FirstPage, 1);
    // A part without rows may use a design page that has no content area.
    if (rows().Size() > 0)
        requireContentArea(first, part_.FirstPage);
    deductUsage(0, first);
    // All rows are prepared before the first is placed, since the look-ahead reads rows further
    // down the list.
    for (int i = 0; i < rows().Size(); ++i)
        rows()[i].calculateProtectGroupSettings();
    placeRows();
    reserveImportPages();
    setPageVariables();
    setTopGapsAndLabels();

    // Counted before the pages can be flushed. A counting run then drops its pages and leaves the
    // row lists unflushed, while a real run keeps the pages and empties the row lists.
    PageSheetNoC const result = part_.Pages.getPageSheetNo();
    if (countOnly) {
        part_.Pages.Flush();
    } else {
        part_.SubForms.Flush();
        part_.PendingSubForms.Flush();
    }
    part_.Pages.CorrectNameAndPointerForBackpages();
    return result;
}

// Tells whether a row can stay without room for its reserve and bottom block because the rows
// after it fit too. It goes through the following rows until one fits with all it needs, the rows
// end, or one rules it out. With 40 points left and a next row of 30 with reserve 5 and block 10,
// the 45 do not fit but the 30 do, so the search goes on with 10.
bool PageBreakRun::isSpaceEnough(int index, double space, double reserve, double areaHeight, double areaWidth,
                                 BVFieldList& fields)
{
    int const efficiency = GlCommonSettings.pageBreakSpaceEfficiency;
    for (;;) {
        if (space < 0)
            return false;
        // No row follows, so no break will print a bottom block here.
        if (index >= rows().Size())
            return true;
        // Efficiency 0 does without the look-ahead: only the last row may give up its reserve and
        // block. With 1 the reserve of each row passed is also taken off the room; other values
        // ignore it.
        if (efficiency == 0)
            return false;
        if (efficiency == 1)
            space -= reserve;
        SubFormC& row = rows()[index];
        // A break before this row would print the bottom block of the row above it in this area,
        // so its room is needed.
        if (breaksBefore(row))
            return false;
        double const h = row.getSubFormsHight(areaHeight, areaWidth, fields);
        double const r = row.reserve;
        double const B = bottomHeight(row);
        // This row fits with its own reserve and block, so a break can wait until after it. An
        // exact fit does not count and is left to the checks below.
        if (space > B + h + r)
            return true;
        if (h > space)
            return false;
        if (row.pageBreak == 2)
            return false;
        ++index;
        space -= h;
        reserve = r;
    }
}

} // namespace

// --- the space-usage record ------------------------------------------------------------------------

PagesSpaceUsageC::PageUsage& PagesSpaceUsageC::EnsurePage(int page)
{
    // Gaps are filled with empty entries: asking for page 3 of an empty record creates pages 0 to
    // 3.
    while (pages_.count() <= page)
        pages_.AddNew();
    return pages_[page];
}

PagesSpaceUsageC::PageUsage& PagesSpaceUsageC::EnsureAreas(int page, DocPage const& docPage)
{
    PageUsage& entry = EnsurePage(page);
    // Only areas not yet recorded are added; those known from an earlier run keep their height and
    // clipping.
    while (entry.count() < docPage.ContentAreas.count()) {
        float const height = docPage.ContentAreas[entry.count()].Height;
        entry.AddNew().AreaHeight = height;
    }
    return entry;
}

float PagesSpaceUsageC::Clipping(int page, int area) const
{
    // Pages and areas without a record have no clipping, so callers need not check the range
    // first.
    if (page < 0 || page >= pages_.count() || area < 0 || area >= pages_[page].count())
        return 0;
    return pages_[page][area].getClipping();
}

// --- break blocks ----------------------------------------------------------------------------------

double BuildCABreakSubforms(DocContentArea& area, Position& position, JFStatementList& vars, StringC& design,
                            JFStatementListReferenceList& scopes)
{
    scopes.AddAsRefernce(StringC(xLOCALs), &vars, false);
    scopes.AddAsRefernce(StringC(DRECORDDOTs), &vars, false);
    scopes.AddAsRefernce(StringC(DJOBs), &JobData, false);
    double total = 0;
    // The steps run in their order, so a calculation affects only the sub-forms after it.
    for (int s = 0; s < position.steps.count(); ++s) {
        PositionStep& step = position.steps[s];
        if (step.kind == PositionStep::kCalc) {
            step.assignments.Process(scopes);
            continue;
        }
        if (step.kind != PositionStep::kSubform)
            continue;
        SubFormC& row = area.Rows.AddNew();
        if (step.subforms.count() == 0)
            continue;
        FLDSUBFORM& def = step.subforms[0];
        // The calculation comes before the number, height, label and gap are read, as these may
        // depend on its result.
        def.calc.Process(scopes);
        StringC const subformNo = def.GetSubformNo(scopes);
        float height = 0;
        if (def.heightGiven) {
            height = def.height.Get(scopes).convert2pt(StringC::MeasureCentimetre);
        } else {
            DesignSubformRef reference;
            StringC error;
            if (!reference.set(design, withoutGlobalPrefix(subformNo), /*tolerant=*/true, error))
                SysLog.Exit2(kHeightUnknownExitCode,
                             StringC(u"error determining height of subform '%1%' %2%"),
                             StringC(u"Fehler bei der Bestimmung der Hoehenangabe des SubForms '%1%' %2%"),
                             subformNo, error, StringC(), StringC());
            height = static_cast<float>(reference.height());
        }
        row.name = subformNo;
        row.height = height;
        row.topGap = def.topGap.GetInt(scopes);
        row.label = def.label.Get(scopes);
        for (int f = 0; f < def.fields.count(); ++f) {
            StringC const& name = def.fields[f].name;
            bool found = false;
            // The variables of the break win, and the first of that name is taken; the document is
            // searched only when they have none.
            for (int v = 0; v < vars.Size() && !found; ++v)
                if (vars[v].name == name) {
                    row.fields.AddField(vars[v].name, vars[v].value, 0);
                    found = true;
                }
            if (found || scopes.GetDocumentData() == nullptr)
                continue;
            JFStatementList& document = *scopes.GetDocumentData();
            StringC const globalPrefix = StringC(xGLOBALs).append(u'.');
            // A document variable is found by a field name made of the global scope's name, a dot
            // and the variable's name. The field is added under the bare name, and the statement
            // is set inactive.
            for (int d = 0; d < document.Size(); ++d) {
                JFStatement& statement = document[d];
                if (StringC(globalPrefix).append(statement.name) == name) {
                    statement.active = 0;
                    row.fields.AddField(statement.name, statement.value, 0);
                }
            }
        }
        total += height;
    }
    // The area loses the height of all blocks at once, so the rows placed afterwards see only the
    // room that remains.
    area.Height = static_cast<float>(area.Height - total);
    return total;
}

// A text with '%' is a share of the area's height, with a comma or a point as decimal sign:
// "12,5%" of 800 gives 100 points. Any other text is converted with inches as the measure.
double WhiteSpaceLimitInPoints(StringC const& maxSpace, double areaHeight)
{
    if (!maxSpace.contains(u'%'))
        return maxSpace.convert2pt(StringC::MeasureInch);
    std::u16string text;
    for (char16_t c : maxSpace.view())
        if (c != u'%')
            text.push_back(c == u',' ? u'.' : c);
    return StringC(text).to_double() / 100.0 * areaHeight;
}

// --- the part's entries ----------------------------------------------------------------------------

PageSheetNoC DocumentPart::CalcPageBreaks(WorkItem& item, StringC& design, bool countOnly,
                                          PagesSpaceUsageC& usage)
{
    // Each call starts with fresh break state; only `usage` carries what was recorded from one run
    // to the next.
    PageBreakRun run(*this, item, design, usage);
    return run.run(countOnly);
}

bool DocumentPart::IsSpaceEnoughForNextSubForm(int index, double space, double reserve, WorkItem& item,
                                               StringC& design, double areaHeight, double areaWidth,
                                               BVFieldList& fields)
{
    // The run is never started here. It only lends its look-ahead, which works on the part's rows
    // and reads no usage record, so an empty one will do.
    PagesSpaceUsageC usage;
    PageBreakRun run(*this, item, design, usage);
    return run.isSpaceEnough(index, space, reserve, areaHeight, areaWidth, fields);
}

// Makes sure the part has pages for its import pages and notes the index of the first page that
// takes one. For a part of 2 pages and 3 import pages, type 0 fills up to 3 pages from index 0,
// type 1 up to 4 from index 1, and type 2 appends 3 from index 2. Types 3 and 4 add no page and
// only set the start; any other type changes nothing.
void ReservePDFImportPages(DocumentPart& part, StringC const& design)
{
    auto addNextPage = [&part, &design] {
        part.Pages.AddAsPointer(std::make_unique<DocPage>(part, &part.NextPage, design, 0));
    };
    int const k = part.PDFImportPages.count();
    switch (part.PDFImportType) {
    case 0:
        part.PDFImportStart = 0;
        while (part.Pages.count() < k)
            addNextPage();
        break;
    case 1:
        part.PDFImportStart = 1;
        while (part.Pages.count() <= k)
            addNextPage();
        break;
    case 2:
        part.PDFImportStart = part.Pages.count();
        for (int added = 0; added < k; ++added)
            addNextPage();
        break;
    case 3:
        part.PDFImportStart = 0;
        break;
    case 4:
        part.PDFImportStart = 1;
        break;
    default:
        break;
    }
}
