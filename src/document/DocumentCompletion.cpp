// The completion of a document: its keys, the archive documents of its layout elements, the copies of
// its parts' pages in output selections (one per printer and channel), the embedded files, and the
// output documents made of the selections for the post-processor.
#include <fstream>
#include <memory>

#include "config/CommonSettings.h"
#include "config/DocumentVal.h"
#include "config/FieldOrValue.h"
#include "config/OutputInterfaceC.h"
#include "config/WorkItem.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/RelativeNames.h"
#include "core/SystemServices.h"
#include "document/CopyText.h"
#include "document/Document.h"
#include "document/DocumentOutput.h"
#include "document/DocumentSteps.h"
#include "outdoc/BVDocument.h"
#include "outdoc/BVField.h"
#include "statements/JFStatementListReferenceList.h"
#include "statements/JFStatementLocation.h"

// Hooks through which completed documents leave this code. The supply hooks are required once
// there is something to hand over, and a null one leads to EndDocumentStepNotSupported. The hooks
// for channels, Brevantis and TransPromo insertions are optional and skipped when null.
DocumentOutputC DocumentOutput;

namespace {

StringC const ARCHIVETEXTs(u"ARCHIVETEXT");
StringC const COPYTEXTs(u"COPYTEXT");

void notFound(StringC const& name)
{
    SysLog.Error2(StringC(u"unable to embed file '%1%'"),
                  StringC(u"Die einzubettende Datei '%1%' kann nicht gefunden werden"), name, StringC(), StringC(),
                  StringC());
}

// The file a link names: as written (a name from the control file), else in the search paths.
StringC findFileToEmbed(DocumentFileLinkC const& link, StringC const& nameAndExtension)
{
    // Search paths are joined to names without a separator, so each entry must end with its own.
    // With paths "p1/" and "p2/" and a data link "inv/a.pdf", the order tried is p1/inv/a.pdf,
    // p2/inv/a.pdf, p1/a.pdf, p2/a.pdf. A name from data is not tried on its own, as that would
    // resolve against the working directory.
    ListT<StringC> const& paths = GlOutputInterface.searchPaths;
    if (link.FromData) {
        for (int i = 0; i < paths.count(); ++i)
            if (FileExists(paths[i] + link.Filename))
                return paths[i] + link.Filename;
    } else if (FileExists(link.Filename)) {
        return link.Filename;
    }
    for (int i = 0; i < paths.count(); ++i)
        if (FileExists(paths[i] + nameAndExtension))
            return paths[i] + nameAndExtension;
    // The null string is the "not found" answer that embedFile tests for.
    return StringC();
}

// Adds at most one attachment to the selection. Each failure is reported and ends in a plain
// return, so the caller's loop goes on to the next link.
void embedFile(OutSelection& selection, DocumentFileLinkC const& link)
{
    StringC directory, baseName, extension;
    SplitFileName(link.Filename, directory, baseName, extension);
    StringC const nameAndExtension = baseName + extension;
    // Content carried by the link itself takes precedence over the disk. The file name then only
    // labels the attachment and need not exist.
    if (link.Content.length() > 0) {
        selection.Files.Add(DocFile(link.Content, nameAndExtension, link.Comment));
        return;
    }
    // This test must come before the search, because findFileToEmbed appends the name to the
    // search paths and a climbing name would lead out of them. Such a name is reported like a
    // missing file.
    if (link.FromData && climbsOrIsAbsolute(link.Filename.view())) {
        notFound(link.Filename);
        return;
    }
    StringC const path = findFileToEmbed(link, nameAndExtension);
    if (path.is_null()) {
        notFound(link.Filename);
        return;
    }
    BytestringC content;
    std::ifstream file(path.to_local().c_str(), std::ios::binary);
    if (file.is_open())
        content.read_file(file);
    // The stream is checked after reading, so that content cut short by an I/O error is not
    // attached. Reaching the end of the file does not set the bad bit and is no failure.
    if (!file.is_open() || file.bad()) {
        SysLog.Error2(StringC(u"unable to embed file '%1%'"),
                      StringC(u"Die einzubettende Datei '%1%' kann nicht geoeffnet werden"), path, StringC(),
                      StringC(), StringC());
        return;
    }
    selection.Files.Add(DocFile(std::move(content), nameAndExtension, link.Comment));
}

void embedFiles(OutSelection& selection, ListT<DocumentFileLinkC> const& links)
{
    for (int i = 0; i < links.count(); ++i)
        embedFile(selection, links[i]);
}

// Counting the selections is not enough, because printDocument removes single pages and can leave
// selections behind that hold none.
bool hasPages(OutSelectionListType const& selections)
{
    for (int i = 0; i < selections.count(); ++i)
        if (selections[i].count() > 0)
            return true;
    return false;
}

void removeEmptySelections(OutSelectionListType& selections)
{
    // Runs from the end, so that a removal does not shift the entries still to be visited.
    for (int i = selections.count() - 1; i >= 0; --i)
        if (selections[i].count() == 0)
            selections.RemoveEntry(i);
}

void supplyArchiveDocument(BVDocument* document, StringC const& docName)
{
    // Takes ownership at once, so the document is freed if control leaves before the release.
    // After the release this code no longer deletes it.
    std::unique_ptr<BVDocument> owned(document);
    // The code relies on EndDocumentStepNotSupported not returning, since the null hook would be
    // called next.
    if (DocumentOutput.supplyArchiveDocument == nullptr)
        EndDocumentStepNotSupported(u"archive documents", docName);
    DocumentOutput.supplyArchiveDocument(owned.release());
}

} // namespace

