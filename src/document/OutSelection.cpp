/*
 * Creates the output selections of a document under construction and turns them into those of the
 * finished output document. NewOutSelectionForPart gathers the settings of a part and its work
 * item into a selection, which then collects pages and files. At the end
 * BuildBVOutSelectionListType converts the whole list, calling BuildBVOutSelection for each
 * selection, which in turn converts its pages and embedded files. Conversion uses up its source:
 * pages and selections are deleted once copied, so it can run only once and must come after
 * everything that still reads them.
 */
#include "document/OutSelection.h"

#include <memory>

#include "config/WorkItem.h"
#include "document/DocumentPart.h"
#include "outdoc/BVDocPage.h"
#include "outdoc/BVFile.h"
#include "outdoc/BVOutSelection.h"
#include "outdoc/BVOutSelectionListType.h"

void DocFile::BuildBVFile(BVFile& out) const
{
    out.Content = Content;
    out.Filename = Filename;
    out.Comment = Comment;
}

// Members missing from the initialisers keep the defaults of their declarations, so a new
// selection starts as copy 1 with no archive documents.
OutSelection::OutSelection(StringC const& printer, int channel, StringC const& centralJobName,
                           StringC const& decentralJobName, StringC const& jobParameters,
                           int compelledDuplexFill, StringC const& duplexFillPage, int pageReverser,
                           int suppressEnvelopeMarks, int central, StringC const& headerWorkItem,
                           StringC const& trailerWorkItem, StringC const& indicantWorkItem,
                           JFStatementList& headerData, JFStatementList& trailerData,
                           JFStatementList& indicantData, VolumeFilesExtraData& volumeData,
                           JFStatementList& dpdfData, StringC const& aliasName, JFStatementList& widfData,
                           JFStatementList& essdfData)
    : Printer(printer), Central(central), CentralJobName(centralJobName), DecentralJobName(decentralJobName),
      JobParameters(jobParameters), CompelledDuplexFill(compelledDuplexFill), DuplexFillPage(duplexFillPage),
      PageReverser(pageReverser), SuppressEnvelopeMarks(suppressEnvelopeMarks), Channel(channel),
      HeaderWorkItem(headerWorkItem), TrailerWorkItem(trailerWorkItem), IndicantWorkItem(indicantWorkItem),
      AliasName(aliasName)
{
    HeaderData.AddList(headerData);
    TrailerData.AddList(trailerData);
    IndicantData.AddList(indicantData);
    VolumeData.AddAllAsList(volumeData);
    DPDFData.AddList(dpdfData);
    WIDFData.AddList(widfData);
    ESSDFData.AddList(essdfData);
}

std::unique_ptr<OutSelection> NewOutSelectionForPart(DocumentPart& part)
{
    WorkItem const& item = *part.Item;
    // The arguments go by position and many neighbours share a type, so two swapped ones would
    // still compile. A new setting must be put at the same place here and in the constructor.
    return std::make_unique<OutSelection>(
        part.Printer, item.envelopeSortSystem.channel, part.CentralJobName, part.DecentralJobName,
        part.JobParameters, part.CompelledDuplexFill, part.DuplexFillPage, part.PageReverser,
        part.SuppressEnvelopeMarks, part.Central, item.headerWorkItem, item.trailerWorkItem,
        item.indicantWorkItem, part.HeaderData, part.TrailerData, part.IndicantData, part.VolumeData,
        part.PDFData, part.AliasName, part.WorkItemData, part.ESSData);
}

void OutSelection::BuildBVOutSelection(BVOutSelection& out)
{
    out.Printer = Printer;
    out.Central = Central;
    out.CentralJobName = CentralJobName;
    out.DecentralJobName = DecentralJobName;
    out.JobParameters = JobParameters;
    out.CompelledDuplexFill = CompelledDuplexFill;
    out.DuplexFillPage = DuplexFillPage;
    out.PageReverser = PageReverser;
    out.SuppressEnvelopeMarks = SuppressEnvelopeMarks;
    out.Channel = Channel;
    out.CopyNo = CopyNo;
    out.HeaderWorkItem = HeaderWorkItem;
    out.TrailerWorkItem = TrailerWorkItem;
    out.IndicantWorkItem = IndicantWorkItem;

    out.HeaderData = HeaderData;
    out.TrailerData = TrailerData;
    out.IndicantData = IndicantData;
    out.VolumeData.volVars = VolumeData.volVars;
    out.VolumeData.arcVolVars = VolumeData.arcVolVars;
    out.VolumeData.docRefVolVars = VolumeData.docRefVolVars;
    out.VolumeData.sapRefVolVars = VolumeData.sapRefVolVars;
    out.DocPDFData = DPDFData;
    out.WorkItemData = WIDFData;
    out.EnvelopeSortData = ESSDFData;

    out.PaperTypes = PaperTypes;
    out.SetPDFProfile(PDFProfile);
    out.ArcPDFProfile = ArcPDFProfile;

    out.PageNo = PageNo;
    out.SheetNo = SheetNo;
    // A fill counter of 0 counts as not set and gives way to the plain one: PageNo 3 with
    // PageNoFill 0 hands over 3, with PageNoFill 4 it hands over 4.
    out.PageNoFill = PageNoFill != 0 ? PageNoFill : PageNo;
    out.SheetNoFill = SheetNoFill != 0 ? SheetNoFill : SheetNo;
    out.containsArchiveDocuments = containsArchiveDocuments;

    for (int i = 0; i < count(); ++i)
        (*this)[i].BuildBVDocPage(out.AddNew());
    // The pages may go only after the loop has converted them.
    Flush();

    for (int i = 0; i < Files.count(); ++i)
        Files[i].BuildBVFile(out.Files.AddNew());
}

int OutSelectionListType::BuildBVOutSelectionListType(BVOutSelectionListType& out)
{
    out.Flush();
    // The number is taken before Flush empties the list, as it is also the return value.
    int const converted = count();
    for (int i = 0; i < converted; ++i)
        (*this)[i].BuildBVOutSelection(out.AddNew());
    Flush();
    return converted;
}

void OutSelectionListType::AppendList(OutSelectionListType& other)
{
    // Appending a list to itself would never end: each selection taken from the front would come
    // back at the end and the count would stay the same.
    if (&other == this)
        return;
    while (other.count() > 0)
        AddAsPointer(other.MoveAsPointer(0));
}
