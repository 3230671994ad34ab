// The source copy file and its counter; see SourceCopy.h for how runs side by side keep apart.
#include "document/SourceCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "config/OutputInterfaceC.h"
#include "core/BytestringC.h"
#include "core/CounterText.h"
#include "core/EventLogC.h"
#include "core/OutputFileC.h"
#include "core/StoreFile.h"
#include "core/StoreRefusal.h"
#include "core/SystemServices.h"
#include "core/XML_Bit.h"
#include "core/XML_File.h"
#include "document/Document.h"
#include "outfiles/FileDescriptorListType.h"

SourceCopyFileC SourceCopyFile;

namespace {

constexpr char16_t const* kCounterFileName = u"scNummer.ini";
constexpr char16_t const* kRootTag = u"JZ_LIST_TAG";
constexpr unsigned kOutputKind = 0x10; // "-LMT OUT"
// The last number handed out before the numbering starts again at 0.
constexpr int kLastNumber = 60000;
// Every number of the range once: then no name is free.
constexpr int kMaxAttempts = kLastNumber + 1;
// Written out when the buffer holds this much.
constexpr std::size_t kFlushBytes = 256 * 1024;
constexpr std::chrono::milliseconds kLockWait{100'000};

[[noreturn]] void endRun(char16_t const* english, char16_t const* german, StringC const& a1)
{
    SysLog.Exit2(kSourceCopyExitCode, StringC(english), StringC(german), a1, StringC(), StringC(), StringC());
}

[[noreturn]] void counterUnreadable(StringC const& counterPath)
{
    endRun(u"counter file '%1%' cannot be read", u"Zaehlerdatei '%1%' kann nicht gelesen werden",
           counterPath);
}

// The reason logged, as the job counter's is, and named in the answer after the words the job
// counter's answer has (the reason names the counter): a run that writes no full log names it
// nowhere else.
[[noreturn]] void counterRefused(StringC const& counterPath, StringC const& english, StringC const& german,
                                 StringC const& detail, StringC const& reason = StringC())
{
    SysLog.Error2(english, german, counterPath, detail, reason, StringC());
    SysLog.Exit2(kSourceCopyExitCode, StringC(u"error reading scNummer.ini: ") + english,
                 StringC(u"Fehler beim Lesen von scNummer.ini: ") + german, counterPath, detail, reason,
                 StringC());
}

constexpr StoreNames kCounterNames{{u"source-copy counter file", u"Zaehlerdatei der SourceCopy"}, {}};

// Logged as the job counter's is, with the reason, before the run ends; the temporary file goes
// with the run's end.
[[noreturn]] void counterUnwritten(StringC const& counterPath, int error)
{
    SysLog.Error2(StringC(u"the source-copy counter file '%1%' cannot be written: %2%"),
                  StringC(u"Die Zaehlerdatei der SourceCopy '%1%' kann nicht geschrieben werden: %2%"),
                  counterPath, SystemErrorText(error), StringC(), StringC());
    SysLog.Exit2(kSourceCopyCounterExitCode, StringC(u"error writing scNummer.ini"),
                 StringC(u"Fehler beim Schreiben von scNummer.ini"), StringC(), StringC(), StringC(),
                 StringC());
}

[[noreturn]] void notCreated(StringC const& name)
{
    endRun(u"source copy file '%1%' cannot be created",
           u"Die SourceCopy-Datei '%1%' kann nicht angelegt werden", name);
}

[[noreturn]] void notWritten(StringC const& name)
{
    endRun(u"source copy file '%1%' cannot be written",
           u"Die SourceCopy-Datei '%1%' kann nicht geschrieben werden", name);
}

[[noreturn]] void notMoved(StringC const& name)
{
    endRun(u"error building source copy '%1%' file from temorary file",
           u"Der SourceCopyFile '%1%' liess sich nicht aus dem temporaeren File erzeugen", name);
}

bool writeAll(int fd, char const* data, std::size_t size)
{
    while (size > 0) {
        ssize_t const written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The counter, held under its lock while the object lives, behind its links (StoreFile). The lock
// file is never renamed or removed, so every run locks the same file.
class CounterLock
{
  public:
    explicit CounterLock(StringC const& counterPath)
    {
        const StoreFile::Outcome outcome = counter_.hold(LocalFileName(counterPath), kLockWait);
        if (outcome == StoreFile::Outcome::Held)
            return;
        const StoreRefusal refusal = RefusalOf(counter_, outcome, kCounterNames, kLockWait);
        counterRefused(counterPath, refusal.english, refusal.german, refusal.second, refusal.third);
    }
    StoreFile& counter() { return counter_; }

  private:
    StoreFile counter_{StoreFile::Keeping::ContentOnly};
};

// The last number used; 0 when the counter file does not exist yet (its first use). The counter is
// read as the job counter is (CounterText.h).
int readCounter(CounterLock& lock, StringC const& counterPath)
{
    int const fd = ::open(lock.counter().location().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return 0;
        counterUnreadable(counterPath);
    }
    std::string content;
    bool const read = ReadCounterText(fd, content);
    ::close(fd);
    if (!read)
        counterUnreadable(counterPath);
    std::optional<int> const number = CounterNumberIn(content);
    if (!number)
        counterRefused(
            counterPath,
            StringC(u"the source-copy counter file '%1%' holds no number from 0 to 2147483647: '%2%'"),
            StringC(u"Die Zaehlerdatei der SourceCopy '%1%' enthaelt keine Zahl von 0 bis 2147483647: '%2%'"),
            CounterTextShown(content));
    return *number;
}

// Replaces the counter as every store is replaced; false (errno telling why) when it could not be
// written.
bool writeCounter(CounterLock& lock, int number)
{
    if (lock.counter().rewrite(std::to_string(number)))
        return true;
    errno = lock.counter().error();
    return false;
}

bool isTaken(StringC const& name)
{
    struct stat info = {};
    return ::lstat(LocalFileName(name).c_str(), &info) == 0;
}

} // namespace

StringC SourceCopyNumberText(int number)
{
    if (number <= 0)
        return StringC(u"0");
    std::u16string digits;
    while (number > 0) {
        int const digit = number % 36;
        digits.insert(digits.begin(), static_cast<char16_t>(digit < 10 ? u'0' + digit : u'a' + digit - 10));
        number /= 36;
    }
    return StringC(digits);
}

// --- the writer ----------------------------------------------------------------------------------

struct SourceCopyFileC::Writer
{
    int fd = -1;
    int depth = 0;
    XML_Bit root{kRootTag, u""};
    std::string buffer;
    std::u16string text;

    bool add(StringC const& value) { return add(value.view()); }
    bool add(XML_Bit const& node)
    {
        text.clear();
        node.appendTo(text, depth);
        return add(std::u16string_view(text));
    }
    // UTF-8 of the text (an unpaired surrogate as U+FFFD) into the buffer.
    bool add(std::u16string_view units)
    {
        for (std::size_t i = 0; i < units.size(); ++i) {
            char32_t c = units[i];
            if (c >= 0xD800 && c <= 0xDFFF) {
                if (c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
                    ++i;
                } else {
                    c = 0xFFFD;
                }
            }
            if (c < 0x80) {
                buffer += static_cast<char>(c);
            } else if (c < 0x800) {
                buffer += static_cast<char>(0xC0 | (c >> 6));
                buffer += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                buffer += static_cast<char>(0xE0 | (c >> 12));
                buffer += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                buffer += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                buffer += static_cast<char>(0xF0 | (c >> 18));
                buffer += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                buffer += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                buffer += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return buffer.size() < kFlushBytes || flush();
    }
    bool flush()
    {
        bool const written = writeAll(fd, buffer.data(), buffer.size());
        buffer.clear();
        return written;
    }
    ~Writer()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

SourceCopyFileC::SourceCopyFileC() = default;
SourceCopyFileC::~SourceCopyFileC() = default;

bool SourceCopyFileC::isOpen() const
{
    return writer_ != nullptr;
}

void SourceCopyFileC::open()
{
    StringC const counterPath = GlOutputInterface.iniPath + kCounterFileName;
    StringC directory, baseName, extension;
    SplitFileName(FileDescriptorList.InputFileName, directory, baseName, extension);
    StringC const folder = GlOutputInterface.sourceCopyPath;

    DateTimeC const now = EventLogC::currentTime();
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, ".%ld-%04d%02d%02dT%02d%02d%02d.tmp", static_cast<long>(::getpid()),
                  now.year, now.month, now.day, now.hour, now.minute, now.second);
    StringC const tempSuffix = StringC::fromUtf8String(stamp);

    auto writer = std::make_unique<Writer>();
    {
        CounterLock lock(counterPath);
        int number = readCounter(lock, counterPath);
        StringC finalName, tempName;
        for (int attempt = 0; attempt < kMaxAttempts && writer->fd < 0; ++attempt) {
            number = number >= kLastNumber ? 0 : number + 1;
            StringC const stem = folder + baseName + u"_Q" + SourceCopyNumberText(number);
            finalName = stem + u".ext";
            tempName = stem + tempSuffix;
            if (isTaken(finalName))
                continue;
            writer->fd =
                CreateEnteredFile(temporaryPath_, LocalFileName(tempName), O_WRONLY | O_CLOEXEC, 0600);
            if (writer->fd < 0 && errno != EEXIST)
                notCreated(tempName);
        }
        if (writer->fd < 0)
            notCreated(tempName);
        SourceCopyFileName = finalName;
        TempFileName = tempName;
        if (!writeCounter(lock, number))
            counterUnwritten(counterPath, errno);
    }

    XML_File declaration;
    writer->add(declaration.to_String());
    writer->add(writer->root.to_StartString(writer->depth));
    writer_ = std::move(writer);
}

void SourceCopyFileC::append(XML_Bit const& document)
{
    if (!writer_)
        open();
    if (!writer_->add(document))
        notWritten(TempFileName);
}

void SourceCopyFileC::close()
{
    if (SourceCopyFileName.is_null() || TempFileName.is_null() || !writer_)
        return;
    std::unique_ptr<Writer> writer = std::move(writer_);
    bool const written =
        writer->add(writer->root.to_StopString(writer->depth)) && writer->flush() && ::fsync(writer->fd) == 0;
    int const fd = writer->fd;
    writer->fd = -1;
    if (::close(fd) != 0 || !written)
        notWritten(TempFileName);

    StringC directory, baseName, extension;
    SplitFileName(SourceCopyFileName, directory, baseName, extension);
    if (directory.is_null())
        directory = GetCurrentWorkingPath();
    StringC target = directory + baseName + extension;
    std::string const temporary = LocalFileName(TempFileName);
    for (int count = 1;; ++count) {
        // Placed as the run's own: a run that fails later takes the copy back, and a re-run makes
        // the only one.
        if (OutputFileC::placeNew(temporary, LocalFileName(target)))
            break;
        int const error = errno;
        if (!isTaken(target)) {
            // Another file system: the copy appears complete or not at all, and the temporary file
            // must go, or every later attempt would leave one more copy.
            if (error != EXDEV || !FileCopy(TempFileName, target))
                notMoved(target);
            if (!RemoveRunScratchFile(temporaryPath_))
                notMoved(target);
            break;
        }
        if (count > kLastNumber)
            notMoved(target);
        target = directory + baseName + u"_Q" + SourceCopyNumberText(count) + extension;
    }
    SourceCopyFileName = target;
    TempFileName = StringC();
    temporaryPath_.clear();
    SysLog.Log2(kOutputKind, StringC(u"source copy file '%1%' created"),
                StringC(u"Es wurde die SourceCopy-Datei '%1%' erzeugt"), target, StringC(), StringC(),
                StringC());
}

void SourceCopyFileC::abandon()
{
    writer_.reset();
    ReleaseRunScratchFile(temporaryPath_);
    TempFileName = StringC();
}

void SourceCopyFileC::reset()
{
    abandon();
    SourceCopyFileName = StringC();
}

void CloseSourceCopyFile()
{
    SourceCopyFile.close();
}

void Document::BuildSourceCopy()
{
    XML_Bit node;
    ToXMLBit(node);
    SourceCopyFile.append(node);
}