// Gives callers outside this file access to the helper of the unnamed namespace.
void EmbedFiles(OutSelection& selection, ListT<DocumentFileLinkC> const& links)
{
    embedFiles(selection, links);
}

void DocumentCompletionStep(Document& document, DocumentVal& docDef)
{
    // The hits argument is the document's own list, the same one that BuildBVDocument later copies
    // into the output document.
    document.finshDocument(docDef, document.transPromoHits);
}

void DocumentSourceCopyStep(Document& document)
{
    document.BuildSourceCopy();
}

// --- the document's completion -------------------------------------------------------------------

void Document::finshDocument(DocumentVal& docDef, TP_ResourceHitsC& hits)
{
    // Each configured path is looked up in the document's statements and its value stored under
    // the last name of the path. Paths without a value are left out.
    for (int i = 0; i < docDef.docRefFields.count(); ++i) {
        StringC const& path = docDef.docRefFields[i];
        StringC const value = JFStatementList::FindField(path);
        if (value.is_used())
            docRefFields.SetField(JFStatementLocationList(path).GetLastName(), value, 1, false);
    }
    if (docDef.docRefFields.count() > 0)
        docRefFields.name = StringC(u"1");

    sortKey = docDef.sortKey.Get(*this);
    joinKey = docDef.joinKey.Get(*this);
    outSelections.Flush();

    // Pages are reduced before any selection takes them, so that all later copies are made from
    // the reduced pages.
    if (GlCommonSettings.trimFields != 0)
        for (int i = 0; i < parts.count(); ++i)
            parts[i].Pages.Minimize();

    if (xmlText.is_used()) {
        if (DocumentOutput.supplyXMLOutput == nullptr)
            EndDocumentStepNotSupported(u"XMLOUTPUT", docName);
        DocumentOutput.supplyXMLOutput(xmlText);
    }
    // Must run before copyPartsIntoSelections. It uses outSelections and archiveIndex as its
    // working area and flushes both at the end, which would wipe selections already filled.
    if (archive != 0)
        archiveLayoutElementParts();

    if (GlCommonSettings.separateCentralQualifiers != 0) {
        StringC value = docDef.qualifier.Get(*this);
        qualifier = ConvertDocName(value);
    }

    // Settles printer and Central before the selections are formed, because parts are grouped by
    // exactly these values. The printer comes from the part, else from the document. If both are
    // null, a part with Central 0 becomes Central 1 and is then grouped by its channel.
    for (int i = 0; i < parts.count(); ++i) {
        DocumentPart& part = parts[i];
        if (part.Printer.is_null())
            part.Printer = printer;
        if (part.Printer.is_null() && part.Central != 1) {
            SysLog.Warn2NotRepeat(StringC(u"WorkItem with no printer was converted to central"),
                                  StringC(u"WorkItem ohne Printer gefunden, das auf Central umgesetzt wurde"),
                                  StringC(), StringC(), StringC(), StringC());
            part.Central = 1;
        }
    }

    // From here on the printed parts have handed over their pages, so later steps must work on the
    // selections.
    copyPartsIntoSelections();

    // Files of the whole document go into every selection, while the files of a part were added
    // only to the selection of that part.
    for (int s = 0; s < outSelections.count(); ++s)
        embedFiles(outSelections[s], embeddedFiles);

    // Keeps selections without pages away from the duplex and paper type calculations.
    removeEmptySelections(outSelections);
    for (int s = 0; s < outSelections.count(); ++s)
        outSelections[s].DuplexCalculation();
    for (int s = 0; s < outSelections.count(); ++s)
        outSelections[s].PaperTypeCalculation();

    // Pages that are neither printed nor archived are dropped only now, so the two calculations
    // above still took them into account.
    for (int s = 0; s < outSelections.count(); ++s) {
        OutSelection& selection = outSelections[s];
        for (int p = selection.count() - 1; p >= 0; --p)
            if (!selection[p].DoPrint && !selection[p].DoArchive)
                selection.RemoveEntry(p);
    }
    // Dropping pages can empty a selection, hence the second pass. If nothing is left, neither the
    // hooks nor the output step run.
    removeEmptySelections(outSelections);
    if (outSelections.count() == 0)
        return;

    if (DocumentOutput.calulateChannelSelection)
        DocumentOutput.calulateChannelSelection(*this);
    if (DocumentOutput.analyseDocForBrevantis)
        DocumentOutput.analyseDocForBrevantis(*this);
    // Makes four calls, those with optional false first. As (physical, optional) the order is
    // (false, false), (true, false), (false, true), (true, true). Note that the loops nest the
    // other way round from the argument order.
    if (DocumentOutput.buildTransPromoInsertions)
        for (bool const optional : {false, true})
            for (bool const physical : {false, true})
                DocumentOutput.buildTransPromoInsertions(*this, hits, physical, optional);
    positions.Flush();
    generateTasks(docDef);
}

