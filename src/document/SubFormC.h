#pragma once
// Subform rows and their lists. A row (SubFormC) is one row of a document part's layout: an instance
// of a SUBFORM definition filled with the fields of one document position or of the document itself,
// with what page breaking needs to know about it (measured height and width, page-break, reserve,
// protect and top-gap settings, table settings), the design subform that draws it, its TransPromo
// results and the page calculations run once its page is known. A row is a leaf (it has fields and
// is drawn) or a group, whose children form a table or a joined position.
//
// SubFormListC owns its rows; a row owns its fields, its children and its TransPromo results. The
// configuration pointers (pageTopPosition, pageBottomPosition, subformDef) and the design subform
// live until exit and are only borrowed. Copies of rows and lists are deep.
#include <cstdint>
#include <memory>

#include "core/ListT.h"
#include "core/StringC.h"
#include "document/FieldC.h"
#include "transpromo/TP_ResourceResultC.h"

class BVFieldList;
class BVSubForm;
class DecimalFloat;
class Document;
class FLDSUBFORM;
class JFStatementList;
class PositionLink;
class SubFormC;
class XDesign_PageSubform;

class SubFormListC
{
  public:
    static constexpr int kGrowthStep = 4;
    // The position that callers of MoveTo pass to append.
    static constexpr int kAppend = 0x7fffffff;

    SubFormListC();
    SubFormListC(SubFormListC const& other);
    SubFormListC& operator=(SubFormListC const& other);
    ~SubFormListC();

    int Size() const { return list_->count(); }
    // The last row; the list must not be empty.
    SubFormC& Last() { return (*list_)[list_->count() - 1]; }
    // The row at an index inside the list (not checked).
    SubFormC& operator[](int index) { return (*list_)[index]; }
    SubFormC const& operator[](int index) const { return (*list_)[index]; }

    SubFormC& AddNew();
    // Inserts at 0 <= index < Size(), otherwise appends.
    SubFormC& AddNewAt(int index);
    // A deep copy appended, or inserted as AddNewAt places it.
    SubFormC& Add(SubFormC const& row);
    SubFormC& AddAt(int index, SubFormC const& row);
    // Moves every row of `other`, in order, to the end of this list; returns the new size.
    int AddListAsPointer(SubFormListC& other);
    // Takes the row at `index` out of `source` and inserts it at 0 <= position < Size(), else
    // appends it. An index outside `source` moves nothing.
    void MoveTo(SubFormListC& source, int index, int position);
    // An index outside the list is ignored.
    void RemoveEntry(int index);
    // Deletes all rows; the item array stays for refilling.
    void Flush();

    // The rows' debug texts at indent + 1, separated by line feeds.
    StringC getTableDebugText(int indent) const;
    // The three table marks on every row that uses tables.
    void PropagateTableStructure();
    // The sum of the rows' heights accumulated in single precision, as the layouts made for it
    // expect; only the list's own rows count.
    float getHight() const;
    bool usesTables() const;

  private:
    std::unique_ptr<ListT<SubFormC>> list_;
};

class SubFormC
{
  public:
    SubFormC();
    SubFormC(SubFormC const& other);
    SubFormC& operator=(SubFormC const& other);
    ~SubFormC();

    bool isLeaf() const { return subForms.Size() == 0; }
    // The row reached by following the last child down (the row itself for a leaf).
    SubFormC& getLastSubForm();
    // A group's height, reserve, position links and page break from its children, depth first.
    void calculateProtectGroupSettings();
    // The base settings of `other` (name, sizes, page break, top gap, links, table settings,
    // definition, design subform, designs and label); fields, children and marks stay.
    void TakeOverBaseValue(SubFormC const& other);
    void Minimize();
    double getSubFormWidth();
    // Measures the row: a group by its children, a leaf whose design subform grows in height by that
    // subform placed at (horizontal, vertical); stores and returns the height. Ends the run with
    // -3301 when a measured leaf's vertical placing value is not above 0.0001.
    double getSubFormsHight(double vertical, double horizontal, BVFieldList& documentFields);
    // Copies of the named leaves of the subtree, depth first.
    void AddAllSubForms(SubFormListC& target) const;
    StringC getTableDebugText(int indent) const;
    bool usesTables() const;

    // A number in German notation: "." dropped, "," the decimal point, "+" dropped, a "-" anywhere
    // negates; "1.234,56" is 1234.56 and "12-" is -12.
    static double atogermanf(StringC const& text);
    // The same, exact.
    static DecimalFloat atogermanDecimal(StringC const& text);
    // The sum of the field's values over the leaves (the first field of that name of each), added
    // exactly; 0 when no leaf has the field.
    DecimalFloat SubTotal(StringC const& fieldName) const;

    // One output field per field, globals that are not exported left out.
    static void BuildBVFieldList(FieldListC const& fields, BVFieldList& target);
    void SetXDesignPageSubform(XDesign_PageSubform* subform) { pageSubform = subform; }
    XDesign_PageSubform* GetXDesignPageSubform() const { return pageSubform; }

    void MarkFirstTableSubform();
    void MarkTableSubforms();
    void MarkLastTableSubform();
    // Empties the name and deletes all fields and child rows.
    void FlushAll();
    // Fills the output subform and hands the fields over: the row has no fields afterwards.
    void BuildBVSubForm(BVSubForm& target);
    // Runs the row's PAGECALC block over its fields, then the children's.
    void CalcPageCalcs(JFStatementList& globals, Document* document);

    FieldListC fields;
    bool isFirstTableSubform = false;
    bool isTableSubform = false;
    bool isLastTableSubform = false;
    StringC name; // rows named "G_..." may be looked up in the design without the prefix
    StringC tableName;
    StringC tableCommand; // the SUBFORM's TABLE setting (see TableCommand)
    StringC wrapTable;
    SubFormListC subForms;
    ListT<int> pageTopTableSubforms{kIndexGrowthStep};
    ListT<int> pageBottomTableSubforms{kIndexGrowthStep};
    double pageTopSubformsHeight = 0;
    double pageBottomSubformsHeight = 0;
    double height = 0; // points
    double width = 0;  // points
    double reserve = 0; // points
    int32_t pageBreak = 0;
    int32_t protect = 0;
    int32_t topGap = 0;
    StringC label;
    double topGapSpace = 0;
    ListT<TP_ResourceResultC> transPromoResults{kIndexGrowthStep};
    PositionLink* pageTopPosition = nullptr;    // not owned
    PositionLink* pageBottomPosition = nullptr; // not owned
    FLDSUBFORM* subformDef = nullptr;           // not owned
    int32_t tableControl = 0;
    StringC designs; // ";" before every design name
    StringC transPromoContent;
    bool transPromoOptional = false;
    // A white-space row of TransPromo content: the resource it shows, by name and by its index in the
    // run's resource list. Rows with a resource name are never looked up in the design.
    StringC tpResourceName;
    int32_t resourceIndex = -1;
    XDesign_PageSubform* pageSubform = nullptr; // not owned

  private:
    static constexpr int kIndexGrowthStep = 4;
};
