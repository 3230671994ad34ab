#include "postage/OrderFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/EventLogMessages.h"
#include "core/FileNameReference.h"
#include "core/OutputFileC.h"
#include "core/RunScratchFiles.h"
#include "core/XML_File.h"

OrderFilesC GlOrderFiles;

namespace {

constexpr int kFileExitCode = -32;

// Said of an order file that a failed run could not remove, once the run gave its booking back.
constexpr LogMessage kOrderFileNotRemoved{
    u"the postage order file '%1%' could not be removed when the failed run was taken back: it is no "
    u"order; delete it before the next run",
    u"Die Auftragsdatei der DP-DV-Freimachung '%1%' konnte bei der Ruecknahme des gescheiterten Laufs nicht "
    u"entfernt werden: sie ist kein Auftrag; loeschen Sie sie vor dem naechsten Lauf"};

long writeToFile(int fd, const void* data, unsigned long size)
{
    return ::write(fd, data, size);
}

OrderFileWriteFunction orderFileWrite = &writeToFile;

std::string localName(const StringC& path)
{
    const BytestringC local = path.to_local();
    return std::string(local.c_str(), static_cast<std::size_t>(local.length()));
}

// Beside the final name, hidden, and unique to this run and file.
std::string temporaryNameFor(const std::string& final, int sequence)
{
    const std::size_t slash = final.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : final.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? final : final.substr(slash + 1);
    return directory + "." + base + "." + std::to_string(::getpid()) + "." + std::to_string(sequence) +
           ".tmp";
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const long written = orderFileWrite(fd, data + done, size - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

OrderFileWriteFunction setOrderFileWriteFunction(OrderFileWriteFunction function)
{
    const OrderFileWriteFunction previous = orderFileWrite;
    orderFileWrite = function != nullptr ? function : &writeToFile;
    return previous;
}

bool OrderFilesC::stage(const StringC& path, const BytestringC& bytes, const StringC& registeredName,
                        const StringC& type)
{
    static int sequence = 0;
    std::string final = localName(path);
    std::string working = temporaryNameFor(final, ++sequence);
    // The entry comes first and takes the name by a move: the file is the run's from its first
    // moment, whatever ends the run while it is written.
    staged_.push_back(Staged{std::string(), std::move(final), registeredName, type});
    Staged& file = staged_.back();
    const int fd = CreateEnteredFile(file.working, std::move(working), O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        staged_.pop_back();
        return false;
    }
    struct stat identity = {};
    const bool known = ::fstat(fd, &identity) == 0;
    file.device = identity.st_dev;
    file.inode = identity.st_ino;
    // On disk before the store is booked: a run killed after the booking leaves every order whole,
    // under this name if not yet under its own.
    const bool written =
        writeAll(fd, bytes.c_str(), static_cast<std::size_t>(bytes.length())) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0 && known;
    if (!written || !closed) {
        RemoveTriedTwice(file.working.c_str());
        staged_.pop_back();
        return false;
    }
    // A file staged again under the same final name replaces the earlier one in its place: only the
    // last version is published. Both stay known until the earlier one is gone.
    for (Staged& earlier : staged_)
        if (&earlier != &file && earlier.final == file.final && !earlier.placed) {
            RemoveTriedTwice(earlier.working.c_str());
            earlier.working.swap(file.working);
            std::swap(earlier.device, file.device);
            std::swap(earlier.inode, file.inode);
            earlier.registeredName = registeredName;
            earlier.type = type;
            staged_.pop_back();
            return true;
        }
    return true;
}

bool OrderFilesC::stageLinkFile(const StringC& path, const StringC& linkedPath, const StringC& fileType,
                                const StringC& registeredName)
{
    XML_File document;
    document.kind = XML_KindElement;
    document.name = StringC(u"vol");
    document.pretty = true;
    document.children.AddAsPointer(new XML_Bit(u"FileLink", FileNameReference(linkedPath)));
    XML_Bit* variables = document.children.AddAsPointer(new XML_Bit(u"variables", u""));
    XML_Bit* variable = variables->children.AddAsPointer(new XML_Bit(
        StringC(u"variable"), StringC(u""), new XML_Attribut(StringC(u"name"), StringC(u"JZ_FileType"))));
    variable->children.AddAsPointer(new XML_Bit(u"value", fileType));
    BytestringC bytes;
    bytes.encodeUTF8Replacing(document.to_String(), false);
    return stage(path, bytes, registeredName, StringC(u"application/vol"));
}

void OrderFilesC::publish()
{
    for (Staged& file : staged_) {
        if (file.placed)
            continue;
        // A rename reported failed that did its work counts as done (what stands decides).
        if (!OutputFileC::renameKeepingExisting(file.working, file.final))
            SysLog.Exit2(
                kFileExitCode, StringC(u"The postage order file '%1%' could not be put in place"),
                StringC(u"Die Auftragsdatei der DP-DV-Freimachung '%1%' konnte nicht abgelegt werden"),
                StringC::fromUtf8String(file.final), StringC(), StringC(), StringC());
        file.placed = true;
    }
}

void OrderFilesC::registerInResponse()
{
    for (Staged& file : staged_)
        if (file.registeredName.is_used() && !file.registered) {
            SysLog.statistic.addFile(file.registeredName, file.type, u'D', 0, 0);
            file.registered = true;
        }
}

void OrderFilesC::keep() noexcept
{
    staged_.clear();
}

// Also a file whose placing the run's end cut short: the final name decides, not the note.
void OrderFilesC::moveBack() noexcept
{
    for (Staged& file : staged_)
        if (NameHoldsFile(file.final, file.device, file.inode) &&
            ::rename(file.final.c_str(), file.working.c_str()) == 0)
            file.placed = false;
}

void OrderFilesC::discard(EventLogC::GiveBackFailures& failures) noexcept
{
    bool allGone = true;
    const auto remove = [&](const std::string& name) {
        if (!RemoveTriedTwice(name.c_str())) {
            failures.add({&kOrderFileNotRemoved, name.c_str()});
            allGone = false;
        }
    };
    for (const Staged& file : staged_) {
        remove(file.working);
        if (NameHoldsFile(file.final, file.device, file.inode))
            remove(file.final);
    }
    // The names of what stays are the failures' own: they live on with the entries.
    if (allGone)
        staged_.clear();
}

void OrderFilesC::discard() noexcept
{
    EventLogC::GiveBackFailures ignored;
    moveBack();
    discard(ignored);
}
