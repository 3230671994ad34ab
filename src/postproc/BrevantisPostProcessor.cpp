// Writing one finished document: page materials, print files, page order and duplex fill, the
// document's reference variables, job tickets, page counters, and the pages into their files.
#include "postproc/BrevantisPostProcessor.h"

#include <map>
#include <memory>
#include <vector>

#include "config/CommonSettings.h"
#include "core/EventLogC.h"
#include "document/RunGlobals.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"
#include "outfiles/FileDescriptorListType.h"
#include "outfiles/OUT_XTF_FileC.h"
#include "outfiles/OUT_XTF_FilesC.h"

BrevantisPostProcessor BVProcessor;

namespace postproc {
// The extern declarations in the header give these constants external linkage; a const at
// namespace scope would otherwise be private to this source file.
const StringC C1PAGEOFFSETs{u"C1PAGEOFFSET"};
const StringC C1SHEETOFFSETs{u"C1SHEETOFFSET"};
const StringC C2PAGEOFFSETs{u"C2PAGEOFFSET"};
const StringC C2SHEETOFFSETs{u"C2SHEETOFFSET"};
} // namespace postproc

namespace {

StringC decimal(int value)
{
    return StringC(value, 10);
}

// Both overloads write into doc.DocRefFields, the same list that pageOffset reads and that
// setSelectionVariables saves and restores between selections.
void setVariable(BVDocument& doc, const char16_t* name, const StringC& value)
{
    doc.DocRefFields.SetField(StringC(name), value, 1, false);
}

void setVariable(BVDocument& doc, const StringC& name, const StringC& value)
{
    doc.DocRefFields.SetField(name, value, 1, false);
}

// A channel index that names no selection, such as -1, gives nullptr, which callers test. The
// pointer refers into OutSelections, so it must not be used after entries are removed in steps 14
// and 15.
BVOutSelection* selectionAt(BVDocument& doc, int index)
{
    return index >= 0 && index < doc.OutSelections.count() ? &doc.OutSelections[index] : nullptr;
}

// Step 2: a front page takes the letter's sheet material of its id, a rear page the default.
void completePageMaterials(BVDocument& doc, BVOutSelection* selection)
{
    if (selection == nullptr)
        return;
    for (int i = 0; i < selection->count(); ++i) {
        BVDocPage& page = (*selection)[i];
        if (page.FrontPage != 0) {
            // Copied first, because the next statement overwrites the whole Material, including
            // the id used for the lookup.
            const StringC materialId = page.Material.MaterialID;
            page.Material = *doc.EnvelopeInfo.materials.sheets.findOrCreate(materialId);
            // The entry copied from the envelope carries its own No; a single front page stands
            // for one sheet.
            page.Material.No = 1;
        } else {
            page.Material.init();
        }
    }
}

// The offset of a page range: the first of the two variables that holds a value other than 0.
int pageOffset(const BVDocument& doc, const StringC* first, const StringC& second)
{
    // With C1PAGEOFFSET 10 and C1SHEETOFFSET 500 the result is 10; with C1PAGEOFFSET 0 it is 500.
    // The two are never added. A null first goes straight to the second variable.
    int offset = first != nullptr ? doc.DocRefFields.FindField(*first).to_int() : 0;
    if (offset == 0)
        offset = doc.DocRefFields.FindField(second).to_int();
    return offset;
}

// The selection's page range in its file: after the generated pages of the selections that were
// given a range in that file before.
void setPageRange(BVDocument& doc, BVOutSelection& selection, int offset, const char16_t* from, const char16_t* to)
{
    // PagePosition is kept without the offset and moves on with each call, so call this once per
    // selection and only with a file set. With offset 100, PagePosition 10 and 4 generated pages
    // the range is 111 to 114 and PagePosition becomes 14; the next selection in that file starts
    // at 115.
    FileDescriptor& file = *selection.OutputFile;
    setVariable(doc, from, decimal(offset + file.PagePosition + 1));
    file.PagePosition += selection.GenPageNo;
    setVariable(doc, to, decimal(offset + file.PagePosition));
}

// The paper types of the selection by their in-tray order, summed per paper type in order of first
// appearance; in-trays with '<' or '>' (exit trays) and entries without paper type do not count.
void setPaperTypes(BVDocument& doc, BVOutSelection& selection, const char16_t* prefix)
{
    PaperTypeList& types = selection.PaperTypes;
    // Sorts the selection's own list in place, before summing, because the numbers in the variable
    // names follow the order in which papers are first met.
    if (types.count() > 1)
        types.quickAsc(0, types.count() - 1, true);
    // A vector with a linear search keeps the order of first appearance, which a map sorted by
    // name would lose.
    std::vector<std::pair<StringC, int>> sums;
    for (int i = 0; i < types.count(); ++i) {
        const PaperType& type = types[i];
        if (type.Intray.contains(u'<') || type.Intray.contains(u'>') || !type.Paper.is_used())
            continue;
        auto found = sums.begin();
        while (found != sums.end() && !(found->first == type.Paper))
            ++found;
        if (found == sums.end())
            sums.emplace_back(type.Paper, type.Count);
        else
            found->second += type.Count;
    }
    // Numbering starts at 1. With prefix C1PAPERTYPE and entries A 2, B 1, A 3 this sets
    // C1PAPERTYPE1_NAME to A, C1PAPERTYPE1_NO to 5, C1PAPERTYPE2_NAME to B and C1PAPERTYPE2_NO to
    // 1. Numbers beyond the last paper are not cleared, so values from an earlier call would
    // remain.
    for (std::size_t n = 0; n < sums.size(); ++n) {
        const StringC base = StringC(prefix) + decimal(static_cast<int>(n) + 1);
        setVariable(doc, base + u"_NAME", sums[n].first);
        setVariable(doc, base + u"_NO", decimal(sums[n].second));
    }
}

// The document's lines in the reference files of its print file: for central selections, and for
// decentral ones when COMMONSETTINGS DECENTRALREFFILES asks for them.
void addReferenceRecords(BVDocument& doc, BVOutSelection& selection)
{
    if (selection.OutputFile == nullptr || (selection.Central == 0 && GlCommonSettings.decentralRefFiles == 0))
        return;
    if (GlCommonSettings.outFileDocRefFields.count() > 0)
        doc.AddDocRef(*selection.OutputFile);
    if (GlCommonSettings.outFileSapRefFields.count() > 0)
        doc.AddSAPRef(*selection.OutputFile);
}

// Fill counts of channel 1 and channel 2, copied in step 6 after the duplex fill. A channel
// without a selection keeps its zeros.
struct FillCounts
{
    int pages1 = 0;
    int sheets1 = 0;
    int pages2 = 0;
    int sheets2 = 0;
};

// Step 10: the variables of a letter with envelope channels.
void setEnvelopeVariables(BVDocument& doc, BVOutSelection& first, BVOutSelection* second, const FillCounts& fill)
{
    // Needs a file on the first selection. The second is null when channel 2 has no selection or
    // no file; the CHANNEL2 counts are still set then, as they come from the envelope and the fill
    // counts.
    const EnvelopeInfo& envelope = doc.EnvelopeInfo;
    FileDescriptor& file1 = *first.OutputFile;
    FileDescriptor* file2 = second != nullptr ? second->OutputFile : nullptr;
    setVariable(doc, u"CHANNEL1_FILENAME", file1.FileName + u".pdf");
    // Name and printer of channel 2 are taken from the channel-1 descriptor, while its job id
    // comes from the second selection's own file.
    if (file1.Channel2FileName.is_used())
        setVariable(doc, u"CHANNEL2_FILENAME", file1.Channel2FileName + u".pdf");
    setVariable(doc, u"CHANNEL1_JOBID", file1.JobID);
    if (file2 != nullptr)
        setVariable(doc, u"CHANNEL2_JOBID", file2->JobID);
    setVariable(doc, u"CHANNEL1_PRINTER", file1.Printer);
    setVariable(doc, u"CHANNEL2_PRINTER", file1.Channel2Printer);
    setVariable(doc, u"CHANNEL1_SHEETS", decimal(envelope.Channel1Sheets));
    setVariable(doc, u"CHANNEL2_SHEETS", decimal(envelope.Channel2Sheets));
    setVariable(doc, u"CHANNEL1_SHEETS_FILL", decimal(fill.sheets1));
    setVariable(doc, u"CHANNEL2_SHEETS_FILL", decimal(fill.sheets2));
    setVariable(doc, u"PRINTED_SHEETS", decimal(envelope.Channel1Sheets + envelope.Channel2Sheets));
    setVariable(doc, u"ADDITIONAL_SHEETS", decimal(envelope.materials.insertions.GetTotalNo()));
    setVariable(doc, u"ENVELOPESHEETS", decimal(envelope.materials.GetTotalNo()));
    setVariable(doc, u"CHANNEL1_PAGES", decimal(envelope.Channel1Pages));
    setVariable(doc, u"CHANNEL2_PAGES", decimal(envelope.Channel2Pages));
    setVariable(doc, u"CHANNEL1_PAGES_FILL", decimal(fill.pages1));
    setVariable(doc, u"CHANNEL2_PAGES_FILL", decimal(fill.pages2));
    setVariable(doc, u"PRINTED_PAGES", decimal(envelope.Channel1Pages + envelope.Channel2Pages));
    setVariable(doc, u"ENVELOPEWEIGHT", StringC(envelope.materials.GetTotalWeight()));
    setVariable(doc, u"DOCREF", doc.DocRef);

    setPageRange(doc, first, pageOffset(doc, &postproc::C1PAGEOFFSETs, postproc::C1SHEETOFFSETs), u"C1FROMPAGE",
                 u"C1TOPAGE");
    setPaperTypes(doc, first, u"C1PAPERTYPE");
    // Runs after the range of channel 1: when both channels print into one file, PagePosition has
    // already moved past the first selection, so the second range follows it without overlap.
    if (second != nullptr && file2 != nullptr) {
        setPageRange(doc, *second, pageOffset(doc, &postproc::C2PAGEOFFSETs, postproc::C2SHEETOFFSETs),
                     u"C2FROMPAGE", u"C2TOPAGE");
        setPaperTypes(doc, *second, u"C2PAPERTYPE");
    }
    // Comes last, when the variables of both channels are set, and once per letter: just the
    // channel-1 file gets the reference lines.
    addReferenceRecords(doc, first);
}

// Step 11: the variables of each selection of a document without envelope channel, each selection
// seeing only its own values.
void setSelectionVariables(BVDocument& doc)
{
    // Read once before the loop, so every selection is moved by the same offset.
    const int offset = pageOffset(doc, nullptr, postproc::C1SHEETOFFSETs);
    setVariable(doc, u"DOCREF", doc.DocRef);
    const int selections = doc.OutSelections.count();
    std::unique_ptr<JFStatementList> saved;
    // The copy is taken after DOCREF is set, so DOCREF survives each restore. A single selection
    // needs no copy.
    if (selections > 1)
        saved = std::make_unique<JFStatementList>(doc.DocRefFields);
    for (int i = 0; i < selections; ++i) {
        BVOutSelection& selection = doc.OutSelections[i];
        // Skipping the restore below does no harm here, since this pass has not changed any
        // variable.
        if (selection.OutputFile == nullptr)
            continue;
        FileDescriptor& file = *selection.OutputFile;
        // NoDocs is read before step 15 hands the document to the file, hence the 1 added for the
        // document itself.
        setVariable(doc, u"CHANNEL1_FILE_DOC_NO", decimal(file.NoDocs + 1));
        setVariable(doc, u"CHANNEL1_FILENAME", file.FileName + u".pdf");
        setVariable(doc, u"CHANNEL1_JOBID", file.JobID);
        setVariable(doc, u"CHANNEL1_PRINTER", file.Printer);
        setVariable(doc, u"CHANNEL1_SHEETS", decimal(selection.SheetNo));
        // Without an envelope there is no second channel, no insertion and no envelope weight, so
        // those variables are set to fixed zeros.
        setVariable(doc, u"CHANNEL2_SHEETS", StringC(u"0"));
        setVariable(doc, u"CHANNEL1_SHEETS_FILL", decimal(selection.SheetNoFill));
        setVariable(doc, u"CHANNEL2_SHEETS_FILL", StringC(u"0"));
        setVariable(doc, u"PRINTED_SHEETS", decimal(selection.SheetNo));
        setVariable(doc, u"ADDITIONAL_SHEETS", StringC(u"0"));
        setVariable(doc, u"ENVELOPESHEETS", StringC(u"0"));
        setVariable(doc, u"CHANNEL1_PAGES", decimal(selection.PageNo));
        setVariable(doc, u"CHANNEL2_PAGES", StringC(u"0"));
        setVariable(doc, u"CHANNEL1_PAGES_FILL", decimal(selection.PageNoFill));
        setVariable(doc, u"CHANNEL2_PAGES_FILL", StringC(u"0"));
        setVariable(doc, u"PRINTED_PAGES", decimal(selection.PageNo));
        setVariable(doc, u"ENVELOPEWEIGHT", StringC(u"0.0"));
        setPageRange(doc, selection, offset, u"C1FROMPAGE", u"C1TOPAGE");
        setPaperTypes(doc, selection, u"C1PAPERTYPE");
        addReferenceRecords(doc, selection);
        // Without this, a selection with one paper type would still show C1PAPERTYPE2 and higher
        // from a predecessor with more. After the last selection nothing is restored, so its
        // values stay in the document.
        if (saved != nullptr && i + 1 < selections)
            doc.DocRefFields = *saved;
    }
}

// Step 8.2: the ticket of the series the channel-1 file belongs to, created on first use.
void writeSeriesTicket(BVDocument& doc, BVOutSelection& first)
{
    FileDescriptor* head = first.OutputFile;
    if (head == nullptr)
        return;
    // A valid SeriesIndex leads to the descriptor that holds the ticket for the whole series; with
    // an index out of range, such as -1, the file keeps its own ticket.
    if (head->SeriesIndex >= 0 && head->SeriesIndex < FileDescriptorList.count())
        head = &FileDescriptorList[head->SeriesIndex];
    const TicketingVarsConfigC& switches = RunSettings.SeriesTicketingVarsConfig;
    // Later documents of the series find the ticket here and are added to it. The two switches
    // below are therefore read just once, when the ticket is created.
    if (!head->XTFFile) {
        auto ticket = std::make_unique<OUT_XTF_FileC>(head->FileName + u".cs");
        ticket->optimizeTicket = switches.optimized != 0;
        ticket->abstractMaterials = switches.abstractMaterial != 0;
        ticket->fileType = StringC(u"CSXTF");
        // The move leaves the local pointer empty, so the ticket's settings have to be made before
        // it.
        head->XTFFile = makeOpaque(std::move(ticket));
    }
    head->XTFFile->writeDocument(doc, switches, true);
}

// Step 13: the eight counters on every page. Selections that share a file count on from each
// other, so that no two pages of the file get one number.
void appendPageCounters(BVDocument& doc)
{
    // What earlier selections of this document have put into a file. The file's own totals do not
    // contain these pages yet, as they are written in step 15.
    struct Running
    {
        int pages = 0;
        int pagesFill = 0;
        int sheets = 0;
    };
    std::map<const FileDescriptor*, Running> running;
    for (int k = 0; k < doc.OutSelections.count(); ++k) {
        BVOutSelection& selection = doc.OutSelections[k];
        if (selection.OutputFile == nullptr)
            continue;
        const FileDescriptor& file = *selection.OutputFile;
        // The first use of a file creates an entry of zeros; a later selection with the same file
        // gets the sums left by the earlier one.
        Running& before = running[&file];
        int fronts = 0;
        for (int i = 0; i < selection.count(); ++i) {
            BVDocPage& page = selection[i];
            // Counted before the numbers are formed, so sheet numbers need no extra 1 and a rear
            // page shares the number of its front. With NoSheets 10, the pages front, rear, front,
            // rear get FILESHEET_NO 11, 11, 12, 12.
            if (page.FrontPage != 0)
                ++fronts;
            const int index = i + before.pages;
            const int pagesFill = i + before.pagesFill;
            const int sheets = fronts + before.sheets;
            BVFieldList& fields = page.Fields;
            fields.Add(BVField(StringC(u"FILE_DOC_NO"), decimal(file.NoDocs + 1)));
            fields.Add(BVField(StringC(u"SERIES_DOC_NO"), decimal(file.NoDocs + file.DocsBeforeInSeries + 1)));
            // With NoPages 20, a first selection of 4 pages gets 21 to 24, and a second one in the
            // same file goes on with 25. The series number adds the pages of the files before:
            // with PagesBeforeInSeries 500, page 21 becomes 521.
            fields.Add(BVField(StringC(u"FILEPAGE_NO"), decimal(index + file.NoPages + 1)));
            fields.Add(BVField(StringC(u"SERIESPAGE_NO"), decimal(index + file.NoPages + file.PagesBeforeInSeries + 1)));
            fields.Add(BVField(StringC(u"SERIESPAGE_NO_FILL"),
                               decimal(pagesFill + file.NoPagesFill + file.PagesFillBeforeInSeries + 1)));
            fields.Add(BVField(StringC(u"FILESHEET_NO"), decimal(sheets + file.NoSheets)));
            fields.Add(BVField(StringC(u"SERIESSHEET_NO"), decimal(sheets + file.NoSheets + file.SheetsBeforeInSeries)));
            fields.Add(BVField(StringC(u"SERIESSHEET_NO_FILL"),
                               decimal(sheets + file.NoSheetsFill + file.SheetsFillBeforeInSeries)));
        }
        before.pages += selection.count();
        before.pagesFill += selection.count();
        before.sheets += fronts;
    }
}

// Step 14: a later selection with the same file gives its pages and their counts to the first one
// and goes.
void mergeSelectionsSharingAFile(BVDocument& doc)
{
    BVOutSelectionListType& selections = doc.OutSelections;
    for (int i = 0; i < selections.count(); ++i) {
        // No increment in the loop head: after RemoveEntry the next selection has moved to index j
        // and must be compared too. Selections using files X, Y, X end as two, the third joined to
        // the first.
        for (int j = i + 1; j < selections.count();) {
            // Compares descriptor pointers. Two selections without a file are equal as well and
            // get merged, but step 15 writes neither.
            if (selections[j].OutputFile != selections[i].OutputFile) {
                ++j;
                continue;
            }
            BVOutSelection& target = selections[i];
            BVOutSelection& source = selections[j];
            // Taking the front page each time keeps the page order, and the counters added in step
            // 13 travel along in the page's fields.
            while (source.count() > 0)
                target.AddAsPointer(source.MoveAsPointer(0));
            // The file counts the merged run of pages from the selection's counts.
            target.PageNo += source.PageNo;
            target.SheetNo += source.SheetNo;
            target.GenPageNo += source.GenPageNo;
            target.PageNoFill += source.PageNoFill;
            target.SheetNoFill += source.SheetNoFill;
            target.FillPages += source.FillPages;
            selections.RemoveEntry(j);
        }
    }
}

} // namespace

