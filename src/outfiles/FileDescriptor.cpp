// The output file record: construction, copies, the look-up of its PDF profile and its send-out
// log line. Naming and numbering are in FileDescriptor_names.cpp.
#include "outfiles/FileDescriptor.h"

#include <fstream>
#include <ostream>

#include "config/PDFSettingsC.h"
#include "core/EventLogC.h"
#include "core/EventLogMessages.h"
#include "core/SystemServices.h"
#include "outfiles/OUT_XTF_FileC.h"

namespace {

// The send-out line is written for the message kinds OUT and STA.
constexpr unsigned kSendOutLogKinds = 0x10 | 0x80;

// Log scanners match these texts exactly, spelling included.
constexpr LogMessage kGeneratedSimplex{
    u"file '%1%' was generated with %2% pages form %3% documents",
    u"Die Datei '%1%' mit insgesamt %2% Seiten wurde aus %3% Dokumenten erstellt"};
constexpr LogMessage kGeneratedDuplex{
    u"file '%1%' was generated with %4% pages and %2% sheets form %3% documents",
    u"Die Datei '%1%' mit insgesamt %4% Seiten auf %2% Blaettern wurde aus %3% Dokumenten erstellt"};

// The profile of print files whose own profile is unknown, and the archive profile of a file
// that names none. Profile names are stored in upper case.
constexpr const char16_t* kDefaultProfile = u"DEFAULT";
constexpr const char16_t* kArchiveProfile = u"ARCHIVE";

// The reader of the application ini file always defines DEFAULT; without one (a run that read no
// ini file) it is made here with its defaults, as the reader would have.
int defaultProfileIndex()
{
    const StringC name(kDefaultProfile);
    int index = GlPDFSettings.profiles.FindIndex(name);
    if (index < 0) {
        GlPDFSettings.profile(name);
        index = GlPDFSettings.profiles.FindIndex(name);
    }
    return index;
}

void normaliseProfileName(StringC& name)
{
    name.trim();
    name.to_upper();
}

StringC decimal(int value)
{
    return StringC(value, 10);
}

} // namespace

FileDescriptor::FileDescriptor() = default;

FileDescriptor::FileDescriptor(const FileDescriptor& other)
{
    copyFrom(other);
}

FileDescriptor& FileDescriptor::operator=(const FileDescriptor& other)
{
    if (this != &other)
        copyFrom(other);
    return *this;
}

FileDescriptor::~FileDescriptor()
{
    HeaderDocument.reset();
    TrailerDocument.reset();
    // Destroying the ticket completes it.
    XTFFile.reset();
}

void FileDescriptor::Abandon()
{
    PDFFile.reset();
    OutStream.reset();
    DocRefStream.reset();
    SAPRefStream.reset();
    HeaderDocument.reset();
    TrailerDocument.reset();
    if (XTFFile)
        XTFFile->abandon();
    XTFFile.reset();
    // A placed file of the run: the run's end has kept it or taken it back.
    PendingVolumeFile = StringC();
    ReleaseNameReservation();
}

