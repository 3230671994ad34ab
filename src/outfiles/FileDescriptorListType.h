#pragma once
// The output files of the run, in the order in which they were added. A file's position is its
// index, which other files refer to (a series' first file by SeriesIndex); files are only ever
// appended, so indexes stay valid for the whole run.
//
// The list owns its file records and the run's ticket files. Destroying it destroys the ticket
// files first (which completes them), then the input file name, then the records.
#include "core/EventLogMessages.h"
#include "core/ListT.h"
#include "core/StringC.h"
#include "outfiles/FileDescriptor.h"
#include "outfiles/OpaquePtr.h"

class ArchivePDFNames;
class FileSeriesCounter;
class OUT_XTF_FilesC;

class FileDescriptorListType : public ListT<FileDescriptor>
{
  public:
    // Room for this many files at first, and the step the list grows by.
    static constexpr int kInitialFiles = 5;
    static constexpr int kGrowthStep = 5;

    FileDescriptorListType();
    ~FileDescriptorListType();
    FileDescriptorListType(const FileDescriptorListType&) = delete;
    FileDescriptorListType& operator=(const FileDescriptorListType&) = delete;

    // Hands the postage ids collected on each series' first file to every file of the series.
    void CopyPostalIDs();
    // Once the job's documents are written: every file's header and trailer documents (counted into
    // the file), the series totals and counts, the documents placed with their counter variables,
    // and an indicant file with its tickets for each file that names an indicant work item
    // (FileDescriptorListHeaderPages.cpp).
    void BuildHeaderAndTrailerPages();
    // The totals of every series, in the order of the series' first files, with the pages of
    // header and trailer documents already counted into the files. A channel-2 partner of a series
    // file joins the series (its SeriesIndex is set).
    ListT<FileSeriesCounter> BuildSeriesCounters();
    // Completes and discards every ticket file of the run.
    void CloseXTFFiles();
    // The run ends here with an exit number, or after its send-out: every file not sent out is
    // abandoned (FileDescriptor::Abandon) and every ticket still open with it, so that no kit is
    // left for the end of the process. It removes no file: the working files went, and the files
    // the run had put in place (what OutputFileC knows as placed) were kept or taken back together
    // with the run's stores, before the run answered.
    void AbandonOpenFiles();
    // Finishes every output file once the job is complete: closes PDFs and streams, moves archive
    // and XML output files to the archive path, registers and logs every file and completes the
    // tickets (FileDescriptorListSendOut.cpp). Runs once per run.
    void SendOut();
    // Adds a document's XML output text to the run's one XML output file, made at the first
    // non-empty text (postproc/XMLOutputFile.cpp).
    void AssignXMLOutput(const StringC& xmlText);
    // The run's per-file tickets, made on first use.
    OUT_XTF_FilesC& GetXTFFiles();

    // Back to the empty list of start-up. For tests.
    void reset();

    // -VOL: a volume file is written for every output file at send-out.
    bool VolumeFiles = false;
    // The run's input file, from which output file names are made.
    StringC InputFileName;
    // The ticket files opened during the run; nothing until the first is opened.
    OpaquePtr<OUT_XTF_FilesC> XTFFiles;
    // The run's one reading of its archive folders (FileDescriptor_names.cpp), made when the first
    // archive file is named.
    OpaquePtr<ArchivePDFNames> ArchivePDFs;
};

// Ends the run for an output file that cannot be written completely or put in place: its code and
// message, the name as %1% and a reason, where the message has one, as %2%. The failed run's
// cleanup then takes back what it had put in place.
[[noreturn]] void EndRunForUnwrittenOutput(int code, const LogMessage& message, const StringC& name,
                                           const StringC& reason = StringC());

// An output file that cannot be written completely or put in place.
constexpr int kUnwrittenOutputExitCode = -32;
// A volume file or the link file of a ticket or reference file (-VOL) that cannot be written.
constexpr int kUnwrittenVolumeFileExitCode = -8001;

extern FileDescriptorListType FileDescriptorList;
