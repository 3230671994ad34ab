// A document part's passes, the taking-over of its work item, its archive index, the removal of
// empty rows and its header, trailer and volume fields. Each pass runs its steps in a fixed order
// that later steps rely on: header and trailer fields see the rows and the archive index, page
// breaking sees the tables and the imported-page counts, and a layout part sees the finished pages
// of every layout element.
#include "document/DocumentPart.h"

#include <utility>
#include <vector>

#include "config/FieldOrValue.h"
#include "config/WorkItem.h"
#include "core/EventLogC.h"
#include "document/DesignRegistry.h"
#include "document/Document.h"
#include "document/DocumentLayout.h"
#include "statements/JFStatementListReferenceList.h"

namespace {

constexpr int kDesignNotLoadableExitCode = -3304;
constexpr int kNotSupportedExitCode = -110;
[[noreturn]] void endNotSupported(char16_t const* step, StringC const& workItemName)
{
    SysLog.Exit2(kNotSupportedExitCode, StringC(u"%1% of work item '%2%' is not supported yet"),
                 StringC(u"%1% des WorkItems '%2%' wird noch nicht unterstuetzt"), StringC(step),
                 workItemName, StringC(), StringC());
}

// The layout is fetched when a step needs it, so a run whose parts reach no page-building step
// works without one.
DocumentLayoutI& pageBuilding(char16_t const* step, StringC const& workItemName)
{
    DocumentLayoutI* layout = GetDocumentLayout();
    if (layout == nullptr)
        endNotSupported(step, workItemName);
    return *layout;
}

// An archive index entry is named by the last name of its field's path, upper-cased as every field
// name: the fields of two paths of one last name ("POS.X" and "X") are one entry, and the later
// listed one's value is kept. Names that upper-casing alone makes alike ("ıX" and "IX") name one
// field and lose nothing. A value replaced by another is warned of once per run.
void noteEntryReplaced(std::vector<std::pair<StringC, StringC>>& listedOf, StringC const& entry,
                       StringC const& listed, StringC const& held, StringC const& value)
{
    const auto upper = [](StringC name) {
        name.to_upper();
        return name;
    };
    for (auto& [known, from] : listedOf) {
        if (!(known == entry))
            continue;
        // No warning when both paths differ only in case or when the new value equals the one
        // held, since nothing is lost then.
        if (!(upper(from) == upper(listed)) && !(held == value))
            SysLog.Warn2NotRepeat(StringC(u"archive index fields '%1%' and '%2%' are both the entry '%3%', "
                                          u"which keeps the value of '%2%'"),
                                  StringC(u"Archivindexfelder '%1%' und '%2%' sind beide der Eintrag '%3%', "
                                          u"der den Wert von '%2%' behaelt"),
                                  from, listed, entry, StringC());
        // Remembers whose value the entry holds now. With "A.X", "B.X" and "C.X" of different
        // values, the second warning therefore names "B.X" and "C.X", not "A.X".
        from = listed;
        return;
    }
    listedOf.emplace_back(entry, listed);
}

bool isBlankOrLineFeed(char16_t c)
{
    return c == u' ' || c == u'\n';
}

// Trailing blanks and line feeds go; leading blanks too when no line feed is left.
StringC cleanedIndexValue(StringC value)
{
    // "  A \n" loses its end, has no line feed left and becomes "A"; "  A\nB " becomes "  A\nB"
    // and keeps its leading blanks, as the text still has several lines. A value of blanks alone
    // becomes empty and makes no index entry.
    int end = value.length();
    while (end > 0 && isBlankOrLineFeed(value[end - 1]))
        --end;
    value.remove(end, value.length() - end);
    if (!value.contains(u'\n'))
        value.trimLeading();
    return value;
}

} // namespace

DocumentPart::DocumentPart() = default;

DocumentPart::DocumentPart(StringC const& name) : Name(name) {}

DocumentPart::~DocumentPart() = default;

// --- the passes -----------------------------------------------------------------------------------

