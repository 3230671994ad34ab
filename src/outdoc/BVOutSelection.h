#pragma once
// One output channel of a finished document: its pages and everything that decides which output file
// receives them, with the variable blocks the output file collects, and its caret-tag record
// "^OS" .. "^OSE".
#include <cstdint>
#include <iosfwd>

#include "core/StringC.h"
#include "outdoc/BVDocPageList.h"
#include "outdoc/BVFile.h"
#include "outdoc/PaperTypeList.h"
#include "outdoc/VolumeFilesExtraData.h"
#include "statements/JFStatementList.h"

class BVDocument;
class BytestringC;
class EnvelopeInfo;
class FileDescriptor;
class FileDescriptorListType;

class BVOutSelection : public BVDocPageList
{
  public:
    BVOutSelection() = default;

    // The record: the text and number fields that differ from a new selection, the paper types, the
    // variable blocks that hold statements, the attached files, the pages. The doc-ref and SAP-ref
    // data and the output file are not written.
    StringC ToSerialized();
    void appendSerialized(StringC& out);
    // Reads the lines after "^OS" up to and including "^OSE" into a new selection.
    void FromSerialized(std::istream& stream);
    void FromSerialized(std::istream& stream, BytestringC& lineBuffer);

    // Single-sided: as many sheets as pages, and every page a front page without back page.
    bool isSimplex() const;
    // "Material " and each page's material description, one line per page, to standard output.
    void writeMaterialToCout() const;

    // Ties the selection to the print file of `files` that is to receive its pages, creating and
    // naming the file when none takes it; a selection that has its file already records the
    // document's postage ids on it (or on its series' first file) instead. `envelope` is the
    // envelope record of `document`.
    void AssignOutSelectionsFileDescriptors(FileDescriptorListType& files, EnvelopeInfo& envelope,
                                            BVDocument& document, const StringC& collectorID);
    // Gives the channel-2 selection of a document a new file that accompanies `channel1File`;
    // nothing when the selection has its file already. The caller links the channel-1 file to it.
    void AssignOutSelectionsFileDescriptors2(FileDescriptorListType& files, BVDocument& document,
                                             FileDescriptor& channel1File, const StringC& collectorID);

    StringC const& GetPDFProfile() const { return PDFProfile; }
    void SetPDFProfile(StringC const& profile) { PDFProfile = profile; }

    PaperTypeList PaperTypes;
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
    StringC HeaderWorkItem;
    StringC TrailerWorkItem;
    StringC IndicantWorkItem;
    StringC ArcPDFProfile;
    JFStatementList HeaderData;
    JFStatementList TrailerData;
    JFStatementList IndicantData;
    VolumeFilesExtraData VolumeData;
    JFStatementList DocPDFData;
    JFStatementList WorkItemData;
    JFStatementList EnvelopeSortData;
    BVFiles Files;
    FileDescriptor* OutputFile = nullptr; // not owned; set by the output file assignment
    StringC PDFProfile;
};