// The order of the steps matters: files are assigned before anything reads OutputFile, pages are
// filled before they are counted, and variables and counters are set before the write. The
// caller's document is used up, as its selections are removed at the end.
void BrevantisPostProcessor::ProcessDocument(BVDocument& doc, const StringC& processName, int provider,
                                             const StringC& jobName)
{
    // 1. Postage of the letter: by its postal service provider, else by the franking service.
    if (provider >= 0)
        doc.CalulatePostalServiceProvider(processName, provider);
    else
        doc.CalulateDPDVFrei(processName, jobName);

    // A reference, so the steps below see what later calls change in the document's envelope data.
    EnvelopeInfo& envelope = doc.EnvelopeInfo;
    // 2. Page materials, channel 2 first.
    completePageMaterials(doc, selectionAt(doc, envelope.Channel2Sel));
    completePageMaterials(doc, selectionAt(doc, envelope.Channel1Sel));

    // 3. Print files, match codes, envelope marks.
    doc.SetEnvelopeSortMarks(jobName);
    // A selection may still have no file afterwards. The later steps test for that, and step 15
    // drops its pages unwritten.
    doc.AssignPrint2FileDescriptors(FileDescriptorList, jobName);

    // 4. and 5. Page order, duplex fill, generated pages.
    for (int i = 0; i < doc.OutSelections.count(); ++i)
        if (doc.OutSelections[i].PageReverser != 0)
            doc.OutSelections[i].Pagereverser();
    // A second loop, after the reversal, so the fill works on the final page order.
    // SetGeneratedSheetNo runs after the fill, and also for selections that need none or belong to
    // a simplex job.
    for (int i = 0; i < doc.OutSelections.count(); ++i) {
        BVOutSelection& selection = doc.OutSelections[i];
        if (selection.CompelledDuplexFill != 0 && selection.OutputFile != nullptr && !selection.OutputFile->SimplexJob)
            selection.FillUpDuplexPages(selection.DuplexFillPage);
        selection.SetGeneratedSheetNo();
    }

    // 6. Fill counts of the channels.
    BVOutSelection* first = selectionAt(doc, envelope.Channel1Sel);
    // Both pointers stay valid through step 11, because no selection is removed before step 14.
    BVOutSelection* second = selectionAt(doc, envelope.Channel2Sel);
    FillCounts fill;
    if (first != nullptr) {
        fill.pages1 = first->PageNoFill;
        fill.sheets1 = first->SheetNoFill;
    }
    if (second != nullptr) {
        fill.pages2 = second->PageNoFill;
        fill.sheets2 = second->SheetNoFill;
    }

    // 7. Consumption and qualifiers.
    setVariable(doc, u"PAPER_CONSUMPTION", doc.getPaperConsumptionReport());
    setVariable(doc, u"FINISHING_CONSUMPTION", doc.getFinishingConsumptionReport());
    // Optional values are set only when used, so an unused one does not overwrite a variable of
    // that name already in the document.
    if (doc.Qualifier.is_used())
        setVariable(doc, u"QUALIFIER", doc.Qualifier);
    if (envelope.ProcessQualifier.is_used())
        setVariable(doc, u"PROCESSQUALIFIER", envelope.ProcessQualifier);
    if (envelope.ProcessQualifier2.is_used())
        setVariable(doc, u"PROCESSQUALIFIER2", envelope.ProcessQualifier2);
    if (envelope.RunName.is_used())
        setVariable(doc, u"RUNNAME", envelope.RunName);

    // 8. Job tickets.
    if (RunSettings.TicketingVarsConfig.enabled != 0)
        FileDescriptorList.GetXTFFiles().writeDocument(doc, RunSettings.TicketingVarsConfig, false);
    // Unlike the ticket above, this one needs a channel-1 selection, whose file leads to the
    // series. Both see the selections still separate, before step 14 joins them.
    if (RunSettings.SeriesTicketingVarsConfig.enabled != 0 && first != nullptr)
        writeSeriesTicket(doc, *first);

    // 9. to 11. Reference variables.
    const bool referenceMode =
        GlCommonSettings.outFileDocRefFields.count() > 0 || GlCommonSettings.outFileSapRefFields.count() > 0;
    if (first != nullptr && first->OutputFile != nullptr) {
        // The two numbers need a file on both channels. If the channels share one with NoDocs 41,
        // both numbers are 42.
        if (second != nullptr && second->OutputFile != nullptr) {
            const StringC docNo1 = decimal(first->OutputFile->NoDocs + 1);
            const StringC docNo2 = decimal(second->OutputFile->NoDocs + 1);
            // Added to the globals even without reference fields configured, and before step 12,
            // which copies the globals on.
            doc.Globals.Add(BVField(StringC(u"CHANNEL1_FILE_DOC_NO"), docNo1));
            doc.Globals.Add(BVField(StringC(u"CHANNEL2_FILE_DOC_NO"), docNo2));
            if (referenceMode) {
                setVariable(doc, u"CHANNEL1_FILE_DOC_NO", docNo1);
                setVariable(doc, u"CHANNEL2_FILE_DOC_NO", docNo2);
            }
        }
        if (referenceMode)
            setEnvelopeVariables(doc, *first, second != nullptr && second->OutputFile != nullptr ? second : nullptr,
                                 fill);
    } else if (envelope.Channel1Sel < 0 && referenceMode) {
        // Reached only when the channel-1 index is negative. A letter whose channel 1 is set but
        // has no file gets neither group of reference variables.
        setSelectionVariables(doc);
    }

    // 12. to 14.
    doc.CopyGlobalsToRefPageGlobals();
    // Runs before the merge, while each selection still has its own page list; the running sums
    // make the numbers continue across selections of one file.
    appendPageCounters(doc);
    mergeSelectionsSharingAFile(doc);

    // 15. Write.
    while (doc.OutSelections.count() > 0) {
        // After step 14 no two selections share a file, so AddDocToFile is called at most once per
        // file for this document.
        BVOutSelection& selection = doc.OutSelections[0];
        if (selection.OutputFile != nullptr && selection.count() > 0)
            doc.AddDocToFile(*selection.OutputFile, false);
        // Removed whether it was written or not; otherwise a selection without a file or pages
        // would keep the loop from ending.
        doc.OutSelections.RemoveEntry(0);
    }
}
