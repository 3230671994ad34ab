// Names of output files: the base name of the run's input file, the parts that tell how a file was
// separated from its siblings, and a job number from the job counter.
//
// Parts that come from document data (qualifiers, the archive document type) cannot name another
// directory or carry control characters into a file name: separators become "_" and control
// characters are dropped. A name checked against existing files is checked as the set of every
// file the run writes under it, and reserved in the same step by an empty file "<name>.reserved"
// beside the set's main file, created exclusively. The reservation carries no extension, so that
// it stands for the set whatever the run writes (a PDF, an XML or MIME container, an archive of
// any form) and two runs of different output types can never both take a number; send-out
// removes it once the file itself is in place. A taken name of the set draws the next number for
// all of it.
#include "outfiles/FileDescriptor.h"

#include <array>
#include <cerrno>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "config/CommonSettings.h"
#include "config/OutputInterfaceC.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/EventLogMessages.h"
#include "core/RunScratchFiles.h"
#include "core/SystemServices.h"
#include "outfiles/FileDescriptorListType.h"
#include "outfiles/JobCounter.h"

namespace {

// Names composed per call before the run gives up.
constexpr int kMaxNameAttempts = 100;
// Appended to the name of a set, without extension, for its reservation.
constexpr const char16_t* kReservationSuffix = u".reserved";
// The extensions a print file is written with: a plain PDF, an XML and a MIME print container.
constexpr std::array<const char16_t*, 3> kPrintFileExtensions = {u".pdf", u".xml", u".mime"};
// The extensions of an archive file in the archive path: a meta file, an XML index, a PDF.
constexpr std::array<const char16_t*, 3> kArchiveFileExtensions = {u".dat", u".xml", u".pdf"};

constexpr LogMessage kNoNewFileName{u"error creating a new file name",
                                    u"Fehler beim Erstellen eines neuen Dateinamens"};
constexpr LogMessage kReservationFailed{u"the output file name '%1%' cannot be reserved: %2%",
                                        u"Der Name der Ausgabedatei '%1%' kann nicht reserviert werden: %2%"};

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isSeparator(char16_t c)
{
    return c == u'/' || c == u'\\';
}

// A name part from document data: separators as "_", control characters left out.
StringC dataPart(const StringC& text)
{
    StringC part;
    for (int i = 0; i < text.length(); ++i) {
        const char16_t c = text[i];
        if (isControl(c))
            continue;
        part.append(isSeparator(c) ? u'_' : c);
    }
    return part;
}

// The qualifier keeps only the characters above the blank and up to code 255.
StringC qualifierPart(const StringC& qualifier)
{
    StringC kept;
    for (int i = 0; i < qualifier.length(); ++i) {
        const char16_t c = qualifier[i];
        if (c > 32 && c <= 255)
            kept.append(c);
    }
    return dataPart(kept);
}

// The run's input file name without directory and extension, blanks as '-'.
StringC inputBaseName(const StringC& path)
{
    StringC directory;
    StringC base;
    StringC extension;
    SplitFileName(path, directory, base, extension);
    base.replace_all(u' ', u'-');
    return base;
}

StringC jobNumberText(int number)
{
    return StringC(number, GlCommonSettings.alphaNumJobId != 0 ? 36 : 10);
}

StringC decimal(int value)
{
    return StringC(value, 10);
}

// The separation parts of a print or indicant file, each ending with "_".
StringC separationParts(const FileDescriptor& file)
{
    StringC parts;
    if (file.Channel != 0)
        parts += StringC(u"C") + decimal(file.Channel) + u"_";
    if (file.Qualifier.is_used())
        parts += StringC(u"T") + qualifierPart(file.Qualifier) + u"_";
    if (file.ProcessQualifier.is_used())
        parts += StringC(u"PQ") + dataPart(file.ProcessQualifier) + u"_";
    if (file.ProcessQualifier2.is_used())
        parts += StringC(u"PZ") + dataPart(file.ProcessQualifier2) + u"_";
    if (GlCommonSettings.separateCentralSimplex != 0 && file.SimplexJob)
        parts += u"X_";
    if (GlCommonSettings.separateCentralMaximumPages > 0)
        parts += StringC(u"S") + decimal(file.FileSerialNo) + u"_";
    return parts;
}

StringC composeFileName(const FileDescriptor& file, const StringC& jobText)
{
    const StringC base = inputBaseName(FileDescriptorList.InputFileName);
    const StringC jobPart = StringC(u"Q") + jobText;
    switch (file.FileKind) {
    case FileDescriptor::kCentralPrintFile:
        return base + u"_" + separationParts(file) + jobPart;
    case FileDescriptor::kIndicantFile:
        return base + u"_" + separationParts(file) + u"I_" + jobPart;
    case FileDescriptor::kArchiveFile: {
        StringC name = StringC(u"Arc_") + base + u"_";
        if (file.Qualifier.is_used())
            name += StringC(u"T") + qualifierPart(file.Qualifier) + u"_";
        return name + jobPart;
    }
    default:
        return base + u"_" + jobPart;
    }
}

// Any directory entry counts, a file that cannot be read and a dangling link included.
bool nameExists(const StringC& name)
{
    struct stat status = {};
    return ::lstat(LocalFileName(name).c_str(), &status) == 0;
}

// Every name a file of this name is written under, in the folder it is written in: the file itself
// first, then what belongs to it, its working names included, so that no file of the set can meet
// another's. A name of the set that stands already makes the whole set taken. The reservation is
// no name of the set: it is made before the names are checked.
struct NameSet
{
    StringC reservation; // the empty file that stands for the whole set
    std::vector<StringC> names;
    // An archive file's document and page PDFs, named fileName + "_D…" (see ArchivePDFNames).
    bool withArchivePDFs = false;
    StringC fileName;