void DocumentPart::RunFirstPass(WorkItem& item, StringC& formName, JFStatementListReferenceList& scopes,
                                bool preprinted, bool taskArchive)
{
    // Has to come first: it sets `Item`, `Archive` and `ArcRefFields`, which the archive index
    // below depends on.
    SetStatus(item, formName, scopes, preprinted);
    // A preprinted part gets its pages from the input pages, so it has no rows to convert or clean
    // up.
    if (!preprinted) {
        ConvertPositions(item, DataBindEntry->positions, *Doc, formName, scopes);
        KillEmptySubForms();
    }
    if (taskArchive && Archive != 0)
        setArchiveIndex(scopes);
    CalcPDFImportPages(item, scopes);
    SetHeaderTrailerFields(item, scopes);
    buildPagesFromRows(item, formName, preprinted);
    FillUpPDFImportPages();
    // Runs last, when the pages of this part exist.
    item.afterCalc.Process(scopes);
}

void DocumentPart::RunSecondPass(WorkItem& item, StringC& formName, JFStatementListReferenceList& scopes,
                                 bool preprinted, bool taskArchive, OutSelectionListType* aliasSelections)
{
    SetStatus(item, formName, scopes, preprinted);
    CalcPDFImportPages(item, scopes);
    // `Layout` was evaluated by `SetStatus` just above. A part that names a layout converts no
    // rows and builds no tables, preprinted or not; its pages come from `CalcLayoutPages`, which
    // alone receives `aliasSelections`.
    if (Layout.is_null()) {
        if (!preprinted) {
            ConvertPositions(item, DataBindEntry->positions, *Doc, formName, scopes);
            KillEmptySubForms();
        }
        if (taskArchive && Archive != 0)
            setArchiveIndex(scopes);
        SetHeaderTrailerFields(item, scopes);
        buildPagesFromRows(item, formName, preprinted);
    } else {
        if (taskArchive && Archive != 0)
            setArchiveIndex(scopes);
        SetHeaderTrailerFields(item, scopes);
        CalcLayoutPages(item, formName, aliasSelections);
    }
    FillUpPDFImportPages();
    item.afterCalc.Process(scopes);
}

void DocumentPart::RunHeaderTrailerSteps(WorkItem& item, JFStatementList& data,
                                         JFStatementListReferenceList& scopes,
                                         JFStatementList const& essVariables, bool indicant,
                                         PagesSpaceUsageC& usage)
{
    // A binding made earlier is kept; otherwise the part is bound to the data passed in. Rows and
    // tables below are built from `data` in either case, not from `Doc`.
    if (DataBindEntry == nullptr)
        DataBindEntry = &data;
    // Runs before the form name and the settings are evaluated, so that they can use the variables
    // it sets.
    item.calc.Process(scopes);
    StringC formName = item.formFileName.Get(scopes);
    // Only an indicant gets the full set of fields, volume fields included. That is why the later
    // call of `SetHeaderTrailerFieldsHT` leaves the volume fields out for it and fills them for
    // headers and trailers.
    if (indicant)
        SetHeaderTrailerFields(item, scopes);
    SetStatus(item, formName, scopes, false);
    ConvertPositions(item, data.positions, data, formName, scopes);
    // The caller's variables enter `ESSData` before the work item's own envelope sort fields are
    // filled into the same list.
    ESSData.AddList(essVariables);
    SetHeaderTrailerFieldsHT(item, scopes, !indicant);
    CalcPDFImportPages(item, scopes);
    pageBuilding(u"table building", Name).BuildTables(*this, data, formName);
    // The pages of these documents are not counted (`false`); those created are reported through
    // the caller's `usage`.
    pageBuilding(u"page breaking", Name).CalcPageBreaks(*this, item, formName, false, usage);
    FillUpPDFImportPages();
    item.afterCalc.Process(scopes);
}

void DocumentPart::buildPagesFromRows(WorkItem& item, StringC& formName, bool preprinted)
{
    if (!preprinted) {
        // Tables first: the page breaking works on the tables this call builds.
        pageBuilding(u"table building", Name).BuildTables(*this, *Doc, formName);
        pageBuilding(u"page breaking", Name).CalcPageBreaksWithWhiteSpace(*this, item, formName);
        return;
    }
    // The names the page breaking returns are the materials the input pages name for their sheets;
    // each page has already taken its own (DocPage), and the letter's sheets are gathered from the
    // pages when the document is completed. Taking them once more, as insertions, would count every
    // sheet twice.
    ListT<StringC> sheetMaterialNames;
    pageBuilding(u"page breaking over preprinted pages", Name)
        .CalcPreprintedPageBreaks(*this, item, formName, Doc->preprintedPages, Doc->positions, *DataBindEntry,
                                  sheetMaterialNames);
}

