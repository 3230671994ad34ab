// Line-wrap exploding: a row template filled from the sub-form definition, the design sub-form
// measured with unlimited height to learn the laid-out lines of every text field, and one line row
// per printed line.
#include "document/LineWrapExploding.h"

#include <memory>

#include "config/CommonSettings.h"
#include "config/FLDSUBFORM.h"
#include "config/JobData.h"
#include "config/TableSubforms.h"
#include "core/EventLogC.h"
#include "document/DesignRegistry.h"
#include "document/Document.h"
#include "document/DocumentDesigns.h"
#include "document/DocumentPart.h"
#include "document/RowSettings.h"
#include "document/SubFormC.h"
#include "outdoc/BVField.h"
#include "statements/DocumentScopes.h"
#include "statements/JFStatementListReferenceList.h"
#include "text/ContentParagraphs.h"
#include "text/FieldContentAssociationListC.h"
#include "xfa/template/XDesign_ContentArea.h"
#include "xfa/template/XDesign_PageSubform.h"

namespace {

constexpr int kPrintAll = 1;
constexpr int kSubformNotFoundExitCode = -3303;
constexpr int kSubformNotMeasurableExitCode = -3301;
// The "-LMT" kind of general processing messages.
constexpr unsigned kGeneralMessages = 0x02;
// Sub-form names with this prefix may name the design sub-form without it.
constexpr char16_t const* kGlobalSubformPrefix = u"G_";
// These are the values of a row's pageBreak mark. 0 means no break, and since 3 asks for both
// sides, a test for one side has to accept 3 as well.
constexpr int32_t kBreakBefore = 1;
constexpr int32_t kBreakAfter = 2;
constexpr int32_t kBreakBoth = 3;

// The template's settings, evaluated in the scopes; the template is never measured itself.
void fillTemplate(SubFormC& row, FLDSUBFORM& def, JFStatementListReferenceList& scopes)
{
    fillRowDesigns(row, def, scopes);
    fillRowSettings(row, def, scopes);
    fillRowReserve(row, def, scopes);
}

// The design sub-form of the row, retried without a leading "G_"; null (with the look-up's error
// text) when neither is found.
XDesign_PageSubform* designSubform(StringC const& formName, StringC const& name, StringC& error)
{
    DesignRegistryI& registry = RequireDesignRegistry(u"looking up design subforms");
    XDesign_PageSubform* subform = registry.getSubform(formName, name, error);
    // The full name is tried first, so a design that really holds "G_ITEM" wins over one that
    // holds "ITEM". Names without the prefix get no second look-up.
    if (subform == nullptr && name.startsWith(kGlobalSubformPrefix)) {
        StringC const shortName(name.view().substr(StringC(kGlobalSubformPrefix).view().size()));
        // The second look-up has its own error text, which replaces the first only when both fail.
        // After a successful retry the caller may still find the first text in `error`, so the
        // returned pointer is what tells success.
        StringC shortError;
        subform = registry.getSubform(formName, shortName, shortError);
        if (subform == nullptr)
            error = shortError;
    }
    return subform;
}

// The page-break mark of line `line` of `count`: a single line keeps the template's; otherwise the
// first line breaks before and the last after when the template does.
int32_t lineBreak(int32_t pageBreak, int line, int count)
{
    // With mark 3 on the template, three lines get 1, 0 and 2, so the entry is set apart from its
    // neighbours but not torn between its own lines. One line alone is both first and last and
    // keeps the 3.
    if (count == 1)
        return pageBreak;
    if (line == 0 && (pageBreak == kBreakBefore || pageBreak == kBreakBoth))
        return kBreakBefore;
    if (line == count - 1 && (pageBreak == kBreakAfter || pageBreak == kBreakBoth))
        return kBreakAfter;
    return 0;
}

// The protection of the entry's rows: the template's, or that of its wrap table.
int32_t protectionOf(SubFormC const& row)
{
    if (row.wrapTable.is_null())
        return row.protect;
    // A wrap table overrides the template's protection. If the table is unknown, a warning is
    // logged and the template's own value applies; if the table leaves protection unset, the
    // common setting for tables decides.
    TableSubforms const* table = GlTableSubformsList.Find(row.wrapTable);
    if (table == nullptr) {
        SysLog.Error2NotRepeat(StringC(u"warning: can't find table '%1%'"),
                               StringC(u"Warnung: Konnte das Object TABLE '%1%' nicht finden"), row.wrapTable,
                               StringC(), StringC(), StringC());
        return row.protect;
    }
    return table->protect == TableSubforms::kProtectUnset ? GlCommonSettings.autoProtectTables
                                                          : table->protect;
}

} // namespace

