// The counters of the statement code: reference counters and statement numbers with their store
// blocks, software-consolidator file ids, consolidation shipment numbers and the destination runs of
// a foreign sub-plan.
#include <string>
#include <vector>

#include "StoreBlockTesting.h"
#include "postage/DatenaustauschreferenzProAbsenderIDList.h"
#include "postage/DestinationCountry.h"
#include "postage/EntgeltAbrechnungsNrProKundeVerfahrenListe.h"
#include "postage/KonsolidierungsSendungsNummerListC.h"
#include "postage/SoftwarekonsolidiererFileIDList.h"

namespace {

using postage_test::StoreBlockTest;

using StatementCountersTest = StoreBlockTest;

// A counter is found by its key alone, and the number handed out is the stored one plus one, so
// the store must be written after counting, not before.
TEST_F(StatementCountersTest, ReferencesCountPerKeyAndWrapAfterEightDigits)
{
    DatenaustauschreferenzProAbsenderIDList references;
    // The asterisk line, the uneven blanks, the lower-case key and the trailing word are all
    // accepted. Three counters remain with their keys raised to upper case, and the repeated key
    // stays as a record of its own.
    references.Read(linesOf("* the order counters\n"
                            "  am_xml_order   41\n"
                            "AM_XML_MESSAGE 99999999 ignored\n"
                            "AM_XML_ORDER 7\n"
                            "}\n"));
    ASSERT_EQ(references.count(), 3);
    EXPECT_EQ(references.getNextReferenz(StringC(u"AM_XML_ORDER")), 42); // the first counter of a key
    // 99999999 is the largest eight-digit number, so the next one is 1 instead of 100000000, and
    // counting goes on from there.
    EXPECT_EQ(references.getNextReferenz(StringC(u"AM_XML_MESSAGE")), 1);
    EXPECT_EQ(references.getNextReferenz(StringC(u"AM_XML_MESSAGE")), 2);
    // An unknown key is no error: it gets a new counter at the end of the list, which starts at 1.
    EXPECT_EQ(references.getNextReferenz(StringC(u"AM_XML_KONSOLMSG")), 1);
    // Reading raises keys to upper case but the lookup does not, so this call adds a fifth counter
    // beside the two upper-case ones.
    EXPECT_EQ(references.getNextReferenz(StringC(u"am_xml_order")), 1); // keys compare exactly
    // The second AM_XML_ORDER still holds 7 because the lookup stops at the first one. The indent
    // stands before the header and the brace, with the records two blanks deeper.
    EXPECT_EQ(written(references, u"  "), "  DATENAUSTAUSCHREFERENZPROABSENDERID {\n"
                                          "    AM_XML_ORDER 42\n"
                                          "    AM_XML_MESSAGE 2\n"
                                          "    AM_XML_ORDER 7\n"
                                          "    AM_XML_KONSOLMSG 1\n"
                                          "    am_xml_order 1\n"
                                          "  }\n");

    // An emptied list still writes its header and closing brace, and every key starts at 1 again.
    references.reset();
    EXPECT_EQ(written(references), "DATENAUSTAUSCHREFERENZPROABSENDERID {\n}\n");
    EXPECT_EQ(references.getNextReferenz(StringC(u"AM_XML_ORDER")), 1);
}

TEST_F(StatementCountersTest, StatementNumbersCountPerCustomerProcedureAndDomesticFlag)
{
    EntgeltAbrechnungsNrProKundeVerfahrenListe numbers;
    // The third line has no number and reads as 0, meaning none was handed out yet. Words after
    // the number are dropped, so "17 extra" reads as 17.
    numbers.Read(linesOf("1234567890 01 1 9999\n"
                         "1234567890 01 0 17 extra\n"
                         "1234567890 02 1\n"
                         "5555555555 KON 0 4\n"
                         "}\n"));
    ASSERT_EQ(numbers.count(), 4);
    EXPECT_EQ(numbers[2].LetzteNr, 0);
    // Statement numbers wrap after 9999, far earlier than the references do. The flag is part of
    // the key: the same customer and procedure with flag 0 goes from 17 to 18, untouched by this
    // wrap.
    EXPECT_EQ(numbers.nextNumber(StringC(u"1234567890"), StringC(u"01"), 1), 1);
    EXPECT_EQ(numbers.nextNumber(StringC(u"1234567890"), StringC(u"01"), 0), 18);
    EXPECT_EQ(numbers.nextNumber(StringC(u"1234567890"), StringC(u"02"), 1), 1);
    EXPECT_EQ(numbers.nextNumber(StringC(u"1234567890"), StringC(u"39"), 1), 1);
    // Consolidations count on the customer's first "KON" counter, whatever its flag.
    EXPECT_EQ(numbers.nextConsolidationNumber(StringC(u"5555555555")), 5);
    // A customer without a "KON" counter gets one with flag 1, as the last record written below
    // shows.
    EXPECT_EQ(numbers.nextConsolidationNumber(StringC(u"7777777777")), 1);
    EXPECT_EQ(written(numbers), "ENTGELTABRECHNUNGSNRPROKUNDEVERFAHREN {\n"
                                "  1234567890 01 1 1\n"
                                "  1234567890 01 0 18\n"
                                "  1234567890 02 1 1\n"
                                "  5555555555 KON 0 5\n"
                                "  1234567890 39 1 1\n"
                                "  7777777777 KON 1 1\n"
                                "}\n");
}

// Read expects the lines after the block's header, so the inputs start with the first record and
// the header is put in front only for the comparison. Reading alone does not wrap a counter:
// 99999999 comes back as 99999999.
TEST_F(StatementCountersTest, ACanonicalCounterStoreIsWrittenBackByteForByte)
{
    const std::string references = "  AM_XML_MESSAGE 12\n  SOFTWAREKONSOLIDIERERFILEID 99999999\n}\n";
    const std::string numbers = "  1234567890 01 1 4711\n  1234567890 KON 1 3\n}\n";
    DatenaustauschreferenzProAbsenderIDList referenceList;
    referenceList.Read(linesOf(references));
    EntgeltAbrechnungsNrProKundeVerfahrenListe numberList;
    numberList.Read(linesOf(numbers));
    EXPECT_EQ(written(referenceList), "DATENAUSTAUSCHREFERENZPROABSENDERID {\n" + references);
    EXPECT_EQ(written(numberList), "ENTGELTABRECHNUNGSNRPROKUNDEVERFAHREN {\n" + numbers);
}

TEST_F(StatementCountersTest, ARefusedCounterLineEndsTheRunWithItsBlocksMessage)
{
    const std::string references = "Unerlaubte Zeile im DatenaustauschreferenzProAbsenderID-Objekt gefunden.";
    const std::string numbers =
        "Unerlaubte Zeile im EntgeltAbrechnungsNrProKundeVerfahrenListe-Objekt gefunden.";
    struct Row
    {
        const char* line;
        bool referenceBlock;
        // This refers to one of the two strings above, which must therefore outlive the table.
        const std::string& message;
    };
    // A damaged number must not restart a numbering: the operator would receive references again.
    const std::vector<Row> rows = {
        {"AM_XML_ORDER", true, references},     {"AM_XML_ORDER x41", true, references},
        {"AM_XML_ORDER 41x", true, references}, {"AM_XML_ORDER 99999999999", true, references},
        {"1234567890 01", false, numbers},      {"1234567890 01 1 99x", false, numbers},
        {"1234567890 01 J 5", false, numbers},
    };
    // A number must be whole and in range: 99999999999 is refused, not wrapped. A statement line
    // may leave out its number, but not its flag, and the flag J is refused even before a good
    // number.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        run_.expectRunEnds(
            [&] {
                // The closing brace keeps the block complete, so that only the line under test can
                // end the run.
                LineReaderC& lines = linesOf(std::string(row.line) + "\n}\n");
                if (row.referenceBlock) {
                    DatenaustauschreferenzProAbsenderIDList list;
                    list.Read(lines);
                } else {
                    EntgeltAbrechnungsNrProKundeVerfahrenListe list;
                    list.Read(lines);
                }
            },
            -380, row.message);
    }
}