// --- the work item's settings ---------------------------------------------------------------------

void DocumentPart::SetStatus(WorkItem& item, StringC& formName, JFStatementListReferenceList& scopes,
                             bool preprinted)
{
    // `Item`, and `ArcRefFields` further down, point into the work item and are not copies, so it
    // must outlive their use in `setArchiveIndex`.
    Item = &item;
    AliasName = item.aliasName.Get(scopes).to_upper();
    Layout = item.layout.Get(scopes).to_upper();
    ContinuationTextPage = item.continuationTextPage.Get(scopes);
    ContinuationTextBackPage = item.continuationTextBackPage.Get(scopes);
    PDFImportType = item.GetPDFImportType(scopes);
    CopyText = item.copyText.Get(scopes);
    PDFProfile = item.pdfProfile.Get(scopes);
    ArcPDFProfile = item.archivePdfProfile.Get(scopes);
    Copies = item.copies.GetInt(scopes);
    TPContributionFileName = item.contributionFileName.Get(scopes);
    TPResourceFileName = item.resourceFileName.Get(scopes);
    DoNotCountPages = item.doNotCountPages.GetInt(scopes) != 0;
    // Without file names of their own, the TransPromo contribution and resource files are looked
    // for under the form's name.
    if (TPContributionFileName.is_null())
        TPContributionFileName = formName;
    if (TPResourceFileName.is_null())
        TPResourceFileName = formName;
    JoinBefore = item.joinBefore.GetInt(scopes) != 0;

    if (item.pages.count() > 0) {
        // `preprinted` is passed as `keepDesignPage`: such a part may have no form name, and its
        // template page is then left alone instead of being looked up.
        FirstPage.set(item.pages[0], formName, scopes, preprinted);
        if (item.pages.count() > 1)
            NextPage.set(item.pages[1], formName, scopes, preprinted);
        // The first page's definition serves for all following pages when there is no second page
        // object or when its PAGE evaluates to nothing.
        if (NextPage.PageName.is_null())
            NextPage = FirstPage;
    } else if (!preprinted) {
        // Without page objects the design itself gives the page order, so it has to be loadable;
        // otherwise the run ends. A preprinted part needs no design here.
        StringC error;
        if (!RequireDesignRegistry(u"loading designs").FindAndLoadFile(formName, error))
            SysLog.Exit2(
                kDesignNotLoadableExitCode,
                StringC(u"error loading design file for defining page order: %1%"),
                StringC(u"Fehler beim Laden des Design-Files zur Bestimmung der Seitenreihenfolge: %1%"),
                error, StringC(), StringC(), StringC());
    }

    StringC const printer = item.printer.Get(scopes);
    // An empty setting keeps the printer the part already has.
    if (printer.is_used())
        Printer = printer;
    // Printing is on unless the setting is exactly "0"; an empty setting prints.
    Print = item.print.Get(scopes) == u"0" ? 0 : 1;
    Central = item.central.GetInt(scopes);
    CentralJobName = item.centralJobName.Get(scopes);
    DecentralJobName = item.decentralJobName.Get(scopes);
    for (int i = 0; i < item.jobParameters.count(); ++i) {
        StringC value = item.jobParameters[i].Get(scopes);
        // `trim()` changes `value` itself, so the trimmed text is what gets appended. Each
        // parameter follows a blank, the first one too: "a", "  " and "b " give " a b".
        if (value.trim().is_used())
            JobParameters.append(u' ').append(value);
    }
    Archive = item.archive.GetInt(scopes);
    ArcRefFields = &item.archiveReferenceFields;
    CompelledDuplexFill = item.compelledDuplexFill.GetInt(scopes);
    DuplexFillPage = item.duplexFillPage.Get(scopes);
    PageReverser = item.pageReverser.GetInt(scopes);
    SuppressEnvelopeMarks = item.suppressEnvelopeMarks.GetInt(scopes);

    AddEmbeddedFiles(item.embeddedFiles, scopes, EmbeddedFiles);
}

