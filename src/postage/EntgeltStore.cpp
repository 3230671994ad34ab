// The postage accounting store as a whole: the run counters, the counter blocks, the statements and
// the consolidations, read once at the start of a run and written once at its end. The store is the
// only memory of the numbers given to the postal operator, so it goes the way of every booked store
// (StoreFile): locked against a second run, read and written behind its links, written beside the
// old one and put in place only when every byte is on disk, its old content kept as "<store>.bak".
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "config/OutputInterfaceC.h"
#include "core/BytestringC.h"
#include "core/DateTimeC.h"
#include "core/EventLogC.h"
#include "core/EventLogMessages.h"
#include "core/LineReaderC.h"
#include "core/StoreFile.h"
#include "core/StoreRefusal.h"
#include "core/SystemServices.h"
#include "postage/Aufzahlung.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/Konsolidierung.h"
#include "postage/PostageValues.h"
#include "postage/StoreBlockLines.h"

namespace {

constexpr int kFileExitCode = -4;
// Statements stay this many months after their induction day.
constexpr int kKeptMonths = 4;
constexpr int kLatestKeptDay = 28;

long writeToFile(int fd, const void* data, unsigned long size)
{
    return static_cast<long>(::write(fd, data, size));
}

StoreWriteFunction storeWrite = &writeToFile;
int lockWaitMilliseconds = 60000;
// The store from the start of the run (or its first booking) until the run keeps or takes back what
// it booked.
StoreFile store(StoreFile::Keeping::Booked);

// %1% is where the content before the run stands: the run's restore point, beside the store.
constexpr LogMessage kStoreNotGivenBack{
    u"the postage accounting store could not be given its content from before the run: it holds the run's booking, and '%1%' beside it holds the content before it",
    u"Die Entgelt-Abrechnungs-Datei konnte nicht auf den Stand vor dem Lauf zurueckgesetzt werden: sie enthaelt die Buchung des Laufs, '%1%' daneben den Stand davor"};
// Where the content before the run got no name: its only copy went with the process.
constexpr LogMessage kStoreNotGivenBackNorKept{
    u"the postage accounting store could not be given its content from before the run: it holds the run's booking, and the content before it could not be kept",
    u"Die Entgelt-Abrechnungs-Datei konnte nicht auf den Stand vor dem Lauf zurueckgesetzt werden: sie enthaelt die Buchung des Laufs, der Stand davor konnte nicht erhalten werden"};

std::string bytesOf(const StringC& path)
{
    return LocalFileName(path);
}

// Ends the run with the store's file code; %1% is the store's name.
[[noreturn]] void endWithFileError(const char16_t* english, const char16_t* german, const StringC& path)
{
    SysLog.Exit2(kFileExitCode, StringC(english), StringC(german), path, StringC(), StringC(), StringC());
}

[[noreturn]] void failOpening(const StringC& path)
{
    postage::endRun(kFileExitCode, StringC(u"Datei-Fehler beim Oeffnen der Entgelt-Abrechnungs-Datei '%1%'."),
                    path);
}

[[noreturn]] void endWithReadError(const StringC& path)
{
    endWithFileError(u"error reading the postage accounting store '%1%'",
                     u"Fehler beim Lesen der Entgelt-Abrechnungs-Datei '%1%'", path);
}

constexpr StoreNames kStoreNames{{u"postage accounting store", u"Entgelt-Abrechnungs-Datei"},
                                 {u"the last run's bookings", u"die Buchungen des letzten Laufs"}};

// A store that is not held ends the run with the store's file code, naming why.
[[noreturn]] void endRefused(const StringC& path, StoreFile::Outcome outcome)
{
    const StoreRefusal refusal =
        RefusalOf(store, outcome, kStoreNames, std::chrono::milliseconds(lockWaitMilliseconds));
    SysLog.Exit2(kFileExitCode, refusal.english, refusal.german, path, refusal.second, refusal.third,
                 StringC());
}

// The store itself is written; its old backup cannot be replaced (a folder at its name, a file
// that may not be replaced).
[[noreturn]] void endWithBackupError(const StringC& path)
{
    SysLog.Exit2(
        kFileExitCode,
        StringC(u"the backup '%2%' of the postage accounting store '%1%' cannot be replaced: %3%"),
        StringC(u"Die Sicherung '%2%' der Entgelt-Abrechnungs-Datei '%1%' kann nicht ersetzt werden: %3%"),
        path, FileNameOfLocal(store.backupPath()), SystemErrorText(store.error()), StringC());
}

// The store's folder takes no file of the run's (one the process may not write).
[[noreturn]] void endWithFolderError(const StringC& path)
{
    SysLog.Exit2(
        kFileExitCode,
        StringC(u"the folder '%2%' of the postage accounting store '%1%' cannot be written: %3%"),
        StringC(u"Der Ordner '%2%' der Entgelt-Abrechnungs-Datei '%1%' kann nicht beschrieben werden: %3%"),
        path, StoreFolderName(store), SystemErrorText(store.error()), StringC());
}

// Holds the store of `path` (still held from reading, or taken now) for the run.
void holdStore(const StringC& path)
{
    const std::string name = bytesOf(path);
    if (store.isHeld() && store.path() == name)
        return;
    const StoreFile::Outcome outcome = store.hold(name, std::chrono::milliseconds(lockWaitMilliseconds));
    if (outcome != StoreFile::Outcome::Held)
        endRefused(path, outcome);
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

// The run number that follows the store's last one (`text`). The last one is a number the counters
// can hold (0 to 2147483647) and one below the largest, so that adding this run's does not overflow:
// anything else was not written by a run, and going on from it would book a negative number or hand
// out franking numbers from the start again.
int runNumberAfter(const StringC& text, const StringC& path)
{
    constexpr long long kLargestLast = INT32_MAX - 1LL;
    long long last = 0;
    bool number = text.length() > 0;
    for (int at = 0; number && at < text.length(); ++at) {
        const char16_t unit = text[at];
        number = unit >= u'0' && unit <= u'9';
        if (number)
            last = last * 10 + (unit - u'0');
        if (last > kLargestLast)
            number = false;
    }
    if (!number)
        SysLog.Exit2(
            postage::kStoreLineExitCode,
            StringC(
                u"the postage accounting store '%1%' holds the run number (LaufNr) '%2%', which is no number from 0 to 2147483646: the store is left as it is"),
            StringC(
                u"Die Entgelt-Abrechnungs-Datei '%1%' enthaelt die LaufNr '%2%', die keine Zahl von 0 bis 2147483646 ist: die Datei bleibt, wie sie ist"),
            path, text, StringC(), StringC());
    return static_cast<int>(last) + 1;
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
            LaufNr = runNumberAfter(words.second, path);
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
        endWithReadError(path);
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
    holdStore(path);
    // Read where the name leads, as it is written: the name's links are resolved once, under the lock.
    const std::string& location = store.location();
    struct stat status = {};
    if (::stat(location.c_str(), &status) != 0 && errno == ENOENT) {
        SysLog.Log2(StringC(u"the postage accounting store '%1%' does not exist yet and starts empty"),
                    StringC(u"Die Entgelt-Abrechnungs-Datei '%1%' existiert noch nicht und beginnt leer"),
                    path, StringC(), StringC(), StringC());
        return;
    }
    LineReaderC reader;
    if (!S_ISREG(status.st_mode) || ::access(location.c_str(), R_OK) != 0 ||
        !reader.open(FileNameOfLocal(location), false))
        endWithReadError(path);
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
    // Only a store file is replaced: a folder put at its path while the run worked is no store, and
    // renaming it aside would hide it from whoever made it.
    if (bytesOf(DateiName).empty() || occupiedByNonFile(bytesOf(DateiName)))
        failOpening(DateiName);
    holdStore(DateiName);
    // The run's first booking is what a failed run goes back to; a later one in the same run
    // replaces only what this run wrote. A rewrite that fails leaves the store as it stood.
    const bool written = store.rewrite([this](int fd) {
        StoreFileBuffer file(fd);
        std::ostream out(&file);
        writeStoreText(out);
        out.flush();
        return !file.failed() && out.good();
    });
    if (!written && store.failedAt() == StoreFile::FailedAt::Backup)
        endWithBackupError(DateiName);
    if (!written && store.failedAt() == StoreFile::FailedAt::Folder)
        endWithFolderError(DateiName);
    if (!written)
        SysLog.Exit2(kFileExitCode, StringC(u"error writing the postage accounting store '%1%': %2%"),
                     StringC(u"Fehler beim Schreiben der Entgelt-Abrechnungs-Datei '%1%': %2%"), DateiName,
                     SystemErrorText(store.error()), StringC(), StringC());
    Geaendert = false;
    GlKonsolidierungen.Geaendert = false;
}

bool Entgeltabrechnungen::KeepBooking()
{
    return store.keep();
}

bool Entgeltabrechnungen::TakeBackBooking()
{
    return store.giveBack();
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

bool PostageStoreBooked()
{
    return store.isRewritten();
}

bool KeepPostageBooking()
{
    return GlEntgeltabrechnungen.KeepBooking();
}

EventLogC::GiveBackFailure TakeBackPostageBooking()
{
    if (GlEntgeltabrechnungen.TakeBackBooking())
        return {};
    // Beside the file behind the store's links; its name was made when the store was taken. Named
    // only where it stands: an operator told that it holds the store as before the run must find it.
    if (!store.restorePointStands())
        return {&kStoreNotGivenBackNorKept, nullptr};
    return {&kStoreNotGivenBack, store.restorePointPath().c_str()};
}
