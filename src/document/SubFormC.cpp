// Subform rows and lists: copying and moving rows, group settings, measuring, table marks, the
// German number reading of subtotals, the conversion into output subforms and the page calculations.
#include "document/SubFormC.h"

#include <vector>

#include "config/FLDSUBFORM.h"
#include "config/JobData.h"
#include "core/DecimalFloat.h"
#include "core/EventLogC.h"
#include "document/Document.h"
#include "document/DocumentDesigns.h"
#include "outdoc/BVField.h"
#include "outdoc/BVSubForm.h"
#include "statements/DocumentScopes.h"
#include "statements/JFStatementList.h"
#include "statements/JFStatementListReferenceList.h"
#include "xfa/template/XDesign_PageSubform.h"

namespace {

constexpr int kSubformHeightExitCode = -3301;
// A measured row needs a vertical placing value above this; a row at 0 has no place on the page
// yet, which is a fault of the layout or the design.
constexpr double kLeastVertical = 0.0001;
// Rows placed lower than this (points) are measured 60 points higher: a row measured near the
// bottom of a page would otherwise be cut short. Layouts made for this program rely on the rule.
constexpr double kHighPlacement = 120;
constexpr double kHighPlacementLift = 60;

} // namespace

// --- SubFormListC ---------------------------------------------------------------------------------

SubFormListC::SubFormListC() : list_(std::make_unique<ListT<SubFormC>>(kGrowthStep)) {}

SubFormListC::SubFormListC(SubFormListC const& other) : list_(std::make_unique<ListT<SubFormC>>(*other.list_)) {}

SubFormListC& SubFormListC::operator=(SubFormListC const& other)
{
    // The guard keeps a list assigned to itself from being used as source and target at once;
    // otherwise the rows are replaced inside the existing list object.
    if (this != &other)
        *list_ = *other.list_;
    return *this;
}

SubFormListC::~SubFormListC() = default;

SubFormC& SubFormListC::AddNew()
{
    return list_->AddNew();
}

SubFormC& SubFormListC::AddNewAt(int index)
{
    return list_->AddNewAt(index);
}

SubFormC& SubFormListC::Add(SubFormC const& row)
{
    // The copy is finished before the list is touched, so `row` may itself be an element of this
    // list.
    return *list_->AddAsPointer(std::make_unique<SubFormC>(row));
}

SubFormC& SubFormListC::AddAt(int index, SubFormC const& row)
{
    return *list_->AddAtAsPointer(std::make_unique<SubFormC>(row), index);
}

// Hands over the ownership of the rows without copying them and leaves `other` empty. Rows A, B, C
// are taken as C, B, A and appended in reverse, giving A, B, C again. Returns the new size of this
// list, not the number of rows moved.
int SubFormListC::AddListAsPointer(SubFormListC& other)
{
    // Taken from the back, so no row of `other` moves within it; then appended in the original order.
    std::vector<std::unique_ptr<SubFormC>> taken;
    taken.reserve(static_cast<size_t>(other.Size()));
    while (other.Size() > 0)
        taken.push_back(other.list_->MoveAsPointer(other.Size() - 1));
    for (auto row = taken.rbegin(); row != taken.rend(); ++row)
        list_->AddAsPointer(std::move(*row));
    return Size();
}

// The row leaves its source before it is inserted, so within one list `position` counts without
// it: moving row 1 of A, B, C, D to position 2 goes through A, C, D and gives A, C, B, D. When no
// row comes back from the source, this list stays as it is.
void SubFormListC::MoveTo(SubFormListC& source, int index, int position)
{
    std::unique_ptr<SubFormC> row = source.list_->MoveAsPointer(index);
    if (row)
        list_->AddAtAsPointer(std::move(row), position);
}

void SubFormListC::RemoveEntry(int index)
{
    list_->RemoveEntry(index);
}

void SubFormListC::Flush()
{
    list_->Flush();
}

StringC SubFormListC::getTableDebugText(int indent) const
{
    StringC out;
    for (int i = 0; i < Size(); ++i) {
        if (i > 0)
            out.append(u'\n');
        out.append((*this)[i].getTableDebugText(indent + 1));
    }
    return out;
}

void SubFormListC::PropagateTableStructure()
{
    for (int i = 0; i < Size(); ++i) {
        SubFormC& row = (*this)[i];
        if (!row.usesTables())
            continue;
        // The marks land on leaf rows, not on the groups above them. A top row that is itself a
        // leaf gets all three: it is the first, an inner and the last row of its table.
        row.MarkFirstTableSubform();
        row.MarkTableSubforms();
        row.MarkLastTableSubform();
    }
}

// Adds the stored heights without measuring. A group's height is only as current as the last
// calculateProtectGroupSettings or getSubFormsHight on it.
float SubFormListC::getHight() const
{
    float sum = 0;
    for (int i = 0; i < Size(); ++i)
        sum = static_cast<float>(sum + (*this)[i].height);
    return sum;
}

