// The job counter file and its protocol; see JobCounter.h for why it is locked and replaced the
// way it is.
#include "outfiles/JobCounter.h"

#include <cerrno>
#include <cstdint>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "config/ApplicationIni.h"
#include "config/OutputInterfaceC.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/StoreFile.h"
#include "core/StoreRefusal.h"
#include "core/SystemServices.h"

int LastJobID = 0;

namespace {

constexpr const char16_t* kCounterFileName = u"tNummer.ini";
constexpr const char16_t* kLockSuffix = u".lock";

// The counter record: the digits padded with blanks to this many bytes, no line end.
constexpr std::size_t kRecordBytes = 25;
// A counter file longer than this is not a counter record, whatever it holds.
constexpr std::size_t kMaxCounterBytes = 64;

// The run's final messages; log scanners match them exactly.
constexpr LogMessage kErrorReading{u"error reading tNummer.ini", u"Fehler beim Lesen von tNummer.ini"};
constexpr LogMessage kErrorWriting{u"error writing tNummer.ini", u"Fehler beim Schreiben von tNummer.ini"};

// Reasons, logged before the run ends.
constexpr StoreNames kCounterNames{{u"job counter file", u"Zaehlerdatei"}, {}};
constexpr LogMessage kOpenFailed{u"the job counter file '%1%' cannot be opened: %2%",
                                 u"Die Zaehlerdatei '%1%' kann nicht geoeffnet werden: %2%"};
constexpr LogMessage kReadFailed{u"the job counter file '%1%' cannot be read: %2%",
                                 u"Die Zaehlerdatei '%1%' kann nicht gelesen werden: %2%"};
constexpr LogMessage kNoNumber{u"the job counter file '%1%' holds no job number: '%2%'",
                               u"Die Zaehlerdatei '%1%' enthaelt keine Auftragsnummer: '%2%'"};
constexpr LogMessage kWriteFailed{u"the job counter file '%1%' cannot be written: %2%",
                                  u"Die Zaehlerdatei '%1%' kann nicht geschrieben werden: %2%"};

// The content as it can be shown in the log: bytes read as Latin-1, control bytes as '?'.
StringC shown(const std::string& content)
{
    std::string printable = content;
    for (char& c : printable) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = '?';
    }
    return StringC(printable);
}

[[noreturn]] void noNumber(const std::string& content)
{
    throw JobCounterError(JobCounterError::Step::Reading, kNoNumber, shown(content));
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Blanks, digits, blanks and at most one final line end; anything else is not a counter. Nothing or
// blanks alone is no counter either: a counter emptied by a crash or by hand would otherwise start
// the job numbers anew, and a missing counter is what starts them.
int parseCounter(const std::string& content)
{
    std::size_t end = content.size();
    if (end > 0 && content[end - 1] == '\n') {
        --end;
        if (end > 0 && content[end - 1] == '\r')
            --end;
    }
    std::size_t at = 0;
    while (at < end && content[at] == ' ')
        ++at;
    std::int64_t value = 0;
    if (at == end)
        noNumber(content);
    while (at < end && isDigit(content[at])) {
        value = value * 10 + (content[at] - '0');
        if (value > INT32_MAX)
            noNumber(content);
        ++at;
    }
    while (at < end && content[at] == ' ')
        ++at;
    if (at != end)
        noNumber(content);
    return static_cast<int>(value);
}

// The number of a counter's content, read up to one byte beyond the longest counter.
int counterOf(const std::string& content)
{
    if (content.size() > kMaxCounterBytes)
        noNumber(content);
    return parseCounter(content);
}

// The record of a number: its decimal digits padded with blanks.
std::string counterRecord(int number)
{
    std::string record = std::to_string(number);
    if (record.size() < kRecordBytes)
        record.append(kRecordBytes - record.size(), ' ');
    return record;
}

// Holds the counter under its lock, behind its links; throws JobCounterError when the lock cannot be
// had.
void holdCounter(StoreFile& counter, const StringC& path, std::chrono::milliseconds wait)
{
    const StoreFile::Outcome outcome = counter.hold(LocalFileName(path), wait);
    if (outcome == StoreFile::Outcome::Held)
        return;
    const StoreRefusal refusal = RefusalOf(counter, outcome, kCounterNames, wait);
    throw JobCounterError(JobCounterError::Step::Reading, {refusal.english, refusal.german}, refusal.second,
                          refusal.third);
}

// The counter's content, read through the descriptor alone: a draw reads the counter once from its
// start, so the buffering, sizing and rewinding of a stdio stream would only add system calls to
// every draw. One byte more than a counter may hold is enough to tell that it is none.
std::string readContent(int fd)
{
    std::string content(kMaxCounterBytes + 1, '\0');
    std::size_t got = 0;
    while (got < content.size()) {
        const ssize_t n = ::read(fd, content.data() + got, content.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw JobCounterError(JobCounterError::Step::Reading, kReadFailed, SystemErrorText(errno));
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    content.resize(got);
    return content;
}

// The number stored in the counter file at `location`; a missing counter reads as 0.
int readCounter(const std::string& location)
{
    const int fd = ::open(location.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return 0;
        throw JobCounterError(JobCounterError::Step::Reading, kOpenFailed, SystemErrorText(errno));
    }
    try {
        const int number = counterOf(readContent(fd));
        ::close(fd);
        return number;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

void writeCounter(StoreFile& counter, int number)
{
    if (!counter.rewrite(counterRecord(number)))
        throw JobCounterError(JobCounterError::Step::Writing, kWriteFailed, SystemErrorText(counter.error()));
}

} // namespace

int ReadNummerIni(FILE* file)
{
    std::rewind(file);
    std::string content(kMaxCounterBytes + 1, '\0');
    const std::size_t got = std::fread(content.data(), 1, content.size(), file);
    const int error = errno;
    if (std::ferror(file))
        throw JobCounterError(JobCounterError::Step::Reading, kReadFailed, SystemErrorText(error));
    std::rewind(file);
    content.resize(got);
    return counterOf(content);
}

JobCounterFile::JobCounterFile(const StringC& iniPath)
    : path_(iniPath + kCounterFileName), lock_path_(iniPath + kCounterFileName + kLockSuffix)
{
}

int JobCounterFile::draw(std::chrono::milliseconds lockWait) const
{
    StoreFile counter(StoreFile::Keeping::ContentOnly);
    holdCounter(counter, path_, lockWait);
    const std::int64_t next = static_cast<std::int64_t>(readCounter(counter.location())) + 1;
    const int number = next < JobIDBegin || next > JobIDEnd ? JobIDBegin : static_cast<int>(next);
    writeCounter(counter, number);
    return number;
}

int DrawJobNumber()
{
    const JobCounterFile counter(GlOutputInterface.iniPath);
    try {
        LastJobID = counter.draw();
    } catch (const JobCounterError& failure) {
        SysLog.Error2(failure.reason().english, failure.reason().german, counter.path(), failure.detail(),
                      failure.more(), StringC());
        // The answer names the reason too: a run that writes no full log names it nowhere else.
        const LogMessage& final_message =
            failure.step() == JobCounterError::Step::Reading ? kErrorReading : kErrorWriting;
        SysLog.Exit2(kJobCounterExitCode,
                     StringC(final_message.english) + StringC(u": ") + failure.reason().english,
                     StringC(final_message.german) + StringC(u": ") + failure.reason().german, counter.path(),
                     failure.detail(), failure.more(), StringC());
    }
    return LastJobID;
}
