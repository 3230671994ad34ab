// The postage accounting store as a whole: the run counters, the counter blocks, the statements and
// the consolidations, read once at the start of a run and written once at its end. The store is the
// only memory of the numbers given to the postal operator, so it is locked against a second run,
// written beside the old one and put in place only when every byte is on disk.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "config/OutputInterfaceC.h"
#include "core/DateTimeC.h"
#include "core/EventLogC.h"
#include "core/EventLogMessages.h"
#include "core/FileRestorePoint.h"
#include "core/LineReaderC.h"
#include "core/RunStopSignals.h"
#include "core/SystemServices.h"
#include "postage/Aufzahlung.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/Konsolidierung.h"
#include "postage/PostageValues.h"
#include "postage/StoreBlockLines.h"

namespace {

constexpr int kFileExitCode = -4;
constexpr int kLockPollMilliseconds = 100;
// Statements stay this many months after their induction day.
constexpr int kKeptMonths = 4;
constexpr int kLatestKeptDay = 28;

long writeToFile(int fd, const void* data, unsigned long size)
{
    return static_cast<long>(::write(fd, data, size));
}

StoreWriteFunction storeWrite = &writeToFile;
int lockWaitMilliseconds = 60000;
int lockDescriptor = -1;
// The store as the run found it, from the run's first booking until the run keeps or takes back
// what it booked.
FileRestorePoint storeBeforeRun;
// The store the run booked, as its give-back names it.
std::string bookedStore;

constexpr LogMessage kStoreNotGivenBack{
    u"the postage accounting store '%1%' could not be given its content from before the run: it holds "
    u"the run's booking, and its backup '%1%.bak' holds the content before it",
    u"Die Entgelt-Abrechnungs-Datei '%1%' konnte nicht auf den Stand vor dem Lauf zurueckgesetzt werden: sie "
    u"enthaelt die Buchung des Laufs, ihre Sicherung '%1%.bak' den Stand davor"};

std::string bytesOf(const StringC& path)
{
    return LocalFileName(path);
}

[[noreturn]] void endWithFileError(const char16_t* english, const char16_t* german, const StringC& path)
{
    SysLog.Exit2(kFileExitCode, StringC(english), StringC(german), path, StringC(), StringC(), StringC());
}

// Takes the store's lock file, waiting for another run to let go of it.
void lockStore(const StringC& path)
{
    if (lockDescriptor >= 0)
        return;
    const std::string lockName = bytesOf(path + StringC(u".lock"));
    const int fd = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        endWithFileError(u"error reading the postage accounting store '%1%'",
                         u"Fehler beim Lesen der Entgelt-Abrechnungs-Datei '%1%'", path);
    for (int waited = 0; ::flock(fd, LOCK_EX | LOCK_NB) != 0; waited += kLockPollMilliseconds) {
        // A stop is answered while the run waits, not once the wait is over.
        if (RunStopRequested()) {
            ::close(fd);
            EndRunIfStopped();
        }
        if (waited >= lockWaitMilliseconds) {
            ::close(fd);
            endWithFileError(u"the postage accounting store '%1%' is in use by another run",
                             u"Die Entgelt-Abrechnungs-Datei '%1%' wird von einem anderen Lauf benutzt",
                             path);
        }
        ::usleep(kLockPollMilliseconds * 1000);
    }
    lockDescriptor = fd;
}

void unlockStore()
{
    if (lockDescriptor < 0)
        return;
    ::close(lockDescriptor); // closing lets go of the lock
    lockDescriptor = -1;
}

// Whether a statement of the induction day (DD.MM.YYYY) has passed its four months by today.
bool expired(const StringC& inductionDay, const DateTimeC& today)
{
    ListT<StringC> parts;
    inductionDay.tokenizer(u'.', parts, /*skipEmpty=*/false);
    const int day = parts.count() > 0 ? parts[0].to_int() : 0;
    const int month = parts.count() > 1 ? parts[1].to_int() : 0;
    if (day == 0 || month == 0)
        return false;
    StringC year = parts.count() > 2 ? parts[2] : StringC();
    year.remove(0, year.length() < 2 ? year.length() : 2);
    int expiryYear = year.to_int();
    int expiryMonth = month + kKeptMonths;
    if (expiryMonth > 12) {
        expiryMonth -= 12;
        ++expiryYear;
    }
    const int thisYear = today.year - 2000;
    if (thisYear != expiryYear)
        return thisYear > expiryYear;
    if (today.month != expiryMonth)
        return today.month > expiryMonth;
    return today.day > (day < kLatestKeptDay ? day : kLatestKeptDay);
}

// "2024-05-24T17:00:00" as "24.05.2024".
StringC dayOfTimestamp(const StringC& timestamp)
{
    if (timestamp.length() < 10)
        return StringC();
    StringC year, month, day;
    year.substring(timestamp, 0, 4);
    month.substring(timestamp, 5, 2);
    day.substring(timestamp, 8, 2);
    return day + StringC(u".") + month + StringC(u".") + year;
}

[[noreturn]] void unknownBaseObject(const StringC& key, const StringC& path)
{
    postage::endRun(
        postage::kStoreLineExitCode,
        StringC(u"Unbekanntes Base-Objekt '%1%' in der Entgelt-Abrechnungs-Datei '%2%' gefunden."), key,
        path);
}

bool writeAll(int fd, const char* bytes, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const long written = storeWrite(fd, bytes + done, size - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Hands the store's text to the file a megabyte at a time as it is written, so that a store of a
// hundred megabytes is never held whole in memory, and no write is so large that it runs into the
// kernel's throttling of dirty pages (one write of a whole store took thirty times as long as the
// same bytes in pieces). The first failed write stops all later ones.
class StoreFileBuffer : public std::streambuf
{
  public:
    explicit StoreFileBuffer(int fd) : fd_(fd), pending_(kPieceBytes) { restart(); }

    bool failed() const { return failed_; }

  protected:
    int_type overflow(int_type unit) override
    {
        if (!writePending())
            return traits_type::eof();
        if (!traits_type::eq_int_type(unit, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(unit);
            pbump(1);
        }
        return traits_type::not_eof(unit);
    }

    int sync() override { return writePending() ? 0 : -1; }

  private:
    static constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

    void restart() { setp(pending_.data(), pending_.data() + pending_.size()); }

    bool writePending()
    {
        const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
        if (!failed_ && size > 0 && !writeAll(fd_, pbase(), size))
            failed_ = true;
        restart();
        return !failed_;
    }

    int fd_;
    std::vector<char> pending_;
    bool failed_ = false;
};

// Whether something other than a regular file (a folder, a device, a pipe) stands at the path,
// following symbolic links as opening the store does.
bool occupiedByNonFile(const std::string& path)
{
    struct stat status = {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

// The previous store as "<path>.bak": a second name for the same file, or, where the file system
// has no hard links, a copy of it. The store itself is never renamed aside: it stands at its name
// until the new one replaces it in one rename, whatever fails on the way.
void keepBackup(const StringC& path)
{
    const std::string store = bytesOf(path);
    const std::string backup = store + ".bak";
    ::unlink(backup.c_str());
    if (::access(store.c_str(), F_OK) != 0 || ::link(store.c_str(), backup.c_str()) == 0)
        return;
    FileCopy(path, path + StringC(u".bak"));
}

// A store missing at its name while its backup stands was lost between the two renames of an
// earlier version's rewrite: the backup is the store, and a run that started it empty would lose
// its whole history.
bool restoreFromBackup(const StringC& path)
{
    const StringC backup = path + StringC(u".bak");
    struct stat status = {};
    if (::stat(bytesOf(backup).c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    return FileCopy(backup, path);
}

void syncDirectoryOf(const std::string& file)
{
    const std::size_t slash = file.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : file.substr(0, slash + 1);
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

StoreWriteFunction setStoreWriteFunction(StoreWriteFunction function)
{
    const StoreWriteFunction previous = storeWrite;
    storeWrite = function != nullptr ? function : &writeToFile;
    return previous;
}

int setStoreLockWait(int milliseconds)
{
    const int previous = lockWaitMilliseconds;
    lockWaitMilliseconds = milliseconds;
    return previous;
}

void Entgeltabrechnungen::readTopLevel(LineReaderC& reader, const StringC& path)
{
    while (!reader.eof()) {
        StringC line = reader.read_line();
        if (line.is_null())
            continue;
        line.to_upper();
        const postage::LineWords words = postage::wordsOf(line);
        const StringC& key = words.first;
        if (key == u"LAUFNR")
            LaufNr = words.second.to_int() + 1;
        else if (key == u"VERSANDPLANNR")
            VersandPlanNr = words.second.to_int();
        else if (key == u"ENTGELTABRECHNUNGSNRPROKUNDEVERFAHREN") {
            Nummern.reset();
            Nummern.Read(reader);
        } else if (key == u"DATENAUSTAUSCHREFERENZPROABSENDERID") {
            Referenzen.reset();
            Referenzen.Read(reader);
        } else if (key == u"ENTGELTABRECHNUNG" && words.third == u"{")
            AddNew().ReadEntgeltabrechnung(reader, words.second);
        else if (key == u"KONSOLIDIERUNG" && words.third == u"{") {
            Konsolidierung& consolidation = GlKonsolidierungen.AddNew();
            consolidation.Nummer = words.second;
            consolidation.ReadEntgeltabrechnung(reader);
        } else
            unknownBaseObject(key, path);
    }
    if (reader.fail())
        endWithFileError(u"error reading the postage accounting store '%1%'",
                         u"Fehler beim Lesen der Entgelt-Abrechnungs-Datei '%1%'", path);
}

void Entgeltabrechnungen::purge(const DateTimeC& today)
{
    for (int i = count() - 1; i >= 0; --i)
        if (expired((*this)[i].Einlieferungstag, today)) {
            RemoveEntry(i);
            Geaendert = true;
        }
    for (int i = GlKonsolidierungen.count() - 1; i >= 0; --i)
        if (expired(dayOfTimestamp(GlKonsolidierungen[i].EinlieferTagZeit), today)) {
            GlKonsolidierungen.RemoveEntry(i);
            GlKonsolidierungen.Geaendert = true;
        }
}

void Entgeltabrechnungen::ReadEntgeltabrechnungen(const StringC& path, const DateTimeC& today)
{
    DateiName = path;
    lockStore(path);
    struct stat status = {};
    if (::stat(bytesOf(path).c_str(), &status) != 0 && errno == ENOENT && restoreFromBackup(path)) {
        SysLog.Warn2(StringC(u"the postage accounting store '%1%' was missing and is taken from its backup '%2%'"),
                        StringC(u"Die Entgelt-Abrechnungs-Datei '%1%' fehlte und wird aus ihrer Sicherung '%2%' genommen"),
                        path, path + StringC(u".bak"), StringC(), StringC());
    }
    if (::stat(bytesOf(path).c_str(), &status) != 0 && errno == ENOENT) {
        SysLog.Log2(StringC(u"the postage accounting store '%1%' does not exist yet and starts empty"),
                    StringC(u"Die Entgelt-Abrechnungs-Datei '%1%' existiert noch nicht und beginnt leer"),
                    path, StringC(), StringC(), StringC());
        return;
    }
    LineReaderC reader;
    if (!S_ISREG(status.st_mode) || ::access(bytesOf(path).c_str(), R_OK) != 0 || !reader.open(path, false))
        endWithFileError(u"error reading the postage accounting store '%1%'",
                         u"Fehler beim Lesen der Entgelt-Abrechnungs-Datei '%1%'", path);
    ++generation_;
    readTopLevel(reader, path);
    purge(today);
}

void Entgeltabrechnungen::writeStoreText(std::ostream& out) const
{
    out << "LaufNr " << LaufNr << "\n";
    out << "VersandPlanNr " << VersandPlanNr << "\n\n";
    Nummern.Write(out, StringC());
    out << "\n";
    Referenzen.Write(out, StringC());
    out << "\n";
    for (int i = 0; i < count(); ++i)
        (*this)[i].WriteEntgeltabrechnung(out, StringC());
    for (int i = 0; i < GlKonsolidierungen.count(); ++i)
        GlKonsolidierungen[i].WriteEntgeltabrechnung(out, StringC());
}

void Entgeltabrechnungen::WriteEntgeltabrechnungen(const StringC& path)
{
    BookEntgeltabrechnungen(path);
    KeepBooking();
}

void Entgeltabrechnungen::BookEntgeltabrechnungen(const StringC& path)
{
    // Top-ups still waiting belong in the plans before they are written, or the store loses them.
    AufzahlungenAnRechnungVermerken();
    if (Simuliert || (!Geaendert && !GlKonsolidierungen.Geaendert))
        return;
    if (path.is_used())
        DateiName = path;
    const std::string store = bytesOf(DateiName);
    const auto failOpening = [&] {
        postage::endRun(kFileExitCode, StringC(u"Datei-Fehler beim Oeffnen der Entgelt-Abrechnungs-Datei '%1%'."),
                        DateiName);
    };
    // Only a store file is replaced: a folder put at its path while the run worked is no store, and
    // renaming it aside would hide it from whoever made it.
    if (store.empty() || occupiedByNonFile(store))
        failOpening();
    std::string temporary = store + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    const auto fail = [&] {
        ::unlink(temporary.c_str());
        endWithFileError(u"error writing the postage accounting store '%1%'",
                         u"Fehler beim Schreiben der Entgelt-Abrechnungs-Datei '%1%'", DateiName);
    };
    if (fd < 0)
        failOpening();
    StoreFileBuffer file(fd);
    std::ostream out(&file);
    writeStoreText(out);
    out.flush();
    const bool written = !file.failed() && out.good() && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written)
        fail();
    // The run's first booking is what a failed run goes back to; a later one in the same run
    // replaces only what this run wrote.
    const bool firstBooking = !storeBeforeRun.isTaken();
    if (firstBooking && !storeBeforeRun.take(store))
        fail();
    bookedStore = store;
    keepBackup(DateiName);
    // A rename that fails leaves the store as it stood; the restore point stays all the same, and
    // the run's end makes sure of it.
    if (::rename(temporary.c_str(), store.c_str()) != 0)
        fail();
    syncDirectoryOf(store);
    Geaendert = false;
    GlKonsolidierungen.Geaendert = false;
}

bool Entgeltabrechnungen::KeepBooking()
{
    const bool booked = storeBeforeRun.isTaken();
    storeBeforeRun.release();
    unlockStore();
    return booked;
}

bool Entgeltabrechnungen::TakeBackBooking()
{
    // Under the lock still, so that no other run has read what this one wrote.
    const bool restored = storeBeforeRun.restore();
    unlockStore();
    return restored;
}

StringC EntgeltStorePath(const StringC& name)
{
    if (name.contains(u'/'))
        return name;
    return GlOutputInterface.iniPath + name;
}

void ReadEntgeltabrechnungen(const StringC& name, const DateTimeC& today)
{
    GlEntgeltabrechnungen.ReadEntgeltabrechnungen(EntgeltStorePath(name), today);
}

void BookEntgeltabrechnungen(const StringC& name)
{
    GlEntgeltabrechnungen.BookEntgeltabrechnungen(EntgeltStorePath(name));
}

bool KeepPostageBooking()
{
    return GlEntgeltabrechnungen.KeepBooking();
}

EventLogC::GiveBackFailure TakeBackPostageBooking()
{
    if (GlEntgeltabrechnungen.TakeBackBooking())
        return {};
    return {&kStoreNotGivenBack, bookedStore.c_str()};
}
