// The header, trailer and indicant documents of an output file: composed by the registered document
// model from the file's variables, then finished for the file. A header or trailer document is
// written into its file after the job's documents; its pages were counted into the file when the
// series totals were made, so writing it takes back what it counted.
#include "outfiles/FileDescriptor.h"

#include "core/EventLogC.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptorListType.h"
#include "outfiles/HeaderTrailerDocuments.h"
#include "outfiles/OUT_XTF_FilesC.h"
#include "outfiles/TicketingVarsConfigC.h"

namespace {

constexpr int kNotSupportedExitCode = -110;

HeaderTrailerDocumentsI* registeredDocuments = nullptr;

std::unique_ptr<BVDocument> composeDocument(FileDescriptor& file, JFStatementList& data,
                                            StringC const& workItemName, char16_t const* kind)
{
    if (registeredDocuments == nullptr)
        SysLog.Exit2(kNotSupportedExitCode,
                     StringC(u"the %1% workitem '%2%' of the output file '%3%' is not supported yet"),
                     StringC(u"Das %1%-WorkItem '%2%' der Ausgabedatei '%3%' wird noch nicht unterstuetzt"),
                     StringC(kind), workItemName, file.Directory + file.FileName + file.Extension, StringC());
    return registeredDocuments->BuildHeaderOrTrailerDoc(file, data, workItemName, StringC(kind));
}

// What the header and trailer pages counted into their file, read before the writing consumes the
// pages. Without duplex fill the writing counts the plain pages as filled ones, where the pages
// counted none before: taking back the selection's own filled counts leaves every page counted once.
struct WrittenCounts
{
    int pages;
    int sheets;
    int pagesFill;
    int sheetsFill;
    int fillPages;
};

WrittenCounts countsOf(BVOutSelection const& selection)
{
    return {selection.PageNo, selection.SheetNo, selection.PageNoFill, selection.SheetNoFill,
            selection.FillPages};
}

void uncount(FileDescriptor& file, WrittenCounts const& counts)
{
    --file.NoDocs;
    file.NoPages -= counts.pages;
    file.NoSheets -= counts.sheets;
    file.NoPagesFill -= counts.pagesFill;
    file.NoSheetsFill -= counts.sheetsFill;
    file.NoFillPages -= counts.fillPages;
}

} // namespace

HeaderTrailerDocumentsI::~HeaderTrailerDocumentsI() = default;

HeaderTrailerDocumentsI* GetHeaderTrailerDocuments()
{
    return registeredDocuments;
}

void SetHeaderTrailerDocuments(HeaderTrailerDocumentsI* documents)
{
    registeredDocuments = documents;
}

std::unique_ptr<BVDocument> FileDescriptor::BuildHeaderOrTrailerOS1(JFStatementList& data, bool header)
{
    JFStatementList variables;
    BuildHeaderOrTrailerData(data, variables, header);
    return header ? composeDocument(*this, variables, HeaderWorkItem, kHeaderDocumentKind)
                  : composeDocument(*this, variables, TrailerWorkItem, kTrailerDocumentKind);
}

void FileDescriptor::BuildHeaderOrTrailerOS2(BVDocument& document, bool header)
{
    document.CopyGlobalsToRefPageGlobals();
    document.EnvelopeInfo.JobID = JobID;
    if (document.OutSelections.count() == 0)
        return;
    BVOutSelection& selection = document.OutSelections[document.OutSelections.count() - 1];
    if (header)
        InserterSequence = InserterSequenceStart - selection.count();
    if (selection.Channel == -1)
        selection.Channel = Channel;
    if (selection.Channel > 0 && selection.SuppressEnvelopeMarks == 0 &&
        document.EnvelopeInfo.EnvelopeSortSystemType.is_used())
        document.SetEnvelopeSortMarks(selection, header);
    selection.Channel = Channel;
    if (selection.CompelledDuplexFill != 0 && selection.OutputFile != nullptr &&
        !selection.OutputFile->SimplexJob)
        selection.FillUpDuplexPages(selection.DuplexFillPage);
    if (Channel == 1)
        document.EnvelopeInfo.Channel1Sel = 0;
    else if (Channel == 2)
        document.EnvelopeInfo.Channel2Sel = 0;

    TicketingVarsConfigC const& ticketing = registeredDocuments->TicketingVarsConfig();
    if (ticketing.enabled != 0)
        FileDescriptorList.GetXTFFiles().writeDocument(document, ticketing, /*useSecondCounter=*/header);
    BVOutSelection& first = document.OutSelections[0];
    FileDescriptor& target = first.OutputFile != nullptr ? *first.OutputFile : *this;
    WrittenCounts const counts = countsOf(first);
    document.AddDocToFile(target, header);
    uncount(target, counts);
}

std::unique_ptr<BVDocument> FileDescriptor::BuildIndicantFD(const ListT<FileSeriesCounter>& counters,
                                                            JFStatementList& data, JFStatementList& fields,
                                                            int seriesIndex)
{
    JFStatementList variables;
    BuildHeaderOrTrailerData(data, variables, true);
    std::unique_ptr<BVDocument> document =
        composeDocument(*this, variables, IndicantWorkItem, kIndicantDocumentKind);
    if (!document)
        return document;
    BuildHeaderOrTrailerCounter(counters, seriesIndex, document->Globals);
    for (int i = 0; i < variables.Size(); ++i)
        fields.AddVarAsFIELD(variables[i].name, variables[i].value);
    document->CopyGlobalsToRefPageGlobals();
    if (document->OutSelections.count() > 0) {
        BVOutSelection& selection = document->OutSelections[document->OutSelections.count() - 1];
        if (selection.CompelledDuplexFill != 0)
            selection.FillUpDuplexPages(selection.DuplexFillPage);
    }
    return document;
}
