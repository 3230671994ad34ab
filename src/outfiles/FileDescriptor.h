#pragma once
// FileDescriptor: one output file of the run (a central or decentral print file, an archive file,
// an indicant file or the XML output file) from its creation until it is sent out.
//
// A descriptor owns its texts, id sets, statement lists and the objects that other modules make
// for it (PDF writer, paper types, materials, pending header and trailer documents, ticket), which
// it holds through OpaquePtr since this header knows their types only by name. It does not own the
// partner file it points to. The text streams are opened by the writers of the file and closed at
// send-out; one still open when the descriptor goes is closed then.
//
// Creators fill and name a descriptor and then append it, or a copy of it, to the output-file list.
// A copy is deep; it takes over no stream, pending document or ticket, since copies are only taken
// of descriptors that hold none yet.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "core/ListT.h"
#include "core/RunScratchFiles.h"
#include "core/StringC.h"
#include "outfiles/NumberSetC.h"
#include "outfiles/OpaquePtr.h"
#include "statements/JFStatementList.h"

class BVDocument;
class BVFieldList;
class FileSeriesCounter;
class MaterialTypsC;
class MaterialsC;
class OUT_XTF_FileC;
class PDFFileC;
class PaperTypeList;

class FileDescriptor
{
  public:
    // FileKind values.
    static constexpr int kCentralPrintFile = 1;
    static constexpr int kDecentralPrintFile = 2;
    static constexpr int kArchiveFile = 3;
    static constexpr int kIndicantFile = 4;
    static constexpr int kXMLOutputFile = 5;

    // ContainerType values: the text form a file is written in besides or instead of plain PDF.
    static constexpr int kPlainPDF = 0;
    static constexpr int kMIMEContainer = 1;
    static constexpr int kXMLContainer = 2; // XML list container; XML archive index; XML output
    static constexpr int kArchiveMetaFile = 3;

    FileDescriptor();
    FileDescriptor(const FileDescriptor& other);
    FileDescriptor& operator=(const FileDescriptor& other);
    // Deletes pending header and trailer documents and completes and deletes the ticket.
    ~FileDescriptor();

    const StringC& GetPDFProfile() const { return PDFProfile; }
    // Does not reset a profile index found before.
    void SetPDFProfile(const StringC& profile) { PDFProfile = profile; }
    // The index in GlPDFSettings of the file's print profile (archive false) or archive profile
    // (archive true), looked up once and cached; an unknown name gives the profile DEFAULT. Also
    // sets the extension and, for print files, the container type.
    int FindPDFProfile(bool archive);
    // The extension the file is written with: a print file's profile, looked up here when it has
    // not been yet, makes it a MIME or XML print container, written as ".mime" or ".xml".
    StringC WrittenExtension();
    // A central or decentral print file or an indicant file.
    bool isPrintFile() const;
    // The log line of a file sent out as directory + FileName + extension.
    void LogSendOut(StringC& directory, const StringC& extension);

    // Draws a job number and sets JobID, FileName and, when it is empty, Directory. With
    // checkExisting the name is taken only when no file of its set exists (every file the run
    // writes under that name: a print file under each print extension with its ticket, link, volume
    // and reference files, an archive file with its document and page PDFs, each under the
    // name and in the folder it is written with) and no reservation of it; the reservation
    // (ReservedName, the name without extension + ".reserved") is made in the same step. Ends the
    // run on failure.
    void BuildNewFileName(bool checkExisting);
    // Removes the reservation of the file's name, once the file itself is in place.
    void ReleaseNameReservation();
    // Drops what a run that ends here without sending the file out holds of it: the PDF writer, the
    // text streams, the pending header and trailer documents, the ticket and the name reservation.
    // The files among them are the run's end's: it removed its working files and took back or kept
    // its placed ones before it answered, so what is dropped here leaves nothing to remove (a
    // writer dropped while the run goes on removes its own unfinished file).
    void Abandon();

    // Appends the file's counters, its series figures (from counters[seriesIndex], or its own and
    // its partner's when seriesIndex is negative), the series' and the file's materials and its
    // paper types to the fields of a header, trailer or indicant document. Changes nothing else.
    void BuildHeaderOrTrailerCounter(const ListT<FileSeriesCounter>& counters, int seriesIndex,
                                     BVFieldList& fields) const;
    // Fills `target` with the file's variables as globals, the postage protocols as "DPDVFREI"
    // positions (a header, true, of the series' first file; a trailer, false, of its last), the
    // consolidation order id KAID, then merges `data` over them. The protocols are billed once per
    // file: the second document takes the positions the first one got.
    void BuildHeaderOrTrailerData(JFStatementList& data, JFStatementList& target, bool header);
    // The header (true) or trailer (false) document of the file, composed from `data` by its work
    // item; null when the work item does not print.
    std::unique_ptr<BVDocument> BuildHeaderOrTrailerOS1(JFStatementList& data, bool header);
    // Finishes a header or trailer document (envelope marks, duplex fill, tickets) and writes it into
    // the file; its pages were counted into the file before, and it counts as no document.
    void BuildHeaderOrTrailerOS2(BVDocument& document, bool header);
    // The indicant document of the file, composed from `data`, with the counter variables of
    // counters[seriesIndex] (none for -1); the variables it was composed from go to `fields` as
    // fields. Null when the work item does not print.
    std::unique_ptr<BVDocument> BuildIndicantFD(const ListT<FileSeriesCounter>& counters,
                                                JFStatementList& data, JFStatementList& fields,
                                                int seriesIndex);

