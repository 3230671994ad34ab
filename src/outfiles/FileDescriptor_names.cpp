// Names of output files: the base name of the run's input file, the parts that tell how a file was
// separated from its siblings, and a job number from the job counter.
//
// Parts that come from document data (qualifiers, the archive document type) cannot name another
// directory or carry control characters into a file name: separators become "_" and control
// characters are dropped. A name checked against existing files is checked as the set of every
// file the run writes under it, and reserved in the same step by an empty file beside the file,
// created exclusively, so that two runs can never both take it; send-out removes the reservation
// once the file itself is in place. A taken name of the set draws the next number for all of it.
#include "outfiles/FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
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
#include "core/SystemServices.h"
#include "outfiles/FileDescriptorListType.h"
#include "outfiles/JobCounter.h"

namespace {

// Names composed per call before the run gives up.
constexpr int kMaxNameAttempts = 100;
// Appended to the full name of a file for its reservation.
constexpr const char16_t* kReservationSuffix = u".reserved";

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

// Names beginning with `prefix` in `directory`, for files whose number is not known when the name
// is taken (an archive file's document and page PDFs).
struct NamePattern
{
    StringC directory;
    StringC prefix;
};

bool patternExists(const NamePattern& pattern)
{
    const std::string directory = LocalFileName(pattern.directory);
    const std::string prefix = LocalFileName(pattern.prefix);
    DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
    if (listing == nullptr)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(listing)) {
        if (std::string_view(entry->d_name).starts_with(prefix)) {
            found = true;
            break;
        }
    }
    ::closedir(listing);
    return found;
}

// Every name a file of this name is written under, in the folder it is written in: the file itself
// first, then what belongs to it, its working names included, so that no file of the set can meet
// another's. A name of the set that stands already makes the whole set taken.
struct NameSet
{
    StringC reserved; // the name whose reservation stands for the set
    std::vector<StringC> names;
    std::vector<NamePattern> patterns;

    bool anyExists() const
    {
        for (const StringC& name : names)
            if (nameExists(name))
                return true;
        for (const NamePattern& pattern : patterns)
            if (patternExists(pattern))
                return true;
        return false;
    }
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

// A print or indicant file in its output folder: its ticket (and a series ticket) with their link
// files, its volume file and its doc-ref and SAP-ref files with theirs, and the working names of
// the container, the reference files and the volume file.
NameSet printFileSet(const FileDescriptor& file)
{
    NameSet set;
    const StringC base = file.Directory + file.FileName;
    set.reserved = base + file.Extension;
    set.names.push_back(set.reserved);
    set.names.push_back(streamWorkingName(set.reserved));
    addNames(set, base,
             {u".xtf", u"_xtf.vol", u".cs.xtf", u".cs_xtf.vol", u".vol", u".docref", u"_docref.vol",
              u".sapref", u"_sapref.vol"});
    set.names.push_back(streamWorkingName(base + u".docref"));
    set.names.push_back(streamWorkingName(base + u".sapref"));
    set.names.push_back(GlOutputInterface.temporaryPath + file.FileName);
    return set;
}

// The extension the archive form gives its archive file in the archive path.
const char16_t* archiveExtension()
{
    switch (GlCommonSettings.archiveFileType) {
    case CommonSettings::kMetaPdf:
    case CommonSettings::kMetaBase64:
        return u".dat";
    case CommonSettings::kXmlPdf:
    case CommonSettings::kXmlBase64:
        return u".xml";
    default:
        return u".pdf";
    }
}

// An archive file or the XML output file: written in the temporary path (a PDF archive file in
// the archive path without extension), moved to the archive path through an intermediate name,
// announced by a volume file in the output path; an archive file's document and page PDFs are
// named after it with "_D" and stand in the archive path (the Base64 forms' page files in the
// temporary path).
NameSet archiveFileSet(const FileDescriptor& file, const char16_t* extension, bool archivePDFs)
{
    NameSet set;
    const StringC archived = GlOutputInterface.archivePath + file.FileName;
    const StringC working = GlOutputInterface.temporaryPath + file.FileName;
    set.reserved = archived + extension; // one of the names below
    addNames(set, archived, {u".dat", u".xml", u".pdf", u"", u".~"});
    set.names.push_back(working);
    set.names.push_back(streamWorkingName(working));
    set.names.push_back(GlOutputInterface.outputPath + file.FileName + u".vol");
    if (archivePDFs) {
        set.patterns.push_back({GlOutputInterface.archivePath, file.FileName + u"_D"});
        set.patterns.push_back({GlOutputInterface.temporaryPath, file.FileName + u"_D"});
    }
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
        return archiveFileSet(file, archiveExtension(), true);
    case FileDescriptor::kXMLOutputFile:
        return archiveFileSet(file, u".xml", false);
    default: {
        NameSet set;
        set.reserved = file.Directory + file.FileName + file.Extension;
        set.names.push_back(set.reserved);
        return set;
    }
    }
}

enum class Reservation { Made, Taken };

// Reserves the set unless a name of it or its reservation exists. A reservation that cannot be
// created for another reason (a missing directory, no access) ends the run.
Reservation reserve(const NameSet& set, StringC& reservedName)
{
    const StringC reservation = set.reserved + kReservationSuffix;
    const int fd = ::open(LocalFileName(reservation).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        if (error == EEXIST)
            return Reservation::Taken;
        SysLog.Error2(kReservationFailed.english, kReservationFailed.german, reservation,
                      StringC(std::string(std::strerror(error))), StringC(), StringC());
        SysLog.Exit2(kJobCounterExitCode, kNoNewFileName.english, kNoNewFileName.german, StringC(), StringC(),
                     StringC(), StringC());
    }
    ::close(fd);
    if (set.anyExists()) {
        ::unlink(LocalFileName(reservation).c_str());
        return Reservation::Taken;
    }
    reservedName = reservation;
    return Reservation::Made;
}

} // namespace

void FileDescriptor::BuildNewFileName(bool checkExisting)
{
    ReleaseNameReservation();
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        const int number = DrawJobNumber();
        if (Directory.is_null())
            Directory = GlOutputInterface.temporaryPath;
        JobID = jobNumberText(number);
        FileName = composeFileName(*this, JobID);
        if (!checkExisting)
            return;
        WrittenExtension(); // a print file's profile decides the extension its set is reserved under
        if (reserve(nameSetOf(*this), ReservedName) == Reservation::Made)
            return;
    }
    SysLog.Exit2(kJobCounterExitCode, kNoNewFileName.english, kNoNewFileName.german, StringC(), StringC(),
                 StringC(), StringC());
}

void FileDescriptor::ReleaseNameReservation()
{
    if (ReservedName.is_null())
        return;
    FileDelete(ReservedName);
    ReservedName = StringC();
}

StringC BuildNewFileName(const StringC& path)
{
    const int number = DrawJobNumber();
    return inputBaseName(path) + u"_Q" + jobNumberText(number);
}