    bool anyExists() const;
};

// The name a text stream of the output (a print container, an archive index, a reference file)
// is written under until it is complete.
StringC streamWorkingName(const StringC& name)
{
    return name + u".part";
}

void addNames(NameSet& set, const StringC& base, std::initializer_list<const char16_t*> endings)
{
    for (const char16_t* ending : endings)
        set.names.push_back(base + ending);
}

// A set is reserved by its name without extension, beside its main file.
StringC reservationOf(const StringC& base)
{
    return base + kReservationSuffix;
}

// Earlier versions reserved a set under its main file's full name, extension included. Such a
// reservation, left by a run that was killed, still holds the number: it is a name of the set.
StringC earlierReservationOf(const StringC& mainFile)
{
    return mainFile + kReservationSuffix;
}

// A print or indicant file in its output folder, under each extension a print file is written
// with (which one a run writes is its own profile's choice, so another run's may differ), with its
// working name: its ticket (and a series ticket) with their link files, its volume file and its
// doc-ref and SAP-ref files with theirs, and the working names of the reference files.
NameSet printFileSet(const FileDescriptor& file)
{
    NameSet set;
    const StringC base = file.Directory + file.FileName;
    set.reservation = reservationOf(base);
    for (const char16_t* extension : kPrintFileExtensions) {
        const StringC printFile = base + extension;
        set.names.push_back(printFile);
        set.names.push_back(streamWorkingName(printFile));
        set.names.push_back(earlierReservationOf(printFile));
    }
    addNames(set, base,
             {u".xtf", u"_xtf.vol", u".cs.xtf", u".cs_xtf.vol", u".vol", u".docref", u"_docref.vol",
              u".sapref", u"_sapref.vol"});
    set.names.push_back(streamWorkingName(base + u".docref"));
    set.names.push_back(streamWorkingName(base + u".sapref"));
    set.names.push_back(GlOutputInterface.temporaryPath + file.FileName);
    return set;
}

} // namespace

// The names an archive file's document and page PDFs stand for in a folder: the archive file's
// name, from "<name>_D<document>…" (a job number holds no "_D"). The folder is read once per run
// (the run's file list holds the reading and drops it with the run: a later run in the same
// process reads anew, for its own input) and only the names of this run's input are kept: reading
// it for every name tried cost the run the whole archive folder, which holds millions of files,
// per number. A snapshot is enough.
// Every run writes such PDFs only while it holds their set's reservation, and gives that up only
// once their archive file stands beside them (a failed run takes them back first): PDFs that come
// after the snapshot come with a name the set checks. The snapshot is for the PDFs that stand
// alone, of runs killed before reservations were made by set or of archive files taken away.
class ArchivePDFNames
{
  public:
    bool contains(const StringC& directory, const StringC& archiveName)
    {
        const std::string folder = LocalFileName(directory);
        auto listed = folders_.find(folder);
        if (listed == folders_.end())
            listed = folders_.emplace(folder, read(folder, LocalFileName(runPrefix()))).first;
        return listed->second.contains(LocalFileName(archiveName));
    }

  private:
    // Every archive file of the run begins with this, whatever its document type and number.
    static StringC runPrefix()
    {
        return StringC(u"Arc_") + inputBaseName(FileDescriptorList.InputFileName) + u"_";
    }

    static std::unordered_set<std::string> read(const std::string& folder, const std::string& prefix)
    {
        std::unordered_set<std::string> names;
        DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
        if (listing == nullptr)
            return names;
        while (const dirent* entry = ::readdir(listing)) {
            const std::string_view name(entry->d_name);
            if (!name.starts_with(prefix))
                continue;
            const std::size_t job = name.rfind("_Q");
            const std::size_t document = job == std::string_view::npos ? job : name.find("_D", job);
            if (document != std::string_view::npos)
                names.emplace(name.substr(0, document));
        }
        ::closedir(listing);
        return names;
    }