// The layout-element parts are never printed; each archived one joins the archive document being
// collected, and a part with archive-index fields begins a new one.
void Document::archiveLayoutElementParts()
{
    // Remembers whether ARCHIVETEXT was set by this method. Only then does emit clear it, so a
    // value the document brought along stays untouched.
    bool archiveTextSetHere = false;
    // Reads entry 0, so outSelections must not be empty when this is called. Both calls below
    // check that first.
    auto emit = [&] {
        if (outSelections[0].count() > 0) {
            outSelections[0].ArchiveSheetNoCalculation();
            supplyArchiveDocument(BuildBVDocument(), docName);
        }
        if (archiveTextSetHere) {
            SetField(ARCHIVETEXTs, StringC(), 1, false);
            archiveTextSetHere = false;
        }
    };
    for (int i = 0; i < parts.count(); ++i) {
        DocumentPart& part = parts[i];
        // An alias name marks a layout-element part. copyPartsIntoSelections skips exactly these,
        // so no part passes through both methods.
        if (part.AliasName.is_null() || part.Item == nullptr || part.Archive != 1)
            continue;
        // Example: of three parts, the first and third have index fields. The first finds nothing
        // collected and just starts, the second joins it, and the third emits the document of the
        // first two before starting its own.
        if (part.ArcRefFields != nullptr && part.ArcRefFields->count() > 0 && outSelections.count() > 0) {
            emit();
            archiveIndex.Flush();
            outSelections.Flush();
        }
        if (JFStatementList::FindField(ARCHIVETEXTs).is_null()) {
            SetField(ARCHIVETEXTs, part.ArchiveText, 1, false);
            archiveTextSetHere = true;
        }
        if (outSelections.count() == 0)
            outSelections.AddNew();
        OutSelection& selection = outSelections[0];
        // Plain assignments are overwritten by each joining part, so the last one decides, whereas
        // volume data, PDF data and pages accumulate.
        selection.ArcPDFProfile = part.ArcPDFProfile;
        if (GlCommonSettings.archiveDuplexFillUp != 0) {
            selection.CompelledDuplexFill = part.CompelledDuplexFill;
            selection.DuplexFillPage = part.DuplexFillPage;
        }
        selection.VolumeData.AddAllAsList(part.VolumeData);
        selection.DPDFData.AddList(part.PDFData);
        for (int p = 0; p < part.Pages.count(); ++p)
            selection.AddAsPointer(std::make_unique<DocPage>(part.Pages[p]));
        // The index comes from the first part that yields entries. Later parts are asked only
        // while it is still empty.
        if (archiveIndex.count() == 0)
            getArchiveIndex(part);
        embedFiles(selection, embeddedFiles);
        embedFiles(selection, part.EmbeddedFiles);
    }
    // A document is otherwise emitted only when the next one begins, so the last one has to be
    // sent here.
    if (outSelections.count() > 0 && outSelections[0].count() > 0)
        emit();
    // copyPartsIntoSelections needs both empty: it fills archiveIndex only when nothing is in it,
    // and it searches outSelections for matching entries.
    archiveIndex.Flush();
    outSelections.Flush();
}