TEST_F(StatementCountersTest, SoftwareConsolidatorFileIdsAreOnePerDeliveryAndComeFromTheStoredCounter)
{
    DatenaustauschreferenzProAbsenderIDList stored;
    // The id list draws new ids from the stored list given here, so both move the same counter on.
    // That list has to be written with the store, or ids would be handed out twice.
    SoftwarekonsolidiererFileIDList ids(stored);
    DateTimeC day;
    day.setDate(StringC(u"05.03.2024"));
    DateTimeC sameDayLater = day;
    sameDayLater.hour = 17;
    // Customer, participant texts and the remaining arguments stay fixed here, so a new id below
    // can only come from the contract, region, date, part or index.
    auto id = [&](VertragE contract, const char16_t* region, DateTimeC& date, int part = 1, int index = 0) {
        return ids.getSoftwarekonsolidiererFileID(10001, contract, StringC(u"K1"), part, StringC(u"E1"),
                                                  StringC(u"SEP"), date, index, StringC(region));
    };
    EXPECT_EQ(id(BZA, u"01", day), 1);
    EXPECT_EQ(id(BZA, u"99", sameDayLater), 1); // BZA: the region plays no part, the time neither
    // This draws 2 directly from the shared counter, so the next new delivery gets 3.
    EXPECT_EQ(stored.getNextReferenz(SoftwarekonsolidiererFileIDList::ReferenceKey), 2);
    EXPECT_EQ(id(BZE, u"01", day), 3);
    EXPECT_EQ(id(BZE, u"99", day), 4); // BZE: one id per routing region
    // A known delivery gets its id back and draws nothing from the counter, which is why the next
    // new one gets 5.
    EXPECT_EQ(id(BZE, u"01", day), 3);
    EXPECT_EQ(id(BZA, u"01", day, 2), 5);
    EXPECT_EQ(id(BZA, u"01", day, 1, 1), 6);
    // The five entries carry 1, 3, 4, 5 and 6. The 2 drawn directly left no entry.
    EXPECT_EQ(ids.count(), 5);

    // An entry of the delivery without an id stops the search: a new entry takes the next id.
    ids[0].FileID = -1;
    EXPECT_EQ(id(BZA, u"01", day), 7);
    // The entry set to -1 stays in the list and the new one joins it.
    EXPECT_EQ(ids.count(), 6);

    // A counter stored as -2 hands out -1, which no delivery may carry.
    stored.reset();
    stored.Read(linesOf("SOFTWAREKONSOLIDIERERFILEID -2\n}\n"));
    // Region 42 has not been seen for BZE, so the id must be drawn from the counter instead of
    // found in the list.
    run_.expectRunEnds([&] { id(BZE, u"42", day); }, -8017,
                       "DPDV-Fehler: Ungueltige SoftwarekonsolidiererFieleID gefunden");
}