    std::map<std::string, std::unordered_set<std::string>> folders_;
};

namespace {

ArchivePDFNames& archivePDFNames()
{
    if (!FileDescriptorList.ArchivePDFs)
        FileDescriptorList.ArchivePDFs = makeOpaque(std::make_unique<ArchivePDFNames>());
    return *FileDescriptorList.ArchivePDFs;
}

// An archive file or the XML output file: written in the temporary path (a PDF archive file in
// the archive path without extension), moved to the archive path through an intermediate name,
// announced by a volume file in the output path; an archive file's document and page PDFs are
// named after it with "_D" and stand in the archive path (the Base64 forms' page files in the
// temporary path, until they are read).
NameSet archiveFileSet(const FileDescriptor& file, bool archivePDFs)
{
    NameSet set;
    const StringC archived = GlOutputInterface.archivePath + file.FileName;
    const StringC working = GlOutputInterface.temporaryPath + file.FileName;
    set.reservation = reservationOf(archived);
    for (const char16_t* extension : kArchiveFileExtensions) {
        set.names.push_back(archived + extension);
        set.names.push_back(earlierReservationOf(archived + extension));
    }
    addNames(set, archived, {u"", u".~"});
    set.names.push_back(working);
    set.names.push_back(streamWorkingName(working));
    set.names.push_back(GlOutputInterface.outputPath + file.FileName + u".vol");
    set.withArchivePDFs = archivePDFs;
    set.fileName = file.FileName;
    return set;
}

NameSet nameSetOf(const FileDescriptor& file)
{
    switch (file.FileKind) {
    case FileDescriptor::kCentralPrintFile:
    case FileDescriptor::kDecentralPrintFile:
    case FileDescriptor::kIndicantFile:
        return printFileSet(file);
    case FileDescriptor::kArchiveFile:
        return archiveFileSet(file, true);
    case FileDescriptor::kXMLOutputFile:
        return archiveFileSet(file, false);
    default: {
        NameSet set;
        const StringC base = file.Directory + file.FileName;
        set.reservation = reservationOf(base);
        set.names.push_back(base + file.Extension);
        set.names.push_back(earlierReservationOf(base + file.Extension));
        return set;
    }
    }
}

bool NameSet::anyExists() const
{
    for (const StringC& name : names)
        if (nameExists(name))
            return true;
    if (!withArchivePDFs)
        return false;
    return archivePDFNames().contains(GlOutputInterface.archivePath, fileName) ||
           archivePDFNames().contains(GlOutputInterface.temporaryPath, fileName);
}

enum class Reservation { Made, Taken };

// Reserves the set unless a name of it or its reservation exists. A reservation that cannot be
// created for another reason (a missing directory, no access) ends the run. The reservation's
// byte path is the file's from before the file exists until it is released, so that a run ending
// at any moment between releases it, and releasing it needs no memory.
Reservation reserve(const NameSet& set, std::string& reservedPath)
{
    const int fd =
        CreateEnteredFile(reservedPath, LocalFileName(set.reservation), O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        if (error == EEXIST)
            return Reservation::Taken;
        SysLog.Error2(kReservationFailed.english, kReservationFailed.german, set.reservation,
                      SystemErrorText(error), StringC(), StringC());
        SysLog.Exit2(kJobCounterExitCode, kNoNewFileName.english, kNoNewFileName.german, StringC(), StringC(),
                     StringC(), StringC());
    }
    ::close(fd);
    if (set.anyExists()) {
        ReleaseRunScratchFile(reservedPath);
        return Reservation::Taken;
    }
    return Reservation::Made;
}

} // namespace

void FileDescriptor::BuildNewFileName(bool checkExisting)
{
    // The name is about to hold the next reservation's.
    ReleaseRunScratchFile(ReservedName);
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        const int number = DrawJobNumber();
        if (Directory.is_null())
            Directory = GlOutputInterface.temporaryPath;
        JobID = jobNumberText(number);
        FileName = composeFileName(*this, JobID);
        if (!checkExisting)
            return;
        if (reserve(nameSetOf(*this), ReservedName) == Reservation::Made)
            return;
    }
    SysLog.Exit2(kJobCounterExitCode, kNoNewFileName.english, kNoNewFileName.german, StringC(), StringC(),
                 StringC(), StringC());
}

// Also runs at the end of a run that ran out of memory: removing the path made when reserving
// allocates nothing. A reservation that cannot be removed keeps its name, which the run's end
// tries again and names.
void FileDescriptor::ReleaseNameReservation()
{
    RemoveRunScratchFile(ReservedName);
}

StringC BuildNewFileName(const StringC& path)
{
    const int number = DrawJobNumber();
    return inputBaseName(path) + u"_Q" + jobNumberText(number);
}