// Every document copy takes the pages of every printed part once per part copy (COPY), into the
// selection of the part's printer and channel.
void Document::copyPartsIntoSelections()
{
    for (int c = 0; c < copies; ++c) {
        for (int i = 0; i < parts.count(); ++i) {
            DocumentPart& part = parts[i];
            if (part.AliasName.is_used() || part.Item == nullptr)
                continue;
            WorkItem& item = *part.Item;
            int const channel = item.envelopeSortSystem.channel;
            // Parts that are not central share the key -1 whatever their channel. Two parts for
            // the same printer with channels 1 and 2 thus meet in one selection if Central is 0,
            // but get two selections if Central is 1.
            int const channelKey = part.Central != 0 ? channel : -1;
            OutSelection* selection = nullptr;
            for (int s = 0; s < outSelections.count() && selection == nullptr; ++s)
                if (outSelections[s].Printer == part.Printer && outSelections[s].Channel == channelKey)
                    selection = &outSelections[s];
            if (selection == nullptr) {
                // The first part to arrive determines the job names, duplex settings, header data
                // and the like. Later parts with the same printer and key add only pages and
                // files.
                selection = outSelections.AddAsPointer(std::make_unique<OutSelection>(
                    part.Printer, channel, part.CentralJobName, part.DecentralJobName, part.JobParameters,
                    part.CompelledDuplexFill, part.DuplexFillPage, part.PageReverser, part.SuppressEnvelopeMarks,
                    part.Central, item.headerWorkItem, item.trailerWorkItem, item.indicantWorkItem,
                    part.HeaderData, part.TrailerData, part.IndicantData, part.VolumeData, part.PDFData,
                    StringC(), part.WorkItemData, part.ESSData));
                selection->SetPDFProfile(part.GetPDFProfile());
                selection->ArcPDFProfile = part.ArcPDFProfile;
                // Stores the same -1 that channelKey uses. Without it the next part that is not
                // central would not find this selection and would open another.
                if (selection->Central == 0)
                    selection->Channel = -1;
            }
            // Stands before the page check, so a part without pages still delivers its files.
            embedFiles(*selection, part.EmbeddedFiles);
            if (part.Pages.count() == 0)
                continue;

            for (int k = 0; k < part.Copies; ++k) {
                int const start = selection->count();
                // Only the very last round may move the pages out of the part, as every earlier
                // one still needs them for copying. With 2 document copies and 3 part copies, five
                // rounds duplicate and the sixth (c = 1, k = 2) moves.
                if (c == copies - 1 && k == part.Copies - 1) {
                    while (part.Pages.count() > 0)
                        selection->AddAtAsPointer(part.Pages.MoveAsPointer(0), selection->count());
                } else {
                    for (int p = 0; p < part.Pages.count(); ++p)
                        selection->AddAsPointer(std::make_unique<DocPage>(part.Pages[p]));
                }
                int const end = selection->count();
                // Unprinted pages stay in the selection because they may still be archived. The
                // flag lets generateTasks notice a selection that mixes both.
                if (part.Print == 0) {
                    selection->containsUnprintedPages = true;
                    for (int p = start; p < end; ++p)
                        (*selection)[p].DoPrint = false;
                }
                // Only the first part copy of the first document copy is archived, so the archive
                // holds the pages once however many copies are printed.
                if (archive != 0 && part.Archive != 0 && k == 0 && c == 0) {
                    if (archiveIndex.count() == 0)
                        getArchiveIndex(part);
                    if (start < end) {
                        DocPage& first = (*selection)[start];
                        // The index travels on the first page of the part, where
                        // splitArchiveDocuments reads it as the start of a new archive document.
                        // If it is empty, the pages join the document before.
                        first.ArchiveInfo = archiveIndex;
                        first.ArchiveText = archiveText;
                    }
                    // Emptied so that the next archived part collects its own index instead of
                    // inheriting this one.
                    archiveIndex.Flush();
                    archiveText = StringC();
                    selection->containsArchiveDocuments = true;
                    for (int p = start; p < end; ++p)
                        (*selection)[p].DoArchive = true;
                }
                for (int p = start; p < end; ++p)
                    (*selection)[p].CopyIndex = c;
                if (end > 0)
                    (*selection)[end - 1].PartEnd = 1;
                // Document copies take precedence in the numbering. With 1 document copy and 3
                // part copies the numbers are 0, 1, 2; with 2 document copies they are 0, 0, 0, 1,
                // 1, 1.
                int const copyNumber = copies > 1 ? c : k;
                for (int p = start; p < end; ++p) {
                    DocPage& page = (*selection)[p];
                    page.PartIndex = i;
                    if (p == start)
                        page.StartWithNewPage = 1;
                    // The text is stored in the fields of the page, not of the document, since the
                    // copies of a page differ in it.
                    page.PageSubForm.fields.AddFieldAsGLOBAL(COPYTEXTs, BuildCopyText(page.CopyText, copyNumber));
                }
            }
        }
    }
}

