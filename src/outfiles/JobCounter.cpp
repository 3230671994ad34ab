// The job counter file and its protocol; see JobCounter.h for why it is locked and replaced the
// way it is.
#include "outfiles/JobCounter.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "config/ApplicationIni.h"
#include "config/OutputInterfaceC.h"
#include "core/BytestringC.h"
#include "core/CounterText.h"
#include "core/EventLogC.h"
#include "core/StoreFile.h"
#include "core/StoreRefusal.h"
#include "core/SystemServices.h"

int LastJobID = 0;

namespace {

constexpr const char16_t* kCounterFileName = u"tNummer.ini";

// The counter record: the digits padded with blanks to this many bytes, no line end.
constexpr std::size_t kRecordBytes = 25;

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

[[noreturn]] void noNumber(const std::string& content)
{
    throw JobCounterError(JobCounterError::Step::Reading, kNoNumber, CounterTextShown(content));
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
// every draw.
std::string readContent(int fd)
{
    std::string content;
    if (!ReadCounterText(fd, content))
        throw JobCounterError(JobCounterError::Step::Reading, kReadFailed, SystemErrorText(errno));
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
        const std::string content = readContent(fd);
        ::close(fd);
        const std::optional<int> number = CounterNumberIn(content);
        if (!number)
            noNumber(content);
        return *number;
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

JobCounterFile::JobCounterFile(const StringC& iniPath) : path_(iniPath + kCounterFileName) {}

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