bool SubFormListC::usesTables() const
{
    for (int i = 0; i < Size(); ++i)
        if ((*this)[i].usesTables())
            return true;
    return false;
}

// --- SubFormC: structure --------------------------------------------------------------------------

SubFormC::SubFormC() = default;
SubFormC::SubFormC(SubFormC const& other) = default;
SubFormC& SubFormC::operator=(SubFormC const& other) = default;
SubFormC::~SubFormC() = default;

// Follows the last child down through all levels; a leaf returns itself.
SubFormC& SubFormC::getLastSubForm()
{
    SubFormC* row = this;
    while (!row->isLeaf())
        row = &row->subForms.Last();
    return *row;
}

void SubFormC::calculateProtectGroupSettings()
{
    if (isLeaf())
        return;
    // Nested groups come first, because the height, reserve and page breaks read below are
    // themselves results for a child that is a group.
    for (int i = 0; i < subForms.Size(); ++i)
        subForms[i].calculateProtectGroupSettings();
    height = 0;
    for (int i = 0; i < subForms.Size(); ++i)
        height += subForms[i].height;
    SubFormC const& first = subForms[0];
    SubFormC const& last = subForms.Last();
    // The reserve lies below a row, so that of the last row stands for the whole group, as do its
    // page positions.
    reserve = last.reserve;
    pageTopPosition = last.pageTopPosition;
    pageBottomPosition = last.pageBottomPosition;
    // A group breaks before itself when its first row does, after itself when its last row does.
    bool const breakBefore = first.pageBreak == 1 || first.pageBreak == 3;
    bool const breakAfter = last.pageBreak == 2 || last.pageBreak == 3;
    // In pageBreak 1 means before, 2 after and 3 both: a first row with 1 and a last row with 2
    // give the group 3. When neither condition holds, the group keeps the value it had.
    if (breakBefore)
        pageBreak = breakAfter ? 3 : 1;
    else if (breakAfter)
        pageBreak = 2;
}

// Takes over the settings but not the fields, the nested rows, protect, the table marks or the
// TransPromo values; a caller that needs those must set them itself. A new setting of the row has
// to be added here by hand.
void SubFormC::TakeOverBaseValue(SubFormC const& other)
{
    name = other.name;
    height = other.height;
    width = other.width;
    reserve = other.reserve;
    pageBreak = other.pageBreak;
    topGap = other.topGap;
    topGapSpace = other.topGapSpace;
    pageTopPosition = other.pageTopPosition;
    pageBottomPosition = other.pageBottomPosition;
    tableName = other.tableName;
    tableCommand = other.tableCommand;
    wrapTable = other.wrapTable;
    tableControl = other.tableControl;
    subformDef = other.subformDef;
    pageSubform = other.pageSubform;
    designs = other.designs;
    label = other.label;
}

void SubFormC::Minimize()
{
    for (int i = 0; i < fields.count(); ++i)
        fields[i].Minimize();
    for (int i = 0; i < subForms.Size(); ++i)
        subForms[i].Minimize();
}

double SubFormC::getSubFormWidth()
{
    if (isLeaf())
        return width;
    // A group is as wide as its widest child, and its former width is overwritten: children of
    // 200, 350 and 300 give 350.
    width = 0;
    for (int i = 0; i < subForms.Size(); ++i) {
        double const child = subForms[i].getSubFormWidth();
        if (child > width)
            width = child;
    }
    return width;
}

// Flattens the tree into copies of its leaves, in document order. Groups themselves are not added,
// and leaves without a name are dropped: a group of A, an unnamed row and a group of B and C adds
// A, B, C.
void SubFormC::AddAllSubForms(SubFormListC& target) const
{
    if (isLeaf()) {
        if (name.is_used())
            target.Add(*this);
        return;
    }
    for (int i = 0; i < subForms.Size(); ++i)
        subForms[i].AddAllSubForms(target);
}

StringC SubFormC::getTableDebugText(int indent) const
{
    StringC out(u' ', indent);
    if (tableName.is_used() || !isLeaf()) {
        if (tableName.is_used())
            out.append(u"Table:").append(tableName);
        else
            out.append(u"TableSubform:").append(name);
        out.append(protect != 0 ? u" isProtected" : u" isNotProtected");
        // Each level indents by two blanks, one added here and one by the list for its rows.
        out.append(u'\n').append(subForms.getTableDebugText(indent + 1));
        return out;
    }
    out.append(u"Subform:").append(name);
    if (tableCommand.is_used())
        out.append(u" TableCommand:\"").append(tableCommand).append(u'"');
    if (wrapTable.is_used())
        out.append(u" WrapTable:").append(wrapTable);
    if (tableControl != 0)
        out.append(u" isTableControl");
    return out;
}