// --- output documents ----------------------------------------------------------------------------

void Document::generateTasks(DocumentVal& /*docDef*/)
{
    bool const printOn = print != 0;
    bool const archiveOn = archive != 0;
    // In this mode the archived pages can stay in the print document and need no document of their
    // own, unless the condition below finds a reason to split.
    bool const printFileArchive = archiveOn && GlCommonSettings.archiveFileType == CommonSettings::kPrintFile;
    if (!printOn && !archiveOn)
        return;
    if (archiveOn) {
        bool archived = false;
        bool unprintedArchive = false;
        for (int s = 0; s < outSelections.count(); ++s) {
            OutSelection const& selection = outSelections[s];
            // The inner loop stops once an archived page is found, but the outer one goes on,
            // because every selection must be checked for the mix of archived and unprinted pages.
            for (int p = 0; p < selection.count() && !archived; ++p)
                archived = selection[p].DoArchive;
            if (selection.containsArchiveDocuments && selection.containsUnprintedPages)
                unprintedArchive = true;
        }
        // Separate archive documents are needed when nothing is printed, when the archive does not
        // take the print file, or when archived pages are not printed. In the last case
        // printDocument would remove them before they reached the archive.
        if (archived && (!printOn || !printFileArchive || unprintedArchive))
            splitArchiveDocuments();
    }
    // Has to follow the split, because printing deletes the pages with DoPrint off.
    if (printOn)
        printDocument();
}