void AddPositionsWithLineWrapExploding(DocumentPart& part, SubFormListC& rows, FLDSUBFORM& def,
                                       JFStatementList& entry, JFStatementList& doc, StringC& formName,
                                       int doPrint)
{
    if (doPrint != kPrintAll)
        return;
    // The definition's expressions see the document's variables as globals, the entry's as locals
    // and as the record, and the job's data. Each setting read from `def` below is evaluated
    // against these scopes.
    JFStatementListReferenceList scopes(part.Doc);
    scopes.AddAsRefernce(StringC(xGLOBALs), &doc, true);
    scopes.AddAsRefernce(StringC(DGLOBALDOTs), &doc, true);
    scopes.AddAsRefernce(StringC(xLOCALs), &entry, false);
    scopes.AddAsRefernce(StringC(DRECORDDOTs), &entry, false);
    scopes.AddAsRefernce(StringC(DJOBs), &JobData, false);

    SubFormC row;
    row.name = def.GetSubformNo(scopes);
    // A sub-form number that evaluates to nothing makes no row and is no error.
    if (row.name.is_null())
        return;
    // The settings are evaluated once, here; the line rows and the group row take them over from
    // this template instead of evaluating them again.
    fillTemplate(row, def, scopes);

    StringC error;
    XDesign_PageSubform* subform = designSubform(formName, row.name, error);
    if (subform == nullptr) {
        if (GlCommonSettings.ignoreUndefinedPositions != 0)
            return;
        SysLog.Exit2(kSubformNotFoundExitCode, StringC(u"error determining subform '%1%' %2%"),
                     StringC(u"Fehler bei der Bestimmung des SubForms '%1%' %2%"), row.name, error, StringC(),
                     StringC());
    }
    row.pageSubform = subform;
    // The first content area of the first page sets the width for the wrapping, even for lines
    // that page breaking later puts into another area.
    XDesign_PageSubform const* page = part.FirstPage.DesignPage;
    if (page == nullptr || page->contentAreas.count() == 0)
        SysLog.Exit2(kSubformNotMeasurableExitCode, StringC(u"error determining height of subform '%1%'"),
                     StringC(u"Fehler bei der Bestimmung der Hoehenangabe des SubForms '%1%' %2%"), row.name,
                     StringC(), StringC(), StringC());
    // Only the width limits the layout; the height of 0 stands for unlimited, so the texts wrap
    // but are not cut off.
    XDesign_Point const room(page->contentAreas[0].place.w, 0);

    BVFieldList documentFields;
    BVFieldList entryFields;
    DocumentPart::BuildBVFieldList(doc, documentFields);
    DocumentPart::BuildBVFieldList(entry, entryFields);
    DocumentDesignsI& designs = RequireDocumentDesigns(u"measuring subforms in the template model");
    FieldContentAssociationListC content;
    content.record = true;
    // The call gives the number of printed lines and leaves the wrapped paragraphs of the fields
    // in `content`, from which the loop below picks line i of every field.
    int const lineCount =
        designs.getWrapedContent(*subform, documentFields, entryFields, room, row.transPromoResults, content);
    if (lineCount <= 0) {
        SysLog.Warn2(kGeneralMessages,
                     StringC(u"after line break of subform '%1%' is not a single line created"),
                     StringC(u"Nach dem Zeilenumbruch des SubForms '%1%' ist keine einzige Zeile entstanden"),
                     row.name, StringC(), StringC(), StringC());
        return;
    }

    // A given height is the same for every line, so it is evaluated once. If it evaluates to an
    // empty text, the lines get height 0.
    StringC const height = def.heightGiven ? def.height.Get(scopes) : StringC();
    SubFormListC lines;
    for (int i = 0; i < lineCount; ++i) {
        SubFormC& line = lines.AddNew();
        line.TakeOverBaseValue(row);
        line.pageBreak = lineBreak(row.pageBreak, i, lineCount);
        BVFieldList lineFields;
        for (int f = 0; f < content.count(); ++f) {
            FieldContentAssociationListC::Entry const& wrapped = content[f];
            StringC const text =
                wrapped.paragraphs != nullptr ? wrapped.paragraphs->getAsHTMLString(i) : StringC();
            // The text is stored twice: in the row for printing, and in `lineFields` so that a
            // sizeable sub-form is measured with this one line and not with the entry's whole
            // text.
            line.fields.AddField(wrapped.name, text, 0);
            lineFields.AddAsPointer(std::make_unique<BVField>(wrapped.name, text));
        }
        // The first case that applies decides the height: table control rows take none, then comes
        // the definition's height in centimetres, then the measured height of a sizeable design,
        // and last the design's fixed height.
        if (line.tableControl != 0)
            line.height = 0;
        else if (def.heightGiven)
            line.height = height.is_used() ? height.convert2pt(StringC::MeasureCentimetre) : 0;
        else if (subform->place.isSizeAbleY())
            line.height =
                designs.getDimension(*subform, documentFields, lineFields, room, line.transPromoResults).y;
        else
            line.height = subform->place.h;
    }

    int32_t const protection = protectionOf(row);
    // A group row keeps the lines together for page breaking. A protected entry of one line needs
    // none, but a row of a wrap table gets one even then, because the group carries the table's
    // name.
    if ((lines.Size() > 1 && protection != 0) || row.wrapTable.is_used()) {
        SubFormC& group = rows.AddNew();
        group.TakeOverBaseValue(row);
        group.protect = protection;
        group.tableName = row.wrapTable;
        group.subForms.AddListAsPointer(lines);
        return;
    }
    rows.AddListAsPointer(lines);
}