// A leaf needs one of the four table settings to count, while a group counts as a table even when
// it has none of them.
bool SubFormC::usesTables() const
{
    if (tableControl != 0 || tableName.is_used() || tableCommand.is_used() || wrapTable.is_used())
        return true;
    return !isLeaf();
}

void SubFormC::MarkFirstTableSubform()
{
    SubFormC* row = this;
    while (!row->isLeaf())
        row = &row->subForms[0];
    row->isFirstTableSubform = true;
}

void SubFormC::MarkTableSubforms()
{
    if (isLeaf()) {
        isTableSubform = true;
        return;
    }
    for (int i = 0; i < subForms.Size(); ++i)
        subForms[i].MarkTableSubforms();
}

void SubFormC::MarkLastTableSubform()
{
    getLastSubForm().isLastTableSubform = true;
}

// Clears the content only; the other settings stay. Without a name and nested rows the row is a
// leaf that AddAllSubForms passes over.
void SubFormC::FlushAll()
{
    name.flush();
    fields.Flush();
    subForms.Flush();
}

// --- measuring ------------------------------------------------------------------------------------

double SubFormC::getSubFormsHight(double vertical, double horizontal, BVFieldList& documentFields)
{
    // Every child is measured at the same placing, not below its preceding sibling; the sum is
    // stored as the group's height.
    if (!isLeaf()) {
        double sum = 0;
        for (int i = 0; i < subForms.Size(); ++i)
            sum += subForms[i].getSubFormsHight(vertical, horizontal, documentFields);
        height = sum;
        return height;
    }
    // A row without a page subform or with a fixed height keeps its stored height. This comes
    // before the check of the vertical value, so such a row may still be without a place.
    if (pageSubform == nullptr || !pageSubform->place.isSizeAbleY())
        return height;
    // Written as a negated comparison so that a NaN ends the run as well.
    if (!(vertical > kLeastVertical))
        SysLog.Exit2(kSubformHeightExitCode, StringC(u"error determining height of subform '%1%'"),
                     StringC(u"Fehler bei der Bestimmung der Hoehenangabe des SubForms '%1%'"), name, StringC(),
                     StringC(), StringC());
    // A row at 700 is measured at 640, while one at exactly 120 stays at 120. Lifted values remain
    // above 60, so the lift cannot bring a row down to the limit checked above.
    double const placed = vertical > kHighPlacement ? vertical - kHighPlacementLift : vertical;
    XDesign_Point const point(static_cast<float>(horizontal), static_cast<float>(placed));
    BVFieldList rowFields;
    BuildBVFieldList(fields, rowFields);
    DocumentDesignsI& designsOfRun = RequireDocumentDesigns(u"measuring subforms in the template model");
    XDesign_Point const extent =
        designsOfRun.getDimension(*pageSubform, documentFields, rowFields, point, transPromoResults);
    height = extent.y;
    return height;
}

// --- subtotals ------------------------------------------------------------------------------------