void Document::emitArchiveDocument(bool designsOnly)
{
    if (designsOnly)
        outSelections[0].ArchiveDesignCalculation();
    else
        outSelections[0].ArchiveSheetNoCalculation();
    supplyArchiveDocument(BuildBVDocument(), docName);
}

// The archived pages leave the selections as archive documents; a page with archive information
// begins a new one.
void Document::splitArchiveDocuments()
{
    JFStatementListReferenceList scopes(this);
    BuildDocumentScopes(*this, scopes);
    OutSelectionListType selections;
    // BuildBVDocument reads the member outSelections. The real selections therefore wait in a
    // local list while the member holds one archive document at a time.
    selections.AppendList(outSelections);

    for (int s = 0; s < selections.count(); ++s) {
        OutSelection& source = selections[s];
        for (int p = 0; p < source.count(); ++p) {
            DocPage& page = source[p];
            if (page.ArchiveInfo.count() > 0 && page.DoArchive) {
                if (outSelections.count() > 0) {
                    emitArchiveDocument(true);
                    outSelections.Flush();
                    archiveIndex.Flush();
                }
                archiveIndex = page.ArchiveInfo;
                SetField(ARCHIVETEXTs, page.ArchiveText, scopes, 1, false);
                // Cleared before the page is copied, so neither the archive copy nor the page kept
                // for printing carries the information any longer.
                page.ArchiveInfo.Flush();
                page.ArchiveText = StringC();
            }
            if (outSelections.count() == 0) {
                OutSelection& archiveSelection = outSelections.AddNew();
                archiveSelection.containsArchiveDocuments = true;
                // Settings and files come from the selection in which the archive document was
                // opened. Archived pages of a later selection without archive information of their
                // own still join it.
                archiveSelection.ArcPDFProfile = source.ArcPDFProfile;
                archiveSelection.DPDFData = source.DPDFData;
                archiveSelection.VolumeData.arcVolVars = source.VolumeData.arcVolVars;
                if (GlCommonSettings.archiveDuplexFillUp != 0) {
                    archiveSelection.CompelledDuplexFill = source.CompelledDuplexFill;
                    archiveSelection.DuplexFillPage = source.DuplexFillPage;
                }
                for (int f = 0; f < source.Files.count(); ++f)
                    archiveSelection.Files.Add(source.Files[f]);
            }
            if (page.DoArchive) {
                // Reset before copying, so the flag is off in both copies. The page is copied
                // rather than moved because it may still have to be printed.
                page.DoArchive = false;
                outSelections[0].AddAsPointer(std::make_unique<DocPage>(page));
            }
        }
    }
    // The print document made afterwards carries the archive index of the last archive document.
    if (outSelections.count() > 0)
        emitArchiveDocument(true);

    outSelections.AppendList(selections);
    // Clears the text of the last archive document, which BuildBVDocument would otherwise pass on
    // to the print document among the globals.
    SetField(ARCHIVETEXTs, StringC(), scopes, 1, false);
    for (int s = 0; s < outSelections.count(); ++s)
        outSelections[s].containsArchiveDocuments = false;
}

