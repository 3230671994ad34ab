#pragma once
// OutSelection: one output channel of a document under construction: the composed pages that go to
// one printer and channel, with the print-job settings, the header, trailer and indicant work items,
// the PDF profiles, the variable blocks the job files need, the paper types and the embedded files.
// When the finished document is built every selection is converted into the output document's
// BVOutSelection and its pages are consumed.
#include <cstdint>
#include <memory>

#include "core/ListT.h"
#include "core/StringC.h"
#include "document/DocFile.h"
#include "document/DocPageListType.h"
#include "outdoc/VolumeFilesExtraData.h"
#include "statements/JFStatementList.h"

class BVOutSelection;
class DocumentPart;

class OutSelection : public DocPageListType
{
  public:
    // An empty selection: channel -1, copy 1.
    OutSelection() = default;
    // A selection from a work item's settings. The statement lists are merged into the selection's
    // own lists; pages, counters, paper types, files and profiles start empty.
    OutSelection(StringC const& printer, int channel, StringC const& centralJobName,
                 StringC const& decentralJobName, StringC const& jobParameters, int compelledDuplexFill,
                 StringC const& duplexFillPage, int pageReverser, int suppressEnvelopeMarks, int central,
                 StringC const& headerWorkItem, StringC const& trailerWorkItem,
                 StringC const& indicantWorkItem, JFStatementList& headerData, JFStatementList& trailerData,
                 JFStatementList& indicantData, VolumeFilesExtraData& volumeData, JFStatementList& dpdfData,
                 StringC const& aliasName, JFStatementList& widfData, JFStatementList& essdfData);
    OutSelection(OutSelection const&) = delete;
    OutSelection& operator=(OutSelection const&) = delete;
    ~OutSelection() = default;

    void SetPDFProfile(StringC const& profile) { PDFProfile = profile; }

    // Fills `out` with the settings, lists, paper types, profiles and counters, then moves every page
    // into it (the pages are converted and deleted here; the page count ends at 0) and adds the files.
    void BuildBVOutSelection(BVOutSelection& out);

    StringC Printer;
    int32_t Central = 0;
    StringC CentralJobName;
    StringC DecentralJobName;
    StringC JobParameters;
    int32_t CompelledDuplexFill = 0;
    StringC DuplexFillPage;
    int32_t PageReverser = 0;
    int32_t SuppressEnvelopeMarks = 0;
    int32_t Channel = -1;
    int32_t CopyNo = 1;
    bool containsArchiveDocuments = false;
    // Set when a document part that is not printed adds pages; the archive split reads it.
    bool containsUnprintedPages = false;
    StringC ArcPDFProfile;
    StringC HeaderWorkItem;
    StringC TrailerWorkItem;
    StringC IndicantWorkItem;
    // The layout-element name by which an alias selection is found.
    StringC AliasName;
    JFStatementList HeaderData;
    JFStatementList TrailerData;
    JFStatementList IndicantData;
    VolumeFilesExtraData VolumeData;
    JFStatementList DPDFData;
    JFStatementList WIDFData;
    JFStatementList ESSDFData;
    DocFileListType Files;
    StringC PDFProfile;
};

// A new selection with the settings of a document part: its printer, the channel of its work
// item's envelope sort system (whatever its central flag), its job names and parameters, duplex fill,
// page reversal, envelope marks and central flag, the header, trailer and indicant work items of its
// work item, its field lists and volume data, and its layout-element name as AliasName. The part must
// have its work item.
std::unique_ptr<OutSelection> NewOutSelectionForPart(DocumentPart& part);

class BVOutSelectionListType;

// The selections of a document, owned by the list.
class OutSelectionListType : public ListT<OutSelection>
{
  public:
    OutSelectionListType() = default;
    OutSelectionListType(OutSelectionListType const&) = delete;
    OutSelectionListType& operator=(OutSelectionListType const&) = delete;

    // Empties `out`, then converts and deletes every selection in order. Returns the number converted.
    int BuildBVOutSelectionListType(BVOutSelectionListType& out);
    // Moves the selections of `other` to the end of this list in their order; `other` ends empty.
    void AppendList(OutSelectionListType& other);
};