namespace {

// The German-notation text with grouping points and signs gone and a decimal point; the flag tells
// whether a minus was met.
StringC normalisedGermanNumber(StringC const& text, bool& negative)
{
    StringC copy(text);
    // The minus has to be noted before the signs are removed; it counts in front of the number as
    // well as behind it.
    negative = copy.contains(u'-');
    // The grouping points must go before the comma becomes the decimal point. "1.234,56-" turns
    // into "1234,56-", then "1234.56-" and at last "1234.56"; in the other order the decimal point
    // would be removed too, leaving "123456".
    copy.remove_all(u'.');
    copy.replace_all(u',', u'.');
    copy.remove_all(u'+');
    copy.remove_all(u'-');
    copy.trim();
    return copy;
}

// The leading decimal number of the text (digits, one point, an exponent), as the binary reading
// takes it; empty when the text does not begin with one.
StringC leadingDecimal(StringC const& text)
{
    std::u16string_view const units = text.view();
    size_t end = 0;
    bool digits = false;
    while (end < units.size() && units[end] >= u'0' && units[end] <= u'9') {
        ++end;
        digits = true;
    }
    if (end < units.size() && units[end] == u'.') {
        ++end;
        while (end < units.size() && units[end] >= u'0' && units[end] <= u'9') {
            ++end;
            digits = true;
        }
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, a lone "." or
    // an empty text does not.
    if (!digits)
        return StringC();
    // An exponent belongs to the number only when digits follow it: "12e3x" gives "12e3", but
    // "12ex" gives "12".
    size_t mantissaEnd = end;
    if (end < units.size() && (units[end] == u'e' || units[end] == u'E')) {
        size_t exponent = end + 1;
        if (exponent < units.size() && (units[exponent] == u'+' || units[exponent] == u'-'))
            ++exponent;
        size_t exponentDigits = exponent;
        while (exponentDigits < units.size() && units[exponentDigits] >= u'0' && units[exponentDigits] <= u'9')
            ++exponentDigits;
        if (exponentDigits > exponent)
            mantissaEnd = exponentDigits;
    }
    return StringC(units.substr(0, mantissaEnd));
}

} // namespace

// The sign is applied after the conversion, so "1.234,50-" gives -1234.5.
double SubFormC::atogermanf(StringC const& text)
{
    bool negative = false;
    double const value = normalisedGermanNumber(text, negative).to_double();
    return negative ? -value : value;
}

DecimalFloat SubFormC::atogermanDecimal(StringC const& text)
{
    bool negative = false;
    StringC const number = normalisedGermanNumber(text, negative);
    // Decimal text goes directly into the decimal form, so an amount such as "0,10" is not rounded
    // to binary before it is summed.
    StringC const decimal = leadingDecimal(number);
    // Texts the decimal form cannot take ("inf", hexadecimal) are read as the binary reading reads them.
    DecimalFloat value = decimal.is_used() ? DecimalFloat(decimal) : DecimalFloat(number.to_longdouble());
    return negative ? -value : value;
}

// Sums the field over all leaves below this row; fields of a group itself are not looked at.
// Leaves with "1.000,50", "200,00-" and no such field give 1000.5 - 200 + 0 = 800.5. Within a leaf
// the first field of that name counts.
DecimalFloat SubFormC::SubTotal(StringC const& fieldName) const
{
    if (!isLeaf()) {
        DecimalFloat sum = DecimalFloat::zero();
        for (int i = 0; i < subForms.Size(); ++i)
            sum += subForms[i].SubTotal(fieldName);
        return sum;
    }
    for (int i = 0; i < fields.count(); ++i)
        if (fields[i].Name == fieldName)
            return atogermanDecimal(fields[i].Value);
    return DecimalFloat::zero();
}

// --- output ---------------------------------------------------------------------------------------

void SubFormC::BuildBVFieldList(FieldListC const& fields, BVFieldList& target)
{
    for (int i = 0; i < fields.count(); ++i) {
        FieldC const& field = fields[i];
        if (field.isOutput())
            target.AddAsPointer(std::make_unique<BVField>(field.Name, field.Value));
    }
}

// Converts this row alone, without visiting nested rows, and uses up its fields. SubTotal,
// CalcPageCalcs and measuring need the field values, so they must run before it.
void SubFormC::BuildBVSubForm(BVSubForm& target)
{
    target.FirstTableRow = isFirstTableSubform;
    target.TableRow = isTableSubform;
    target.LastTableRow = isLastTableSubform;
    target.Name = name;
    target.Height = height;
    target.Width = width;
    target.OffsetMode = topGap;
    target.Offset = topGapSpace;
    target.TPResults = transPromoResults;
    target.Data = designs;
    target.TPC = transPromoContent;
    target.TPOpt = transPromoOptional;
    for (int i = 0; i < fields.count(); ++i) {
        FieldC& field = fields[i];
        if (field.isOutput())
            field.BuildBVSubForm(target.Fields.AddNew());
        // The values live on in the output field only.
        field = FieldC();
    }
    fields.Flush();
}

void SubFormC::CalcPageCalcs(JFStatementList& globals, Document* document)
{
    if (subformDef != nullptr && subformDef->pageCalc.count() > 0) {
        // Declared before the scopes that receive its address, so it outlives them.
        JFStatementList rowStatements;
        for (int i = 0; i < fields.count(); ++i)
            rowStatements.AddVarAsFIELD(fields[i].Name, fields[i].Value);
        JFStatementListReferenceList scopes(document);
        scopes.AddAsRefernce(StringC(xGLOBALs), &globals, true);
        scopes.AddAsRefernce(StringC(xLOCALs), &rowStatements, false);
        // The globals and the row's statements are each entered a second time, so a block reaches
        // the same list under either name.
        scopes.AddAsRefernce(StringC(DGLOBALDOTs), &globals, true);
        scopes.AddAsRefernce(StringC(DRECORDDOTs), &rowStatements, false);
        scopes.AddAsRefernce(StringC(DJOBs), &JobData, false);
        subformDef->pageCalc.Process(scopes);
        // The block may change values and add statements: the row's fields become the statements.
        fields.Flush();
        // Each field is built anew from name and value alone; nothing else of the former fields is
        // carried over.
        for (int i = 0; i < rowStatements.Size(); ++i)
            fields.AddAsPointer(std::make_unique<FieldC>(rowStatements[i].name, rowStatements[i].value, 0));
    }
    // The nested rows follow after the row's own block and share `globals`, so they work with the
    // values that block left there.
    for (int i = 0; i < subForms.Size(); ++i)
        subForms[i].CalcPageCalcs(globals, document);
}