TEST_F(StatementCountersTest, ConsolidationShipmentNumbersIgnoreTheSortKeysCharactersTwoToFour)
{
    dp_KonsolidierungsSendungsNummerListC numbers;
    const StringC key(u"1234567890");
    EXPECT_EQ(numbers.getNr(key, 1, StringC(u"K1"), BZA, 0), 1);
    EXPECT_EQ(numbers.getNr(key, 1, StringC(u"K1"), BZA, 0), 2);
    EXPECT_EQ(numbers.getNr(StringC(u"12XXX67890"), 1, StringC(u"K1"), BZA, 0), 3);
    // Positions count from zero: without characters 2 to 4, "1234567890" loses "345" and
    // "12XXX67890" loses "XXX", so both leave "1267890" and share one counter.
    EXPECT_EQ(numbers[0].Kennung.toStdUtf8String(), "1267890");
    // Each of these four calls changes one other argument and gets a counter of its own, so all of
    // them start at 1.
    EXPECT_EQ(numbers.getNr(key, 1, StringC(u"K1"), BZE, 0), 1);
    EXPECT_EQ(numbers.getNr(key, 2, StringC(u"K1"), BZA, 0), 1);
    EXPECT_EQ(numbers.getNr(key, 1, StringC(u"K2"), BZA, 0), 1);
    EXPECT_EQ(numbers.getNr(key, 1, StringC(u"K1"), BZA, 1), 1);
    // Short keys lose what there is; ids and keys cannot run into each other.
    EXPECT_EQ(numbers.getNr(StringC(u"12X"), 1, StringC(u"K1"), BZA, 0), 1);
    EXPECT_EQ(numbers.getNr(StringC(u"12"), 1, StringC(u"K1"), BZA, 0), 2);
    EXPECT_EQ(numbers.getNr(StringC(u"1"), 1, StringC(u"K"), BZA, 0), 1);
    // Joined together, "K" with "1" and "K1" with "" would both give "K1", yet each of the pairs
    // starts at 1.
    EXPECT_EQ(numbers.getNr(StringC(u""), 1, StringC(u"K1"), BZA, 0), 1);
    EXPECT_EQ(numbers.count(), 8);
    numbers.reset();
    EXPECT_EQ(numbers.getNr(key, 1, StringC(u"K1"), BZA, 0), 1);
}

TEST_F(StatementCountersTest, ADestinationBlockReadsAndIsWrittenBack)
{
    DestinationCountry destination;
    // Keys and the country code are raised to upper case, and the indentation read does not
    // matter, since writing sets its own.
    destination.Read(linesOf("  VON 5\n  bis 9\n  lkz at\n  }\n"));
    EXPECT_EQ(destination.Von, 5);
    EXPECT_EQ(destination.Bis, 9);
    EXPECT_EQ(destination.LKZ.toStdUtf8String(), "AT");
    EXPECT_EQ(written(destination, u"      "), "      DESTINATION {\n"
                                               "        VON 5\n"
                                               "        BIS 9\n"
                                               "        LKZ AT\n"
                                               "      }\n");
    // "VON 5" is accepted first; the unknown key after it ends the run with the message of the
    // sub-plan.
    run_.expectRunEnds([&] { destination.Read(linesOf("VON 5\nLAND AT\n}\n")); }, -380,
                       "Unerlaubte Zeile im Teilversandplan-Objekt gefunden.");
}

} // namespace
