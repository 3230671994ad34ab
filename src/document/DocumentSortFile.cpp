/*
 * Decides for each arriving document whether it is processed at once or parked on disk, and later
 * replays the parked ones in sorted order. Parking appends the serialized document to one stream
 * and keeps its sort values and record offset in DSL; the replay sorts those links and seeks to
 * each record. DSL, SortFile and SortFileName are shared by all these steps. Parking comes first,
 * then one replay at the end of the input, then the removal of the file.
 */
#include "document/DocumentSortFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "config/DocumentSorter.h"
#include "config/OutputInterfaceC.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/RunScratchFiles.h"
#include "core/SystemServices.h"
#include "document/Document.h"
#include "document/DocumentRun.h"

DocumentSortList DSL;
std::fstream SortFile;
StringC SortFileName;

namespace {

constexpr int kSortFileExitCode = -4;

// The sort file by its local name while it exists: the run's end removes it however it ends.
std::string sortFilePath;
// The path has to be declared before the watch that takes it, because objects of one source file
// are constructed in the order of their declaration.
const RunScratchFile sortFileWatch{sortFilePath};
constexpr unsigned kGeneralKind = 0x02; // "-LMT GEN"

// The texts take the file's name from SortFileName, so it must be set before a failure is
// reported.
[[noreturn]] void endSortFile(char16_t const* english, char16_t const* german)
{
    SysLog.Exit2(kSortFileExitCode, StringC(english), StringC(german), SortFileName, StringC(), StringC(),
                 StringC());
}

// "fovra.<pid>.<yyyymmddThhmmss>.sort" in the temporary path, else in the working directory.
StringC newSortFileName()
{
    DateTimeC const now = EventLogC::currentTime();
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "fovra.%ld.%04d%02d%02dT%02d%02d%02d.sort",
                  static_cast<long>(getpid()), now.year, now.month, now.day, now.hour, now.minute,
                  now.second);
    // The two parts are joined without a separator, so the temporary path has to end with its own;
    // an empty one leaves a relative name.
    return GlOutputInterface.temporaryPath + StringC::fromUtf8String(stamp);
}

// Creates the file for this run only: an existing file of the name is never opened or truncated.
bool createSortFile()
{
    SortFileName = newSortFileName();
    // The descriptor serves only to create the file with its mode, which a standard stream cannot
    // set; the stream then opens the same path for writing.
    int const fd = CreateEnteredFile(sortFilePath, LocalFileName(SortFileName), O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    SortFile.open(sortFilePath, std::ios::out | std::ios::binary);
    return SortFile.is_open() && !SortFile.fail();
}

// The field names of a variable are alternatives: the first one with a used value decides, and the
// result is empty when none has one.
StringC sortValueText(Document const& document, SortVar const& variable)
{
    for (int i = 0; i < variable.fieldNames.count(); ++i) {
        StringC value = document.JFStatementList::FindField(variable.fieldNames[i]);
        if (value.is_used())
            return value;
    }
    return StringC();
}

} // namespace

// The first variable that differs decides, so later ones matter only between equal values. For a
// descending numeric variable, 7 comes before 3.
bool DocumentSortLink::operator<(DocumentSortLink const& other) const
{
    ListT<SortVar> const& variables = GlDocumentSorter.sortVars;
    int const compared = std::min(valueCount, other.valueCount);
    for (int i = 0; i < variables.count() && i < compared; ++i) {
        DocumentSortValue const& a = values[i];
        DocumentSortValue const& b = other.values[i];
        bool const ascending = variables[i].ascending != 0;
        if (variables[i].numeric != 0) {
            if (a.integer != b.integer)
                return ascending ? a.integer < b.integer : a.integer > b.integer;
        } else if (a.text != b.text) {
            return ascending ? a.text.view() < b.text.view() : a.text.view() > b.text.view();
        }
    }
    // Arrival numbers differ within one list, so no two links are equal and the result does not
    // depend on the sort being stable.
    return arrival < other.arrival;
}

void Document::Process()
{
    if (GlDocumentSorter.sortVars.count() == 0 || DocumentRun.NoDocumentSort != 0) {
        // Clearing the switch also keeps the replay from sorting.
        GlDocumentSorter.enabled = 0;
        ProcessSortedDataStream();
    } else if (GlDocumentSorter.enabled == 0) {
        ProcessSortedDataStream();
    } else {
        ParkDocument(*this);
    }
}

