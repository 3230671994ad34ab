// The postage accounting store as a whole: its round trip, the run counters, the purge of old
// statements and consolidations, every refusal, and the safe write with its lock.
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PostageTesting.h"
#include "core/DateTimeC.h"
#include "core/EventLogC.h"
#include "postage/Aufzahlung.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/Konsolidierung.h"

namespace {

using postage_test::PostageTest;

// The date handed to each read, against which the age of statements and consolidations is
// measured. It is shared by the whole binary, so the fixture's constructor sets it anew for each
// test.
DateTimeC today;

// Has the signature of the store's write function and fails as write() does: -1 with the reason in
// errno. ENOSPC is what becomes "No space left on device" in the expected messages.
long failingWrite(int, const void*, unsigned long)
{
    errno = ENOSPC;
    return -1;
}

// A file system that takes a few bytes at a time.
long shortWrite(int fd, const void* data, unsigned long size)
{
    // Returning fewer bytes than asked for is no error for write(), so the caller has to go on
    // from the byte after the last one taken. Of 10000 bytes offered, for example, 4000 are taken
    // at first.
    return static_cast<long>(::write(fd, data, size < 4000 ? size : 4000));
}

// A disk that fills up after the first piece of the store.
int writesBeforeFull = 0;
// Lets writesBeforeFull calls through and fails from then on.
long writeUntilFull(int fd, const void* data, unsigned long size)
{
    // The count goes down on each call, also on a failing one. Starting from 1, the first call
    // writes and leaves 0, the second fails and leaves -1, so a value below zero shows that a
    // write was really refused.
    if (writesBeforeFull-- <= 0)
        return failingWrite(fd, data, size);
    return static_cast<long>(::write(fd, data, size));
}

// Takes from this process, while it lives, the superuser's right to pass over file permissions, so that
// a file without read permission is unreadable to the test whoever runs it.
class WithoutPermissionOverride
{
  public:
    // Lowers the rights in the effective set and leaves the permitted set as it is. That is what
    // allows the destructor to raise them again without any further privilege.
    WithoutPermissionOverride()
    {
        // Version 3 of the interface passes 64 capability bits as two structs of 32 bits each,
        // hence the arrays of two. The process number in the header stays 0, which means the
        // calling thread.
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &header_, saved_) != 0) {
            ADD_FAILURE() << "capget: " << errno;
            return;
        }
        // The change is made on a copy, since saved_ must keep the state to return to.
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        // The quotient by 32 picks the struct and the remainder the bit in it. Both capabilities
        // have numbers below 32, so they are bits of the first struct.
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            reduced[capability / 32].effective &= ~(1u << (capability % 32));
        // Remembered for the destructor, which has something to undo only if this call succeeded.
        reduced_ = ::syscall(SYS_capset, &header_, reduced) == 0;
        EXPECT_TRUE(reduced_) << "capset: " << errno;
    }
    // Gives the rights back at the end of the scope, also when an assertion leaves the test early.
    ~WithoutPermissionOverride()
    {
        // After a failed capget, saved_ still holds zeros. Setting those would take every
        // capability from the thread, so the flag guards the call.
        if (reduced_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    // A copy would restore the rights at the end of its own life, while the first object is still
    // meant to hold them back.
    WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
    WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

  private:
    __user_cap_header_struct header_ = {};
    __user_cap_data_struct saved_[2] = {};
    bool reduced_ = false;
};

// A store in exactly the form the writer gives it: order of the keys, indentation, blank lines
// between the blocks. The round trip compares bytes, so a change to the written form has to be
// made here as well. It holds one statement and one consolidation, both with nested blocks, and an
// umlaut that must survive as UTF-8.
const std::string kCanonicalStore = "LaufNr 41\n"
                                    "VersandPlanNr 7\n"
                                    "\n"
                                    "ENTGELTABRECHNUNGSNRPROKUNDEVERFAHREN {\n"
                                    "  5012345678 01 1 12\n"
                                    "}\n"
                                    "\n"
                                    "DATENAUSTAUSCHREFERENZPROABSENDERID {\n"
                                    "  AM_XML_ORDER 41\n"
                                    "}\n"
                                    "\n"
                                    "ENTGELTABRECHNUNG 12 {\n"
                                    "  STATUS ABGERECHNET\n"
                                    "  STATUSKONSOLIDIERUNG ANGEMELDET\n"
                                    "  VERTRAGSTYP BZE\n"
                                    "  LEITREGION 04\n"
                                    "  INFRASTRUKTURRABATT 1\n"
                                    "  INFRASTRUKTURRABATTSATZ 5%\n"
                                    "  ANZAHLSENDUNGEN 3\n"
                                    "  EAID 5012345678-1001-12\n"
                                    "  INLAND 1\n"
                                    "  INFOPOST 0\n"
                                    "  DVBEARBEITUNGSTAG 23.05.2024\n"
                                    "  EINLIEFERUNGSTAG 24.05.2024\n"
                                    "  MANDANT M1\n"
                                    "  BUCHUNGSTEXT Kosten Stelle Süd\n"
                                    "  KONSOLIDIERER K1\n"
                                    "  KONSOLIDIERERNR 7\n"
                                    "  KONSOLIDIERRABATT 2.5%\n"
                                    "  KONSOLIDIERAUFWAND 12.5\n"
                                    "  EINLIEFERER E1\n"
                                    "  PRODUKTIONSSTAETTEDPAG Leipzig\n"
                                    "  KUNDENNR 5012345678\n"
                                    "  VERFAHRENSNR 01\n"
                                    "  ABSENDER 5000000001\n"
                                    "  UEBERTRAGER 5000000002\n"
                                    "  EINLIEFERTAGZEIT 2024-05-24T17:00:00\n"
                                    "  NACHRICHTENREFERENZ 00000041\n"
                                    "  PROTOKOLL Beleg~Zeile 2\n"
                                    "  ABRECHNUNGSPREISE {\n"
                                    "    PREIS {\n"
                                    "      SENDUNGSART BRIEF\n"
                                    "      PRODUKT STANDARD\n"
                                    "      GEWICHT 20\n"
                                    "      ENTGELT 0.95\n"
                                    "    }\n"
                                    "  }\n"
                                    "  VERSANDPLAN {\n"
                                    "    SENDUNGSART BRIEF\n"
                                    "    PRODUKT STANDARD\n"
                                    "    MEHRZWECKFELD 0015\n"
                                    "    VERSANDPLANID 7\n"
                                    "    SHIPMENTID 0\n"
                                    "    PRODUKTCODE 1\n"
                                    "    EINTEILUNG {\n"
                                    "      EINTEILUNG 4\n"
                                    "      VON 1\n"
                                    "      BIS 3\n"
                                    "    }\n"
                                    "  }\n"
                                    "}\n"
                                    "KONSOLIDIERUNG 3 {\n"
                                    "  VERTRAGSTYP BZE\n"
                                    "  LEITREGION 04\n"
                                    "  KONSOLIDIERERID K1\n"
                                    "  KONSOLIDIERERKUNDENNR 5011111111\n"
                                    "  KONSOLIDIERERNR 7\n"
                                    "  KONSOLIDIERERNAME Konsolidierer GmbH\n"
                                    "  KONSOLIDIERERANSCHRIFT Nordweg 12, 12345 Sandstadt\n"
                                    "  KONSOLIDIERERTELEFON 0341 1234\n"
                                    "  EINLIEFERERID E1\n"
                                    "  EINLIEFERERKUNDENNR 5000000001\n"
                                    "  EINLIEFERERNAME Druckhaus\n"
                                    "  EINLIEFERERANSCHRIFT Suedweg 1, 04103 Leipzig\n"
                                    "  EINLIEFERERTELEFON 0341 9876\n"
                                    "  EINLIEFERTAGZEIT 2024-05-24T17:00:00\n"
                                    "  PRODUKTIONSSTAETTEDPAG Leipzig\n"
                                    "  BRIEFZENTRUM 04\n"
                                    "  ZAHLER 5011111111\n"
                                    "  NACHRICHTENREFERENZ 00000042\n"
                                    "  PROTOKOLL Liste~Zeile\n"
                                    "  PRODUKT {\n"
                                    "    PRODUKT STANDARD\n"
                                    "    PRODUKTCODE 1\n"
                                    "    RABATTSATZ 3%\n"
                                    "    GESAMTAUFWAND 10.5\n"
                                    "    ERMAESSIGUNGPRODUKTCODE 2\n"
                                    "    IDRABATTPRODUKTCODE 0\n"
                                    "    IDRABATTE12PRODUKTCODE 0\n"
                                    "    LAUFZEITRABATTPRODUKTCODE 0\n"
                                    "    VORKOMMEN {\n"
                                    "      KUNDENNAME Alpha Versand\n"
                                    "      EAID 5012345678-1001-12\n"
                                    "      ANZAHL 3\n"
                                    "      REFSHIPMENTID 1\n"
                                    "      KUNDENID 5012345678\n"
                                    "      NACHRICHTENREFERENZ 00000041\n"
                                    "      LAUFZEITRABATTACTIVATED 1\n"
                                    "    }\n"
                                    "  }\n"
                                    "}\n";

// Gives each test a store path of its own in the scratch folder. The sets it reads into are global
// objects, so tests that read more than once reset them by hand, and a test that leaves a change
// pending has to clear Geaendert before the final write in the destructor.
class AccountingStoreTest : public PostageTest
{
  protected:
    // 1 June 2024 lies within four months of the canonical store's induction on 24.05.2024, so a
    // plain read purges nothing from it.
    AccountingStoreTest()
    {
        today.year = 2024;
        today.month = 6;
        today.day = 1;
        store_ = scratch_.path("entgelt.db");
    }
    ~AccountingStoreTest() override
    {
        // Comes before the final write, so that a failing write function installed by a test is no
        // longer in place for it.
        setStoreWriteFunction(nullptr);
        GlEntgeltabrechnungen.WriteEntgeltabrechnungen(StringC()); // lets go of the lock
    }

    // Puts the text at the store's path and reads it from there. The file name is taken from
    // store_, so a test may change store_ first and still have both steps meet at the same file.
    void read(const std::string& text)
    {
        writeIni(text, std::filesystem::path(store_).filename().string());
        GlEntgeltabrechnungen.ReadEntgeltabrechnungen(StringC::fromUtf8String(store_), today);
    }

    // Writes the global sets to the store and returns what the file then holds. Geaendert is set
    // by hand because an unchanged set is not written at all.
    std::string writeBack()
    {
        GlEntgeltabrechnungen.Geaendert = true;
        GlEntgeltabrechnungen.WriteEntgeltabrechnungen(StringC::fromUtf8String(store_));
        return ScratchDirectory::read(store_);
    }

    // Path of the store in UTF-8. The tests also build the names of the lock and backup files and
    // the expected messages from it.
    std::string store_;
};

// Goes round twice: the first pass shows that the values arrive in the objects and leave them
// unaltered, the second that the written text is itself a store which reads back to the same
// bytes.
TEST_F(AccountingStoreTest, ACanonicalStoreReadsAndIsWrittenBackByteForByteKeepingTheOldOne)
{
    read(kCanonicalStore);
    // Reading counts the run number on: the file has 41, and this run is 42.
    EXPECT_EQ(GlEntgeltabrechnungen.LaufNr, 42);
    EXPECT_EQ(GlEntgeltabrechnungen.VersandPlanNr, 7);
    ASSERT_EQ(GlEntgeltabrechnungen.count(), 1);
    const Entgeltabrechnung& statement = GlEntgeltabrechnungen[0];
    EXPECT_EQ(statement.Nummer, 12);
    // The plan's only part runs from 1 (VON) to 3 (BIS), both included, which makes 3 items.
    EXPECT_EQ(statement.Versandplaene[0].Gesamtanzahl(), 3);
    EXPECT_EQ(statement.Buchungstext.toStdUtf8String(), "Kosten Stelle Süd");
    ASSERT_EQ(GlKonsolidierungen.count(), 1);
    EXPECT_EQ(GlKonsolidierungen[0].Produkte[0].Vorkommen[0].Anzahl, 3);
    // Counting LaufNr on does not by itself mark the set as changed; writeBack() has to do that.
    EXPECT_FALSE(GlEntgeltabrechnungen.Geaendert);

    std::string expected = kCanonicalStore;
    // "LaufNr 41" has nine characters and is replaced by nine, so the rest of the text keeps its
    // place. The run number is the one difference the writer may make.
    expected.replace(0, 9, "LaufNr 42");
    EXPECT_EQ(writeBack(), expected);
    // The backup holds the store as it was before this write, still with run number 41.
    EXPECT_EQ(ScratchDirectory::read(store_ + ".bak"), kCanonicalStore);
    // Read and written once more, nothing changes.
    GlEntgeltabrechnungen.reset();
    // Both global sets are emptied, so that what is compared next comes from the file alone.
    GlKonsolidierungen.reset();
    GlEntgeltabrechnungen.ReadEntgeltabrechnungen(StringC::fromUtf8String(store_), today);
    // The second read has counted 42 on to 43. It is set back so that the same expected text
    // serves both writes.
    GlEntgeltabrechnungen.LaufNr = 42;
    EXPECT_EQ(writeBack(), expected);
}

// Covers the first run at a new place: no file is an ordinary start with run number 1, and a file
// comes into being only once there is a change to write.
TEST_F(AccountingStoreTest, AMissingStoreStartsEmptyAndAnUnchangedSetIsNotWritten)
{
    GlEntgeltabrechnungen.ReadEntgeltabrechnungen(StringC::fromUtf8String(store_), today);
    EXPECT_EQ(GlEntgeltabrechnungen.LaufNr, 1);
    EXPECT_NE(run_.log().find("does not exist yet"), std::string::npos);
    GlEntgeltabrechnungen.WriteEntgeltabrechnungen(StringC::fromUtf8String(store_));
    // The write just before found Geaendert unset, so it made no file.
    EXPECT_NE(::access(store_.c_str(), F_OK), 0);
    // Once marked as changed, even an empty set is written: both counters and the two blocks
    // without lines, which the reader expects in this form.
    EXPECT_EQ(writeBack(), "LaufNr 1\nVersandPlanNr 0\n\nENTGELTABRECHNUNGSNRPROKUNDEVERFAHREN {\n}\n\n"
                           "DATENAUSTAUSCHREFERENZPROABSENDERID {\n}\n\n");
}

// Each row stores one statement and one consolidation of the same induction day and reads them on
// a chosen date. Both kinds must follow the same limit, though they hold the day in different
// fields and formats.
TEST_F(AccountingStoreTest, StatementsAndConsolidationsOlderThanFourMonthsArePurged)
{
    struct Row
    {
        const char* induction;
        int year, month, day;
        // Applies to the statement and the consolidation alike.
        bool kept;
    };
    // An induction on 31.01.2024 is kept on 28.05.2024 and gone the day after, so a late day of
    // the month does not stretch the limit beyond the 28th. One on 15.10.2024 lasts up to and
    // including 15.02.2025, which takes the count across the end of the year. A day that is no
    // date gives no age to measure, and the entry stays, even in 2030.
    for (const Row& row : std::vector<Row>{{"31.01.2024", 2024, 5, 28, true},
                                           {"31.01.2024", 2024, 5, 29, false},
                                           {"15.10.2024", 2025, 2, 15, true},
                                           {"15.10.2024", 2025, 2, 16, false},
                                           {"15.10.2024", 2024, 12, 31, true},
                                           {"xx", 2030, 1, 1, true}}) {
        SCOPED_TRACE(std::string(row.induction) + " " + std::to_string(row.day));
        // The counts below are meant for this row alone, so what an earlier row kept has to go
        // first.
        GlEntgeltabrechnungen.reset();
        GlKonsolidierungen.reset();
        today.year = row.year;
        today.month = row.month;
        today.day = row.day;
        // Turns the day into the form a consolidation uses: "31.01.2024" becomes
        // "2024-01-31T08:00:00". The length is checked first because substr(6, 4) throws on a text
        // as short as "xx"; that row gets "x", which is no timestamp either.
        const std::string timestamp = std::string(row.induction).size() == 10
                                          ? std::string(row.induction).substr(6, 4) + "-" +
                                                std::string(row.induction).substr(3, 2) + "-" +
                                                std::string(row.induction).substr(0, 2) + "T08:00:00"
                                          : "x";
        // The statement carries the day in EINLIEFERUNGSTAG, the consolidation in
        // EINLIEFERTAGZEIT.
        read(std::string("ENTGELTABRECHNUNG 1 {\nEINLIEFERUNGSTAG ") + row.induction +
             "\n}\nKONSOLIDIERUNG 1 {\nEINLIEFERTAGZEIT " + timestamp + "\n}\n");
        EXPECT_EQ(GlEntgeltabrechnungen.count(), row.kept ? 1 : 0);
        EXPECT_EQ(GlKonsolidierungen.count(), row.kept ? 1 : 0);
        // A purge counts as a change, so the next write drops the old entries from the file too.
        // Without one the set stays unmarked.
        EXPECT_EQ(GlEntgeltabrechnungen.Geaendert, !row.kept);
    }
}

// Shows where reading does not take a value literally: the key laufnr is accepted in lower case, a
// client keeps just its first word, and a contract type that is not known becomes 0 without ending
// the run.
TEST_F(AccountingStoreTest, StoredValuesReadAsTheStoreWantsThem)
{
    read("laufnr 5\nENTGELTABRECHNUNG 2 {\nSTATUS OFFEN\nMANDANT A B\nPROTOKOLL x\nVERTRAGSTYP FOO\n}\n");
    const Entgeltabrechnung& statement = GlEntgeltabrechnungen[0];
    // The 5 of the file, counted on by the read.
    EXPECT_EQ(GlEntgeltabrechnungen.LaufNr, 6);
    EXPECT_EQ(statement.Status, Entgeltabrechnung::ABGERECHNET); // a receipt was built: it is settled
    EXPECT_EQ(statement.Mandant.toStdUtf8String(), "A");
    EXPECT_EQ(statement.Vertragstyp, 0);

    // A booking text with line feeds stays one line.
    GlEntgeltabrechnungen[0].Buchungstext = StringC(u"x\nSTATUS STORNIERT");
    // The line feed has turned into a blank. Written as it is, it would put "STATUS STORNIERT" on
    // a line of its own, and the next read would take that for the statement's status.
    EXPECT_NE(writeBack().find("  BUCHUNGSTEXT x STATUS STORNIERT\n"), std::string::npos);
    // So does one with letters beyond ASCII, which are kept in UTF-8.
    GlEntgeltabrechnungen[0].Buchungstext = StringC(u"S\u00fcd\tx\r");
    // Tab and carriage return each become a blank, also at the end of the text. The literal is
    // split after \xbc because the d that follows is a hexadecimal digit and would be read as part
    // of the escape.
    EXPECT_NE(writeBack().find("  BUCHUNGSTEXT S\xc3\xbc"
                               "d x \n"),
              std::string::npos);
}

// Goes through the nesting levels of the store, from the top down to an occurrence within a
// product, since each level has its own message. Every refusal ends the run with -380.
TEST_F(AccountingStoreTest, RefusedLinesEndTheRunNamingWhatTheyAreIn)
{
    struct Row
    {
        std::string text;
        std::string message;
    };
    // A statement's opening line without its brace counts as an unknown base object. The key k9
    // appears as K9 in the message, so it is put in upper case on reading. The last row has two
    // values where a line of that block has four, as in the canonical store.
    const std::vector<Row> rows = {
        {"FOO 1\n",
         "Unbekanntes Base-Objekt 'FOO' in der Entgelt-Abrechnungs-Datei '" + store_ + "' gefunden."},
        {"ENTGELTABRECHNUNG 1\n",
         "Unbekanntes Base-Objekt 'ENTGELTABRECHNUNG' in der Entgelt-Abrechnungs-Datei '" + store_ +
             "' gefunden."},
        {"ENTGELTABRECHNUNG 7 {\nFARBE ROT\n}\n",
         "Unerlaubte Zeile im Entgeltabrechnung-Objekt '7' gefunden."},
        {"KONSOLIDIERUNG k9 {\nFARBE ROT\n}\n", "Unerlaubte Zeile im Konsolidierung-Objekt 'K9' gefunden."},
        {"KONSOLIDIERUNG 1 {\nPRODUKT {\nFARBE 1\n}\n}\n",
         "Unerlaubte Zeile im KonsolidierungProdukt-Objekt gefunden."},
        {"KONSOLIDIERUNG 1 {\nPRODUKT {\nVORKOMMEN {\nFARBE 1\n}\n}\n}\n",
         "Unerlaubte Zeile im KonsolidierungProduktVorkommen-Objekt gefunden."},
        {"ENTGELTABRECHNUNGSNRPROKUNDEVERFAHREN {\n5012345678 01\n}\n",
         "Unerlaubte Zeile im EntgeltAbrechnungsNrProKundeVerfahrenListe-Objekt gefunden."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // read() does not return normally here: the run is expected to end inside it, with this
        // code and message.
        run_.expectRunEnds([&] { read(row.text); }, -380, row.message);
    }
}

// The store's keys and numbers and its own name (-IED) are data: a placeholder in them stays as
// written, in the final message and in the log.
TEST_F(AccountingStoreTest, RefusedLinesNameTheirDataAsWritten)
{
    // read() takes the file name from store_, so the file itself carries the placeholder and the
    // message has to repeat it.
    store_ = scratch_.path("entgelt%1%.db");
    struct Row
    {
        std::string text;
        std::string message;
    };
    // Placeholders stand in a key, a statement number, a consolidation's key and, through store_,
    // the path. Were one of these texts used as a format, %1% would be replaced or would swallow
    // another argument.
    const std::vector<Row> rows = {
        {"FOO%1%BAR%2%\n", "Unbekanntes Base-Objekt 'FOO%1%BAR%2%' in der Entgelt-Abrechnungs-Datei '" +
                               store_ + "' gefunden."},
        {"ENTGELTABRECHNUNG 7%2% {\nFARBE ROT\n}\n",
         "Unerlaubte Zeile im Entgeltabrechnung-Objekt '7%2%' gefunden."},
        {"KONSOLIDIERUNG k%1% {\nFARBE ROT\n}\n",
         "Unerlaubte Zeile im Konsolidierung-Objekt 'K%1%' gefunden."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        run_.logToFile(); // an ended run has closed its log
        run_.expectRunEnds([&] { read(row.text); }, -380, row.message);
        EXPECT_NE(run_.log().find(row.message), std::string::npos) << run_.log();
    }
}

// A run number no run wrote, or one the run's own would carry past what the counters hold, ends the
// run naming the store and the number: going on would book a negative number or hand out franking
// numbers from the start again. The largest number that is still followed by one goes on.
TEST_F(AccountingStoreTest, ARunNumberBeyondRangeEndsTheRunNamingIt)
{
    // The limit follows from the counting on: 2147483646 becomes 2147483647, the largest 32-bit
    // signed number, while 2147483647 itself would have no successor. "+4" and "4.5" are refused
    // for their form, as digits alone are accepted.
    const struct
    {
        const char* value;
        bool refused;
    } cases[] = {
        {"2147483646", false}, {"0", false}, {"2147483647", true}, {"2147483648", true},
        {"99999999999", true}, {"-1", true}, {"+4", true},         {"4.5", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string text = std::string("LaufNr ") + c.value + "\n";
        if (!c.refused) {
            read(text);
            // For the two accepted rows this gives 2147483647 and 1.
            EXPECT_EQ(GlEntgeltabrechnungen.LaufNr, std::stoll(c.value) + 1);
            continue;
        }
        run_.logToFile(); // an ended run has closed its log
        run_.expectRunEnds([&] { read(text); }, -380,
                           "the postage accounting store '" + store_ + "' holds the run number (LaufNr) '" +
                               c.value +
                               "', which is no number from 0 to 2147483646: the store is left as it is");
        // The refusal comes before anything is written, so the file still has the bytes the test
        // put there.
        EXPECT_EQ(ScratchDirectory::read(store_), text);
    }
}

// The new text must not go into the store directly, or a full disk would leave half a store
// behind. The test checks the old content and that the folder holds no leftover besides the lock
// file.
TEST_F(AccountingStoreTest, AFailedWriteEndsTheRunAndLeavesTheStoreAsItWas)
{
    read(kCanonicalStore);
    // Installed after the read, so the store has been loaded normally and just the writing fails.
    setStoreWriteFunction(&failingWrite);
    run_.expectRunEnds([&] { writeBack(); }, -4,
                       "error writing the postage accounting store '" + store_ +
                           "': No space left on device");
    EXPECT_EQ(ScratchDirectory::read(store_), kCanonicalStore);
    // No temporary file is left beside the store.
    for (const std::string& name : ScratchDirectory::entriesOf(scratch_.path()))
        EXPECT_TRUE(name.rfind("entgelt.db.", 0) != 0 || name == "entgelt.db.lock") << name;
}

// A store of several megabytes reaches the file in pieces: every piece whole and in order, and a
// failure after the first pieces still leaves the old store untouched.
// The folder of the store cannot take a new file (here: the store's path leads through a plain file,
// which stops the superuser too).
TEST_F(AccountingStoreTest, AStoreThatCannotBeOpenedForWritingEndsTheRunAndNamesIt)
{
    read(kCanonicalStore);
    // Opening a path that leads through a plain file fails with ENOTDIR, the source of "Not a
    // directory" in the message.
    const std::string unreachable = scratch_.write("plain", "x") + "/entgelt.db";
    // The message names the lock file because it is opened before the store itself, next to it and
    // so under the same unreachable path.
    run_.expectRunEnds(
        [&] {
            // Done by hand instead of through writeBack(), which writes to store_.
            GlEntgeltabrechnungen.Geaendert = true;
            GlEntgeltabrechnungen.WriteEntgeltabrechnungen(StringC::fromUtf8String(unreachable));
        },
        -4,
        "the lock file '" + unreachable + ".lock' of the postage accounting store '" + unreachable +
            "' cannot be opened or locked: Not a directory");
    EXPECT_EQ(ScratchDirectory::read(store_), kCanonicalStore);
    GlEntgeltabrechnungen.Geaendert = false; // nothing left for the fixture's final write
}

// A folder made at the store's path while the run worked is no store to replace: the run ends as
// for any store it cannot open, and the folder stays where it is, with what it holds.
TEST_F(AccountingStoreTest, AFolderAtTheStorePathEndsTheRunAndStaysAsItWas)
{
    // Loads a set worth writing from the ordinary store; the write is then sent to the folder's
    // path.
    read(kCanonicalStore);
    const std::string folder = scratch_.path("entgelt-folder");
    std::filesystem::create_directory(folder);
    scratch_.write("entgelt-folder/inside", "kept");
    // Unlike the unreachable path, this one lets a lock file be made beside it, so the run gets as
    // far as the store and the message speaks of that.
    run_.expectRunEnds(
        [&] {
            GlEntgeltabrechnungen.Geaendert = true;
            GlEntgeltabrechnungen.WriteEntgeltabrechnungen(StringC::fromUtf8String(folder));
        },
        -4, "Datei-Fehler beim Oeffnen der Entgelt-Abrechnungs-Datei '" + folder + "'.");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // A folder could be renamed with its contents, so its presence alone would not show that it
    // was left untouched.
    EXPECT_EQ(ScratchDirectory::read(folder + "/inside"), "kept");
    EXPECT_FALSE(std::filesystem::exists(folder + ".bak"));
    // The dot at the end of the search text covers whatever is named after the folder: a backup, a
    // temporary file and also the lock file.
    for (const std::string& name : ScratchDirectory::entriesOf(scratch_.path()))
        EXPECT_EQ(name.find("entgelt-folder."), std::string::npos) << "left behind: " << name;
    GlEntgeltabrechnungen.Geaendert = false; // nothing left for the fixture's final write
}

// Top-ups that the pricing recorded and nobody booked yet reach the plans opened in this run before
// the store is written; a statement that already has its receipt keeps its plans as they are.
TEST_F(AccountingStoreTest, PendingTopUpsAreBookedBeforeTheStoreIsWritten)
{
    read(kCanonicalStore);
    // The settled statement's plan gets the same process name as the new one. The name alone would
    // therefore match both, and the top-up must still reach just the plan of statement 13.
    GlEntgeltabrechnungen[0].Versandplaene[0].UniqueProcessName = StringC(u"UP_7");
    Entgeltabrechnung& statement = GlEntgeltabrechnungen.AddNew();
    statement.Nummer = 13;
    Versandplan& plan = statement.Versandplaene.AddNew();
    // Marks the plan as opened in this run, which makes it one that may take a pending top-up.
    plan.ImLaufEroeffnet = true;
    plan.UniqueProcessName = StringC(u"UP_7");
    // Recorded in the global list and left there; booking it is up to the write.
    dp_Aufzahlung& topUp = GlAufzahlungen.AddNew();
    topUp.UniqueProcessName = StringC(u"UP_7");
    topUp.Anzahl = 40;

    const std::string written = writeBack();
    // Booking takes the entry off the list, so a later write finds nothing to book a second time.
    EXPECT_EQ(GlAufzahlungen.count(), 0);
    EXPECT_EQ(GlEntgeltabrechnungen[0].Versandplaene[0].Aufzahlung, 0);
    // The search below starts at this position, so that a top-up in the earlier statement 12
    // cannot satisfy it.
    const std::size_t newStatement = written.find("ENTGELTABRECHNUNG 13 {");
    ASSERT_NE(newStatement, std::string::npos) << written;
    EXPECT_NE(written.find("    AUFZAHLUNG 40\n    UNIQUEPROCESSNAME UP_7\n", newStatement),
              std::string::npos)
        << written;
    // The first occurrence in the whole text is also the first after statement 13 begins, so
    // statement 12 was written without one.
    EXPECT_EQ(written.find("AUFZAHLUNG"), written.find("AUFZAHLUNG", newStatement)) << written;
}

// Writes the same large set three ways: normally, in pieces of at most 4000 bytes, and on a disk
// that fills up. The first result is the measure for the other two.
TEST_F(AccountingStoreTest, AStoreOfManyPiecesIsWrittenWholeOrNotAtAll)
{
    read(kCanonicalStore);
    // 3000 booking texts of 1000 characters come to three million bytes. The letter changes from
    // one statement to the next, so a piece that is lost, doubled or out of place alters the text.
    for (int i = 0; i < 3000; ++i) {
        Entgeltabrechnung& statement = GlEntgeltabrechnungen.AddNew();
        statement.Nummer = i + 100;
        statement.Buchungstext = StringC(std::string(1000, static_cast<char>('a' + i % 26)));
    }
    const std::string whole = writeBack();
    ASSERT_GT(whole.size(), 3000000u);

    setStoreWriteFunction(&shortWrite);
    // Compared inside EXPECT_TRUE so that a failure does not print two texts of several megabytes.
    EXPECT_TRUE(writeBack() == whole);

    // One call is let through and the next one fails, which puts the failure in the middle of the
    // store.
    writesBeforeFull = 1;
    setStoreWriteFunction(&writeUntilFull);
    run_.expectRunEnds([&] { writeBack(); }, -4,
                       "error writing the postage accounting store '" + store_ +
                           "': No space left on device");
    EXPECT_TRUE(ScratchDirectory::read(store_) == whole);
    // Shows that a second call came and was refused. Had the whole store gone out in one call, the
    // counter would stand at 0 and the test would not have tried a partial write.
    EXPECT_LT(writesBeforeFull, 0);
}

// The other run is played by the test itself, which holds the lock file through a descriptor of
// its own.
TEST_F(AccountingStoreTest, AStoreInUseByAnotherRunEndsTheRunAfterWaiting)
{
    writeIni(kCanonicalStore, "entgelt.db");
    // flock() locks belong to the open file description. This separate open therefore conflicts
    // with the store's own, although both are in one process.
    const int other = ::open((store_ + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    // Shortens the wait so that the test does not take long; the message gives it in whole
    // seconds, as 0. The earlier value is kept because the setting outlasts this test.
    const int previousWait = setStoreLockWait(300);
    run_.expectRunEnds(
        [&] { GlEntgeltabrechnungen.ReadEntgeltabrechnungen(StringC::fromUtf8String(store_), today); }, -4,
        "the postage accounting store '" + store_ +
            "' is in use by another run: it was not free within 0 seconds");
    ::close(other);
    // Closing the descriptor has released the lock, so the read that follows can take it.
    setStoreLockWait(previousWait);
    // Once the other run is done, the store is read.
    GlEntgeltabrechnungen.ReadEntgeltabrechnungen(StringC::fromUtf8String(store_), today);
    // 41 counted on once: the attempt that ended the run has not used up a number.
    EXPECT_EQ(GlEntgeltabrechnungen.LaufNr, 42);
}

TEST_F(AccountingStoreTest, AStoreThatCannotBeReadEndsTheRun)
{
    // A folder in the store's place cannot be read, whoever runs the test.
    std::filesystem::create_directory(store_);
    // A store that is there but unreadable must not pass for one that does not exist yet. That
    // would start again at run number 1.
    run_.expectRunEnds(
        [&] { GlEntgeltabrechnungen.ReadEntgeltabrechnungen(StringC::fromUtf8String(store_), today); }, -4,
        "error reading the postage accounting store '" + store_ + "'");
}

// Same message as for a folder, reached through the file's permissions.
TEST_F(AccountingStoreTest, AStoreWithoutReadPermissionEndsTheRun)
{
    writeIni(kCanonicalStore, "entgelt.db");
    ::chmod(store_.c_str(), 0);
    // Created after the file is written and its mode set to 0, and alive to the end of the test
    // body, so the read below happens without the override. The rights are back before the fixture
    // is torn down.
    const WithoutPermissionOverride asAnyUser;
    run_.expectRunEnds(
        [&] { GlEntgeltabrechnungen.ReadEntgeltabrechnungen(StringC::fromUtf8String(store_), today); }, -4,
        "error reading the postage accounting store '" + store_ + "'");
}

} // namespace