void DocumentPart::setArchiveIndex(JFStatementListReferenceList& scopes)
{
    // The index is built afresh on each call, so a second pass leaves no entries of the first
    // behind.
    ArchiveIndex.Flush();
    ArchiveText.flush();
    if (ArcRefFields != nullptr) {
        // The listed name each entry was taken from.
        std::vector<std::pair<StringC, StringC>> listedOf;
        for (int i = 0; i < ArcRefFields->count(); ++i) {
            StringC name = (*ArcRefFields)[i];
            name.trim();
            StringC value;
            // A name beginning with this prefix stands for all net fields of the document
            // together, not for a single field.
            if (name.startsWith(kArchiveNetFieldsPrefix)) {
                value = Doc != nullptr ? Doc->GetAllNettoFields() : StringC();
            } else {
                // With a document the search goes through it; a part without one asks the scopes
                // directly.
                value = Doc != nullptr ? Doc->FindField(name, scopes) : scopes.FindField(name);
            }
            value = cleanedIndexValue(value);
            const StringC variable = ArchiveIndexEntryName(name);
            // An empty value makes no entry and replaces none: if "POS.X" gave "5" and "X" is
            // empty, the entry X stays "5".
            if (variable.is_used() && value.is_used()) {
                // Must come before `SetField`, because it compares the new value with the one the
                // index still holds.
                noteEntryReplaced(listedOf, variable, name, ArchiveIndex.FindField(variable), value);
                ArchiveIndex.SetField(variable, value, 1, false);
            }
        }
    }
    if (Item != nullptr)
        ArchiveText = Item->archiveText.Get(scopes);
}

void DocumentPart::KillEmptySubForms()
{
    // After a removal the index stays where it is, since the next row has moved to that position.
    // The row is not used again once its entry is removed.
    for (int i = 0; i < SubForms.Size();) {
        SubFormC const& row = SubForms[i];
        // A row goes only if it has no name, no table control and no rows below it. Only the top
        // level is looked through, so empty rows inside other rows remain.
        if (row.name.is_null() && row.tableControl == 0 && row.isLeaf())
            SubForms.RemoveEntry(i);
        else
            ++i;
    }
}

// Pages over all copies: 2 copies of 3 pages give 6. With no pages yet, or 0 copies, the result is
// 1, so callers do not get 0 for an empty part.
int DocumentPart::TotalPageNo() const
{
    int const total = Copies * Pages.count();
    return total == 0 ? 1 : total;
}

// --- header, trailer and volume fields ------------------------------------------------------------

void DocumentPart::SetHeaderTrailerFields(WorkItem& item, JFStatementListReferenceList& scopes)
{
    VolumeFilesExtraData::PopulateVolData(item.headerFields, scopes, HeaderData);
    VolumeFilesExtraData::PopulateVolData(item.trailerFields, scopes, TrailerData);
    VolumeFilesExtraData::PopulateVolData(item.indicantFields, scopes, IndicantData);
    // Volume fields come from four lists at once: general, archive, document reference and SAP
    // reference.
    VolumeData.PopulateVolData(item.volumeFields, item.archiveVolumeFields, item.docRefVolumeFields,
                               item.sapRefVolumeFields, scopes);
    VolumeFilesExtraData::PopulateVolData(item.pdfFields, scopes, PDFData);
    VolumeFilesExtraData::PopulateVolData(item.workItemFields, scopes, WorkItemData);
    VolumeFilesExtraData::PopulateVolData(item.envelopeSortSystemFields, scopes, ESSData);
}

// The shorter form for header, trailer and indicant documents: it fills no header, trailer or
// indicant fields, and with `withVolume` only the general volume fields, without the archive and
// reference ones.
void DocumentPart::SetHeaderTrailerFieldsHT(WorkItem& item, JFStatementListReferenceList& scopes,
                                            bool withVolume)
{
    if (withVolume)
        VolumeFilesExtraData::PopulateVolData(item.volumeFields, scopes, VolumeData.volVars);
    VolumeFilesExtraData::PopulateVolData(item.pdfFields, scopes, PDFData);
    VolumeFilesExtraData::PopulateVolData(item.workItemFields, scopes, WorkItemData);
    VolumeFilesExtraData::PopulateVolData(item.envelopeSortSystemFields, scopes, ESSData);
}
