// Composing a header, trailer or indicant document: the temporary document over the file-level
// variables, the work item's part, the output selection with the part's copies, and the output
// document. The part's own steps (calculations, rows, tables, page breaks) are the part's header and
// trailer sequence; this file only prepares and finishes around it.
#include "document/HeaderTrailerDocument.h"

#include <algorithm>

#include "config/FieldOrValue.h"
#include "config/WorkItem.h"
#include "core/EventLogC.h"
#include "document/DocPage.h"
#include "document/Document.h"
#include "document/DocumentPart.h"
#include "document/OutSelection.h"
#include "document/PageBreaking.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"
#include "statements/JFStatementListReferenceList.h"

namespace {

constexpr int kWorkItemNotFoundExitCode = -311;
constexpr unsigned kGeneralKind = 0x02; // "-LMT GEN"

WorkItem& findWorkItem(StringC const& name)
{
    WorkItem* item = GlWorkItemList.Find(name);
    if (item == nullptr)
        SysLog.Exit2(kWorkItemNotFoundExitCode, StringC(u"workitem '%1%' not found"),
                     StringC(u"Das WorkItem-Objekt '%1%' konnte nicht gefunden werden"), name, StringC(),
                     StringC(), StringC());
    return *item;
}

bool isChannel(int channel)
{
    return channel == 1 || channel == 2;
}

// The selection takes the part's settings; it is always central, and names no header, trailer or
// indicant work item of its own (it is one).
std::unique_ptr<OutSelection> newSelection(DocumentPart& part, WorkItem& item, StringC const& printer)
{
    auto selection = std::make_unique<OutSelection>(
        printer, item.envelopeSortSystem.channel, StringC(), StringC(), StringC(), part.CompelledDuplexFill,
        part.DuplexFillPage, part.PageReverser, part.SuppressEnvelopeMarks, /*central=*/1, StringC(),
        StringC(), StringC(), part.HeaderData, part.TrailerData, part.IndicantData, part.VolumeData,
        part.PDFData, part.AliasName, part.WorkItemData, part.ESSData);
    selection->SetPDFProfile(part.GetPDFProfile());
    selection->ArcPDFProfile = part.ArcPDFProfile;
    // The constructor merges by name; the job files want the part's lists as they are, repeated
    // names included.
    if (part.PDFData.Size() > 0)
        selection->DPDFData = part.PDFData;
    if (part.WorkItemData.Size() > 0)
        selection->WIDFData = part.WorkItemData;
    if (part.VolumeData.volVars.Size() > 0)
        selection->VolumeData.volVars = part.VolumeData.volVars;
    return selection;
}

// Every copy but the last appends deep copies of the part's pages; the last moves them, so the part
// ends with none. Each copy's run starts a new page and ends the part.
void addCopies(OutSelection& selection, DocumentPart& part, int copies)
{
    int const partPages = part.Pages.count();
    for (int c = 0; c < copies; ++c) {
        int const start = selection.count();
        if (c == copies - 1) {
            while (part.Pages.count() > 0)
                selection.AddAtAsPointer(part.Pages.MoveAsPointer(0), selection.count());
        } else {
            for (int p = 0; p < part.Pages.count(); ++p)
                selection.AddAsPointer(std::make_unique<DocPage>(part.Pages[p]));
        }
        if (selection.count() > 0) {
            DocPage& last = selection[selection.count() - 1];
            last.CopyIndex = 0;
            if (partPages > 0)
                last.PartEnd = 1;
        }
        for (int p = start; p < selection.count(); ++p) {
            selection[p].PartIndex = 0;
            if (p == start)
                selection[p].StartWithNewPage = 1;
        }
    }
}

// A simplex file prints every header and trailer page on its own sheet; an indicant document is
// printed apart from the file and keeps its duplex settings.
void makeSimplex(OutSelection& selection)
{
    selection.CompelledDuplexFill = 0;
    selection.DuplexFillPage = StringC();
    for (int p = 0; p < selection.count(); ++p) {
        selection[p].Duplex = -1;
        selection[p].BackPage = StringC();
    }
}

} // namespace