void FileDescriptor::copyFrom(const FileDescriptor& other)
{
    JobID = other.JobID;
    Directory = other.Directory;
    FileName = other.FileName;
    Extension = other.Extension;
    Printer = other.Printer;
    Channel2Printer = other.Channel2Printer;
    Channel2FileName = other.Channel2FileName;
    HasChannel2 = other.HasChannel2;
    JobName = other.JobName;
    JobParameters = other.JobParameters;
    RunName = other.RunName;
    Qualifier = other.Qualifier;
    ProcessQualifier = other.ProcessQualifier;
    ProcessQualifier2 = other.ProcessQualifier2;
    ShipmentPlanIDs = other.ShipmentPlanIDs;
    StatementIDs = other.StatementIDs;
    VolumeFileName = other.VolumeFileName;
    ArcPDFProfile = other.ArcPDFProfile;
    Channel = other.Channel;
    NoPages = other.NoPages;
    NoSheets = other.NoSheets;
    NoPagesFill = other.NoPagesFill;
    NoSheetsFill = other.NoSheetsFill;
    NoDocs = other.NoDocs;
    NoFillPages = other.NoFillPages;
    NoPagesOnlyDocs = other.NoPagesOnlyDocs;
    NoSheetsOnlyDocs = other.NoSheetsOnlyDocs;
    NoPagesFillOnlyDocs = other.NoPagesFillOnlyDocs;
    NoSheetsFillOnlyDocs = other.NoSheetsFillOnlyDocs;
    NoFillPagesOnlyDocs = other.NoFillPagesOnlyDocs;
    PagePosition = other.PagePosition;
    FileSerialNo = other.FileSerialNo;
    NoChannel1FilesInSeries = other.NoChannel1FilesInSeries;
    NoChannel2FilesInSeries = other.NoChannel2FilesInSeries;
    SeriesIndex = other.SeriesIndex;
    PagesBeforeInSeries = other.PagesBeforeInSeries;
    SheetsBeforeInSeries = other.SheetsBeforeInSeries;
    PagesFillBeforeInSeries = other.PagesFillBeforeInSeries;
    SheetsFillBeforeInSeries = other.SheetsFillBeforeInSeries;
    DocsBeforeInSeries = other.DocsBeforeInSeries;
    SeriesContinued = other.SeriesContinued;
    ChannelMatchMemory = other.ChannelMatchMemory;
    DocumentIDCounter = other.DocumentIDCounter;
    InserterSequence = other.InserterSequence;
    InserterSequenceStart = other.InserterSequenceStart;
    EnvelopeSortCounter = other.EnvelopeSortCounter;
    EnvelopeSortCounter2 = other.EnvelopeSortCounter2;
    EnvelopeSortRefValue = other.EnvelopeSortRefValue;
    EnvelopeSortState = other.EnvelopeSortState;
    PDFProfileIndex = other.PDFProfileIndex;
    OutputSuppressed = other.OutputSuppressed;
    SimplexJob = other.SimplexJob;
    ContainsArchiveDocuments = other.ContainsArchiveDocuments;
    HeaderWorkItem = other.HeaderWorkItem;
    TrailerWorkItem = other.TrailerWorkItem;
    IndicantWorkItem = other.IndicantWorkItem;
    PDFFile = copyOpaque(other.PDFFile);
    PaperTypes = copyOpaque(other.PaperTypes);
    EnvelopeMaterials = copyOpaque(other.EnvelopeMaterials);
    LetterMaterials = copyOpaque(other.LetterMaterials);
    HeaderData = other.HeaderData;
    TrailerData = other.TrailerData;
    IndicantData = other.IndicantData;
    VolumeData = other.VolumeData;
    RDFJobData = other.RDFJobData;
    DocumentPDFData = other.DocumentPDFData;
    Channel1File = other.Channel1File;
    Channel2File = other.Channel2File;
    WrittenSize = other.WrittenSize;
    FileKind = other.FileKind;
    ContainerType = other.ContainerType;
    ExternalConsolidator = other.ExternalConsolidator;
    SoftwareConsolidator = other.SoftwareConsolidator;
    ConsolidatorID = other.ConsolidatorID;
    ConsolidatorNo = other.ConsolidatorNo;
    CollectorID = other.CollectorID;
    XTFDocCounters = other.XTFDocCounters;
    PDFProfile = other.PDFProfile;
    ReservedName = other.ReservedName;
    ProtocolsBilled = other.ProtocolsBilled;
    ProtocolPositions = other.ProtocolPositions;
    ConsolidationOrderID = other.ConsolidationOrderID;
}

int FileDescriptor::FindPDFProfile(bool archive)
{
    if (PDFProfileIndex != -1)
        return PDFProfileIndex;
    normaliseProfileName(PDFProfile);
    normaliseProfileName(ArcPDFProfile);

    if (archive) {
        if (ArcPDFProfile.is_null())
            ArcPDFProfile = kArchiveProfile;
        PDFProfileIndex = GlPDFSettings.profiles.FindIndex(ArcPDFProfile);
        if (PDFProfileIndex < 0)
            PDFProfileIndex = defaultProfileIndex();
        Extension = u".pdf";
        return PDFProfileIndex;
    }

    PDFProfileIndex = GlPDFSettings.profiles.FindIndex(PDFProfile);
    if (PDFProfileIndex < 0)
        PDFProfileIndex = defaultProfileIndex();
    switch (GlPDFSettings.profiles[PDFProfileIndex].outputType) {
    case 0:
        ContainerType = kPlainPDF;
        break;
    case 1:
        ContainerType = kMIMEContainer;
        break;
    case 2:
        ContainerType = kXMLContainer;
        break;
    default:
        // A single-document output type keeps the container type set before.
        break;
    }
    // The one place a print file's extension is decided: its name is reserved, its ticket names it
    // and its documents are logged with it. Other files written in a print profile (a container's
    // document PDFs) stay PDFs.
    Extension = isPrintFile() && ContainerType == kMIMEContainer  ? u".mime"
                : isPrintFile() && ContainerType == kXMLContainer ? u".xml"
                                                                  : u".pdf";
    return PDFProfileIndex;
}

bool FileDescriptor::isPrintFile() const
{
    return FileKind == kCentralPrintFile || FileKind == kDecentralPrintFile || FileKind == kIndicantFile;
}

StringC FileDescriptor::WrittenExtension()
{
    if (isPrintFile() && PDFProfileIndex == -1)
        FindPDFProfile(false);
    return Extension;
}

void FileDescriptor::LogSendOut(StringC& directory, const StringC& extension)
{
    const StringC fullName = directory + FileName + extension;
    if (NoPages == NoSheets)
        SysLog.Log2(kSendOutLogKinds, kGeneratedSimplex.english, kGeneratedSimplex.german, fullName,
                    decimal(NoSheets), decimal(NoDocs), StringC());
    else
        SysLog.Log2(kSendOutLogKinds, kGeneratedDuplex.english, kGeneratedDuplex.german, fullName,
                    decimal(NoSheets), decimal(NoDocs), decimal(NoPages));
}