// Returns true only if a document was handed to the hook.
bool Document::printDocument()
{
    // If the first page of a selection has no archive information, it takes over the latest seen
    // before it, so a selection does not start without it. The pointer refers to a page in place,
    // so this loop must finish before pages are removed below.
    InfoVarList const* remembered = nullptr;
    for (int s = 0; s < outSelections.count(); ++s) {
        OutSelection& selection = outSelections[s];
        for (int p = 0; p < selection.count(); ++p) {
            DocPage& page = selection[p];
            if (page.ArchiveInfo.count() > 0)
                remembered = &page.ArchiveInfo;
            else if (p == 0 && remembered != nullptr)
                page.ArchiveInfo = *remembered;
        }
    }
    for (int s = 0; s < outSelections.count(); ++s) {
        OutSelection& selection = outSelections[s];
        for (int p = selection.count() - 1; p >= 0; --p)
            if (!selection[p].DoPrint)
                selection.RemoveEntry(p);
    }

    // Counts sheets, not pages: only the front page adds its material, so a sheet printed on both
    // sides counts once. Selections with a negative channel are left out.
    MaterialsC& sheets = envelopeInfo.materials.sheets;
    sheets.Flush();
    for (int s = 0; s < outSelections.count(); ++s) {
        OutSelection const& selection = outSelections[s];
        if (selection.Channel < 0)
            continue;
        for (int p = 0; p < selection.count(); ++p)
            if (selection[p].FrontPage != 0)
                sheets.Add(selection[p].Material);
    }
    sheets.condenseMaterials();
    if (outSelections.count() == 0)
        return false;

    for (int s = 0; s < outSelections.count(); ++s) {
        OutSelection& selection = outSelections[s];
        // Central output exists only for channels 1 and 2. A central selection with channel 3, for
        // example, becomes Central 0 with channel -1, the same state copyPartsIntoSelections gives
        // to parts that are not central.
        if (selection.Central == 1 && selection.Channel != 1 && selection.Channel != 2) {
            selection.Central = 0;
            selection.Channel = -1;
            SysLog.Log2(StringC(u"An OutSelection was found that was on CENTRAL but did not have a Channel 1 "
                                u"or 2. CENTRAL was reset"),
                        StringC(u"Es wurde eine OutSelection gefunden, die auf CENTRAL stand aber keinen Channel "
                                u"1 oder 2 besitzt. CENTRAL wurde zurueckgesetzt"),
                        StringC(), StringC(), StringC(), StringC());
        }
    }
    if (!hasPages(outSelections))
        return false;
    BVDocument* document = BuildBVDocument();
    std::unique_ptr<BVDocument> owned(document);
    if (DocumentOutput.supplyDocument == nullptr)
        EndDocumentStepNotSupported(u"output documents", docName);
    DocumentOutput.supplyDocument(owned.release());
    return true;
}

// Takes the current state of the members, so the caller must have set archiveIndex, ARCHIVETEXT
// and outSelections for this document beforehand. The caller owns the returned pointer.
BVDocument* Document::BuildBVDocument()
{
    auto document = std::make_unique<BVDocument>();
    document->EnvelopeInfo = envelopeInfo;
    document->DPDVInfo = dpdvInfo;
    document->ArchivInfo = archiveIndex;
    document->Qualifier = qualifier;
    document->DocRef = docName;
    document->DocRefFields = docRefFields;
    document->SortKey = sortKey;
    document->JoinKey = joinKey;
    document->TransPromoHits = transPromoHits;
    for (int i = 0; i < Size(); ++i) {
        JFStatement const& statement = (*this)[i];
        // Fields are passed on regardless of their active flag, globals only when active.
        if (statement.type == jfField || (statement.type == jfGlobal && statement.active != 0))
            document->Globals.AddAsPointer(std::make_unique<BVField>(statement.name, statement.value));
    }
    outSelections.BuildBVOutSelectionListType(document->OutSelections);
    return document.release();
}