HeaderTrailerDocument::HeaderTrailerDocument(FileDescriptor& file, JFStatementList& data,
                                             StringC const& workItemName, StringC const& kind)
    : file_(file), data_(data), kind_(kind), indicant_(kind == StringC(kIndicantDocumentKind)),
      document_(std::make_unique<Document>()), usage_(std::make_unique<PagesSpaceUsageC>())
{
    document_->docName = kind;
    document_->AddList(data);
    scopes_ = std::make_unique<JFStatementListReferenceList>(document_.get());
    BuildHeaderTrailerScopes(*document_, *scopes_);
    part_ = document_->parts.AddAsPointer(std::make_unique<DocumentPart>(workItemName));
    part_->Doc = document_.get();
    part_->DataBindEntry = document_.get();
}

HeaderTrailerDocument::~HeaderTrailerDocument() = default;

OutSelection& HeaderTrailerDocument::Compose()
{
    WorkItem& item = findWorkItem(part_->Name);
    SysLog.Log2(kGeneralKind, StringC(u"processing %1% workitem '%2%'"),
                StringC(u"Das %1%-WorkItem '%2%' wird verarbeitet"), kind_, part_->Name, StringC(),
                StringC());
    part_->RunHeaderTrailerSteps(item, *document_, *scopes_, data_, indicant_, *usage_);
    addSelection(item);
    if (isChannel(item.envelopeSortSystem.channel) && part_->SuppressEnvelopeMarks == 0)
        fillEnvelopeRecord(item);
    addCopies(*selection_, *part_, std::max(1, item.copies.GetInt(*document_)));
    if (file_.SimplexJob && !indicant_)
        makeSimplex(*selection_);
    return *selection_;
}

std::unique_ptr<BVDocument> HeaderTrailerDocument::Finish()
{
    if (part_->Print == 0)
        return nullptr;
    selection_->DuplexCalculation();
    selection_->PaperTypeCalculation();
    std::unique_ptr<BVDocument> output(document_->BuildBVDocument());
    BVOutSelectionListType& outSelections = output->OutSelections;
    if (outSelections.count() > 0)
        outSelections[outSelections.count() - 1].OutputFile = &file_;
    return output;
}

void HeaderTrailerDocument::addSelection(WorkItem& item)
{
    // An indicant is printed on the printer its work item names: the part took that value after the
    // indicant fields, on which it may depend.
    StringC const& printer = indicant_ ? part_->Printer : file_.Printer;
    selection_ = document_->outSelections.AddAsPointer(newSelection(*part_, item, printer));
}

// The envelope record, each value evaluated on the document; without a DOCREF the document is
// referred to by its kind.
void HeaderTrailerDocument::fillEnvelopeRecord(WorkItem& item)
{
    Document& document = *document_;
    EnvelopeSortSystemC& sorting = item.envelopeSortSystem;
    EnvelopeInfo& envelope = document.envelopeInfo;
    envelope.EnvelopeSortSystemType = sorting.type.Get(document);
    envelope.Aussteuern = sorting.divert.GetInt(document);
    envelope.AussteuernFach1 = sorting.divertBin[0].GetInt(document);
    envelope.AussteuernFach2 = sorting.divertBin[1].GetInt(document);
    envelope.AussteuernFach3 = sorting.divertBin[2].GetInt(document);
    envelope.Mandant = sorting.client.Get(document);
    envelope.Descriptor = sorting.jobDescriptor.Get(document);
    envelope.Feature1 = sorting.feature[0].GetInt(document);
    envelope.Feature2 = sorting.feature[1].GetInt(document);
    envelope.Feature3 = sorting.feature[2].GetInt(document);
    envelope.Feature4 = sorting.feature[3].GetInt(document);
    StringC const docRef = sorting.docRef.Get(document);
    envelope.DocRef = docRef.is_used() ? docRef : document.docName;
    envelope.RefFieldValue = envelope.DocRef.to_int();
    envelope.EndOfJob = sorting.endOfJob.GetInt(document);
    envelope.ProductionType = sorting.productionType.Get(*scopes_);
}

std::unique_ptr<BVDocument> BuildHeaderOrTrailerDoc(FileDescriptor& file, JFStatementList& data,
                                                    StringC const& workItemName, StringC const& kind)
{
    HeaderTrailerDocument document(file, data, workItemName, kind);
    document.Compose();
    return document.Finish();
}
