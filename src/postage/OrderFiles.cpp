#include "postage/OrderFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/FileNameReference.h"
#include "core/OutputFileC.h"
#include "core/XML_File.h"

OrderFilesC GlOrderFiles;

namespace {

constexpr int kFileExitCode = -32;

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

OrderFilesC::~OrderFilesC()
{
    discard();
}

bool OrderFilesC::stage(const StringC& path, const BytestringC& bytes, const StringC& registeredName,
                        const StringC& type)
{
    Staged file{std::string(), localName(path), registeredName, type};
    static int sequence = 0;
    file.temporary = temporaryNameFor(file.final, ++sequence);
    const int fd = ::open(file.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    // On disk before the store is booked: a run killed after the booking leaves every order whole,
    // under this name if not yet under its own.
    const bool written = writeAll(fd, bytes.c_str(), static_cast<std::size_t>(bytes.length())) && ::fsync(fd) == 0;
    struct stat identity = {};
    const bool known = ::fstat(fd, &identity) == 0;
    file.device = identity.st_dev;
    file.inode = identity.st_ino;
    const bool closed = ::close(fd) == 0 && known;
    if (!written || !closed) {
        ::unlink(file.temporary.c_str());
        return false;
    }
    // A file staged again under the same final name replaces the earlier one: only the last version
    // is published.
    for (Staged& earlier : staged_)
        if (earlier.final == file.final && !earlier.temporary.empty()) {
            ::unlink(earlier.temporary.c_str());
            earlier = file;
            return true;
        }
    staged_.push_back(file);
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
        if (file.temporary.empty())
            continue; // in place already
        if (OutputFileC::renameKeepingExisting(file.temporary, file.final)) {
            file.temporary.clear();
            continue;
        }
        // All or none: the files of this run that already took their names go again.
        const std::string failed = file.final;
        discard();
        SysLog.Exit2(kFileExitCode, StringC(u"The postage order file '%1%' could not be put in place"),
                     StringC(u"Die Auftragsdatei der DP-DV-Freimachung '%1%' konnte nicht abgelegt werden"),
                     StringC::fromUtf8String(failed), StringC(), StringC(), StringC());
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

void OrderFilesC::keep()
{
    staged_.clear();
}

void OrderFilesC::discard()
{
    for (const Staged& file : staged_) {
        if (!file.temporary.empty())
            ::unlink(file.temporary.c_str());
        struct stat now = {};
        if (::lstat(file.final.c_str(), &now) == 0 && now.st_dev == file.device && now.st_ino == file.inode)
            ::unlink(file.final.c_str());
    }
    staged_.clear();
}