    // Writes the volume file of the file as FileName (no extension) in the temporary path, linking
    // the file as targetDirectory + FileName + Extension; sets VolumeFileName and PendingVolumeFile.
    // Ends the run (-8001) when the volume file cannot be written.
    void WriteVOLFile(StringC& targetDirectory);
    // Appends the job description to RDFJobData and its XMP text, in the job namespace, to xmpText.
    void GenerateVOLasRDF(StringC& xmpText);
    // Ends an archive meta file: the index end, the document count and the date and time of the
    // event log's clock, then closes the file's text stream.
    void WriteArchiveFileTrailer();

    StringC JobID;
    StringC Directory; // with trailing separator; empty: the temporary path
    StringC FileName;  // without directory and extension
    StringC Extension; // with its point
    StringC Printer;
    StringC Channel2Printer;
    StringC Channel2FileName;
    std::uint32_t HasChannel2 = 0;
    StringC JobName;
    StringC JobParameters;
    StringC RunName;
    StringC Qualifier;
    StringC ProcessQualifier;
    StringC ProcessQualifier2;
    NumberSetC ShipmentPlanIDs;
    NumberSetC StatementIDs;
    StringC VolumeFileName;
    StringC ArcPDFProfile;
    int Channel = 0; // 0 none, 1 first, 2 second (a partner file), -1 the XML output file
    int NoPages = 0;
    int NoSheets = 0;
    int NoPagesFill = 0;
    int NoSheetsFill = 0;
    int NoDocs = 0;
    int NoFillPages = 0;
    // The five counters above before header and trailer documents were added.
    int NoPagesOnlyDocs = 0;
    int NoSheetsOnlyDocs = 0;
    int NoPagesFillOnlyDocs = 0;
    int NoSheetsFillOnlyDocs = 0;
    int NoFillPagesOnlyDocs = 0;
    int PagePosition = 0;
    int FileSerialNo = 1;
    int NoChannel1FilesInSeries = 1;
    int NoChannel2FilesInSeries = 0;
    int SeriesIndex = -1; // index in the output-file list of the series' first file; -1: no series
    int PagesBeforeInSeries = 0;
    int SheetsBeforeInSeries = 0;
    int PagesFillBeforeInSeries = 0;
    int SheetsFillBeforeInSeries = 0;
    int DocsBeforeInSeries = 0;
    int SeriesContinued = 0;
    // Own and partner codes for 64, 32, 16 and 8 values: own 64, partner 64, own 32, ...
    std::array<int, 8> ChannelMatchMemory{};
    int DocumentIDCounter = 0;
    int InserterSequence = 0;
    int InserterSequenceStart = 8;
    // The inserter numbering that runs on from one envelope of the file to the next; only the
    // envelope-mark code changes them.
    int EnvelopeSortCounter = 0;
    int EnvelopeSortCounter2 = 0;
    int EnvelopeSortRefValue = 0;
    // How the routing-region change flag is found: 1 by container, 0 by postcode, -1 never.
    int EnvelopeSortState = 8;
    int PDFProfileIndex = -1;
    bool OutputSuppressed = false;
    bool SimplexJob = false;
    bool ContainsArchiveDocuments = false;
    StringC HeaderWorkItem;
    StringC TrailerWorkItem;
    StringC IndicantWorkItem;
    OpaquePtr<PDFFileC> PDFFile;
    std::unique_ptr<std::ostream> OutStream;
    std::unique_ptr<std::ostream> DocRefStream;
    std::unique_ptr<std::ostream> SAPRefStream;
    OpaquePtr<PaperTypeList> PaperTypes;
    OpaquePtr<MaterialsC> EnvelopeMaterials;
    OpaquePtr<MaterialTypsC> LetterMaterials;
    JFStatementList HeaderData;
    JFStatementList TrailerData;
    JFStatementList IndicantData;
    JFStatementList VolumeData;
    JFStatementList RDFJobData;
    JFStatementList DocumentPDFData;
    FileDescriptor* Channel1File = nullptr; // not owned
    FileDescriptor* Channel2File = nullptr; // not owned
    OpaquePtr<BVDocument> HeaderDocument;
    OpaquePtr<BVDocument> TrailerDocument;
    OpaquePtr<OUT_XTF_FileC> XTFFile;
    std::int64_t WrittenSize = 0;
    int FileKind = 0;
    int ContainerType = kPlainPDF;
    bool ExternalConsolidator = false;
    bool SoftwareConsolidator = false;
    StringC ConsolidatorID;
    StringC ConsolidatorNo;
    StringC CollectorID;
    std::array<int, 2> XTFDocCounters{};
    StringC PDFProfile;
    // A volume file written and not yet moved into place (full name); empty when none.
    StringC PendingVolumeFile;
    // The empty file that keeps the name taken until the file itself is in place, as the byte path
    // it was created under, so that removing it needs no memory; empty when none. It is the
    // descriptor's from before the file exists, and watched: the run's end removes it wherever the
    // descriptor is, in the list or still on its way there.
    std::string ReservedName;
    // The postage protocols of the header and trailer data and the consolidation order id, once
    // billed for the file.
    bool ProtocolsBilled = false;
    PositionsType ProtocolPositions;
    StringC ConsolidationOrderID;

  private:
    void copyFrom(const FileDescriptor& other);

    RunScratchFile reservationWatch_{ReservedName};
};

// The base name of `path` (without directory and extension, blanks as '-'), "_Q" and a newly drawn
// job number: the name of a ticket file. Checks no existing file.
StringC BuildNewFileName(const StringC& path);