void ParkDocument(Document& document)
{
    if (!SortFile.is_open()) {
        // Arrival numbers come from the list's length, so a new file has to start with an empty
        // list.
        DSL.Flush();
        if (!createSortFile())
            endSortFile(u"error opening sort file '%1%'",
                        u"Datei-Fehler beim Oeffnen der Sortier-Datei '%1%'");
    }
    // This finds failures of earlier writes. A failure of the write at the end of this call shows
    // up at the next document or at the replay.
    if (SortFile.fail())
        endSortFile(u"error writing sort file '%1%'", u"Datei-Fehler beim Befuellen der Sortier-Datei '%1%'");

    ListT<SortVar> const& variables = GlDocumentSorter.sortVars;
    DocumentSortLink& link = *DSL.AddAsPointer(std::make_unique<DocumentSortLink>(variables.count()));
    for (int i = 0; i < variables.count(); ++i) {
        DocumentSortValue& value = link.values[static_cast<size_t>(i)];
        StringC text = sortValueText(document, variables[i]);
        if (variables[i].numeric != 0)
            value.integer = text.to_int();
        else
            value.text = std::move(text);
    }
    // The link is already in the list, so the third document gets 3.
    link.arrival = DSL.count();
    // The offset must be taken before the write, while the stream still stands where the record
    // will begin.
    link.position = SortFile.tellp();

    BytestringC bytes;
    bytes.encodeWobblyUTF8(document.ToSerialized());
    SortFile.write(bytes.c_str(), bytes.length());
}

void ProcessDocumentSortList()
{
    // No document was parked, so there is no file to open.
    if (DSL.count() == 0)
        return;
    // The last records may still lie in the stream's buffer: a file that does not take them (a full
    // disk, the file-size limit) would otherwise be read back cut short.
    if (!SortFile.fail() && !SortFile.flush())
        endSortFile(u"error writing sort file '%1%'", u"Datei-Fehler beim Befuellen der Sortier-Datei '%1%'");
    if (SortFile.fail())
        endSortFile(u"error reading sort file '%1%'", u"Datei-Fehler beim Lesen der SorierDatei-Datei '%1%'");
    SortFile.close();
    SortFile.clear();
    SortFile.open(LocalFileName(SortFileName), std::ios::in | std::ios::binary | std::ios::ate);
    if (!SortFile.is_open() || SortFile.fail())
        endSortFile(u"error opening sort file '%1%'",
                    u"Datei-Fehler beim Oeffnen der SorierDatei-Datei '%1%'");

    // A single document needs no sorting but is still replayed below.
    if (GlDocumentSorter.enabled != 0 && DSL.count() > 1) {
        SysLog.Log2(kGeneralKind, StringC(u"document sorting starts with '%1%' documents"),
                    StringC(u"Start der Dokument-Sortierung mit '%1%' Dokumenten"), StringC(DSL.count(), 10),
                    StringC(), StringC(), StringC());
        DSL.quickAsc(0, DSL.count() - 1, true);
        SysLog.Log2(kGeneralKind, StringC(u"end of document sorting"),
                    StringC(u"Ende der Dokument-Sortierung"), StringC(), StringC(), StringC(), StringC());
    }

    for (int i = 0; i < DSL.count(); ++i) {
        DocumentSortLink const& link = DSL[i];
        // Sorted order jumps back and forth in the file, so each record is reached by its absolute
        // offset.
        SortFile.seekg(link.position);
        if (SortFile.fail())
            endSortFile(u"error reading sort file '%1%'",
                        u"Datei-Fehler beim Auslesen der SorierDatei-Datei '%1%'");
        // A new object for each record, so nothing carries over from the document before.
        Document document;
        document.FromSerialized(SortFile);
        if (SortFile.fail())
            endSortFile(u"error reading sort file '%1%'",
                        u"Datei-Fehler beim Auslesen der SorierDatei-Datei '%1%'");
        // A DOCREF of the DOCDEF replaces it later.
        if (document.docName.is_null())
            document.docName = StringC(link.arrival, 10);
        document.ProcessSortedDataStream();
    }
    SortFile.close();
    // The name is kept here, as the file still exists until it is removed.
    DSL.Flush();
}

void RemoveDocumentSortFile()
{
    // The stream is closed before the file is released.
    if (SortFile.is_open())
        SortFile.close();
    // A sort file that stays is named while the run goes on, as every working file is.
    ReleaseRunScratchFile(sortFilePath);
    SortFileName.flush();
}

void ResetDocumentSortFile()
{
    if (SortFile.is_open())
        SortFile.close();
    // Closing does not clear a failure state, so it is reset separately.
    SortFile.clear();
    DSL.Flush();
    SortFileName.flush();
}
