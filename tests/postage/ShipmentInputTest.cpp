// The shipment input's validation with the run's start fixed on Monday 03.06.2024: the order of the
// checks, the completed dates, the country code and the postcode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DateTimeC.h"
#include "inserter/MaterialTypsListC.h"
#include "postage/LKZs.h"
#include "postage/PostageState.h"
#include "postage/SendungsInfo.h"
#include "statements/CalcStartPoint.h"

namespace {

// Exercises a shipment's own validation and the free date check against a small fixed world: a
// pinned start of the run, one German country code and three sheet lists. The fixture has to set
// these up before a record is checked, because a record refers to its sheets only by index and
// empty dates are filled from the pinned start. Each case takes a record that passes, changes a
// field or two, and compares the resulting message, where an empty string means a pass. Validation
// also writes into the record it checks, so the last test reads the fields again after the call.
std::string text(const StringC& value)
{
    return value.toStdUtf8String();
}

// The fixture hands over the address of this function, so it has to stay a plain function without
// state. Each call builds the same moment, which keeps "today" at 03.06.2024 whatever the clock
// says.
DateTimeC monday3June2024()
{
    DateTimeC start;
    start.day = 3;
    start.month = 6;
    start.year = 2024;
    start.hour = 9;
    return start;
}

// Builds a list with exactly one entry. A count of 0 still adds that entry, so "no sheet" means an
// entry that counts nothing, not an empty list.
MaterialTypsC sheets(int count, double weight)
{
    MaterialTypsC letter;
    MaterialC sheet;
    sheet.MaterialID = StringC(u"A4");
    sheet.No = count;
    sheet.Weight = weight;
    letter.sheets.Add(sheet);
    return letter;
}

class ShipmentInputTest : public ::testing::Test
{
  protected:
    ShipmentInputTest()
    {
        // The call returns the source that was installed before; keeping it lets the destructor
        // put it back, so the pinned start does not reach tests outside this fixture.
        previous_ = setCalcStartPointSource(&monday3June2024);
        PostageState.reset();
        GlDeutschlandLKZs.addCode(StringC(u"DE"), StringC(u"Deutschland"));
        // MaterialIndex is a position in this shared list. Entries left over from elsewhere would
        // shift the three below, and index 3 would no longer lie just past the end.
        MTMM.Flush();
        MTMM.Add(sheets(2, 5)); // 0: a letter
        MTMM.Add(sheets(0, 5)); // 1: no sheet
        MTMM.Add(sheets(1, 0)); // 2: weightless
    }
    ~ShipmentInputTest() override
    {
        MTMM.Flush();
        PostageState.reset();
        setCalcStartPointSource(previous_);
    }

    // Gives a record that passes when both dates are valid: index 0 is the two-sheet letter, and
    // the empty country code is treated as domestic, so 53113 goes through the postcode checks.
    static dp_SendungsInfo shipment(const char16_t* type, const char16_t* processing, const char16_t* posting)
    {
        return dp_SendungsInfo(StringC(u"M1"), StringC(type), StringC(u"53113"), StringC(),
                               StringC(processing), StringC(posting), StringC(u"A1"), StringC(u"Q"),
                               StringC(), StringC(u"doc1"), false, StringC(), 0);
    }

    // The message of a failed validation; empty when it passes.
    static std::string failure(dp_SendungsInfo& info)
    {
        // The marker text shows whether validation wrote to the message: a pass must leave it
        // alone, and only a failure may replace it.
        StringC message(u"untouched");
        if (info.is_ok(message)) {
            EXPECT_EQ(text(message), "untouched");
            return "";
        }
        return text(message);
    }

    CalcStartPointSource previous_ = nullptr;
};

TEST_F(ShipmentInputTest, ConstructorSetsItsThirteenFieldsAndKeepsTheOtherDefaults)
{
    // Most arguments share the type StringC, so two swapped ones would still compile. The distinct
    // values make a swap show up in the fields read below.
    dp_SendungsInfo info(StringC(u"M"), StringC(u"BRIEF"), StringC(u"01067"), StringC(u"AT"),
                         StringC(u"04.06.2024"), StringC(u"05.06.2024"), StringC(u"A"), StringC(u"Q"),
                         StringC(u"P"), StringC(u"D"), true, StringC(u"B"), 7);
    EXPECT_EQ(text(info.LKZ), "AT");
    EXPECT_EQ(text(info.UniqueProcessName), "P");
    EXPECT_EQ(text(info.Dokument), "D");
    EXPECT_EQ(text(info.Buchungstext), "B");
    EXPECT_TRUE(info.IsExtraSimplex);
    EXPECT_EQ(info.MaterialIndex, 7);
    // The constructor takes no value for this field or the file ID after it, so they must keep
    // their unset marks: null here and -1 there.
    EXPECT_TRUE(info.TransportWeg.is_null());
    EXPECT_EQ(info.SoftwareKonsolidiererFileID, -1);
    EXPECT_EQ(dp_SendungsInfo().MaterialIndex, -1);

    // Neighbouring arguments of the two setters get different numbers, so an exchanged pair such
    // as 3 and 5 cannot go unnoticed.
    info.setPrz(3, 5);
    info.setKonsolidierer(StringC(u"K1"), StringC(u"53"), 4, 9, 2.5f, 1.5f);
    EXPECT_EQ(info.BehaelterPrez, 3);
    EXPECT_EQ(info.PalettenPrez, 5);
    EXPECT_EQ(text(info.Konsolidierer), "K1");
    EXPECT_EQ(text(info.Leitregion), "53");
    EXPECT_EQ(info.SoftwareKonsolidiererFileID, 4);
    EXPECT_EQ(info.SammlungsNr, 9);
    EXPECT_FLOAT_EQ(info.KonsolidierRabatt, 2.5f);
    EXPECT_FLOAT_EQ(info.KonsolidierAufwand, 1.5f);
}

TEST_F(ShipmentInputTest, DatesAreDaysOfTheCalendarBetween2000And2100)
{
    struct Case
    {
        const char16_t* date;
        bool valid;
    };
    // Both ends of the range are tried from inside and outside: 1.1.2000 and 31.12.2100 pass,
    // 01.01.1999 and 01.01.2101 fail. 29.02. passes in the leap year 2024 and fails in 2025.
    // Leading zeros are optional, but a missing part is refused, and so is a day of twenty digits,
    // which fits no 64-bit integer.
    const std::vector<Case> cases = {
        {u"05.06.2024", true},  {u"29.02.2024", true},  {u"31.12.2100", true},
        {u"1.1.2000", true},    {u"31.02.2025", false}, {u"29.02.2025", false},
        {u"31.04.2024", false}, {u"01.01.1999", false}, {u"01.01.2101", false},
        {u"1.13.2025", false},  {u"12.2025", false},    {u"00.01.2024", false},
        {u".01.2024", false},   {u"01..2024", false},   {u"01.01.", false},
        {u"", false},           {u"ab.cd.efgh", false}, {u"99999999999999999999.01.2024", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check_Datum(StringC(c.date)), c.valid) << text(StringC(c.date));
}

TEST_F(ShipmentInputTest, ChecksRunInOrderAndTheFirstFailureGivesItsMessage)
{
    struct Case
    {
        const char* name;
        // A plain function pointer accepts only lambdas without captures, so a case can change
        // nothing but the record it is given.
        void (*change)(dp_SendungsInfo&);
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no mandant",
         [](dp_SendungsInfo& i) {
             // The type is cleared as well. The expected message names only the mandant, which
             // proves that this check comes first.
             i.Mandant = StringC();
             i.Sendungsart = StringC();
         },
         "DPDV-Freimachung: Das Feld Mandant ist nicht belegt"},
        {"no type",
         [](dp_SendungsInfo& i) {
             i.Sendungsart = StringC();
             // Index 1 has no sheet and would fail too, so the message about the type shows that
             // the type is checked before the sheets. The cases with -1 and 3 expect the sheet
             // message as well: an index outside the list counts as no sheets.
             i.MaterialIndex = 1;
         },
         "DPDV-Freimachung: Das Feld Sendungsart ist nicht belegt"},
        {"no sheet", [](dp_SendungsInfo& i) { i.MaterialIndex = 1; },
         "DPDV-Freimachung: Die Anzahl Blaetter ist kleiner als eins"},
        {"index unset", [](dp_SendungsInfo& i) { i.MaterialIndex = -1; },
         "DPDV-Freimachung: Die Anzahl Blaetter ist kleiner als eins"},
        {"index past the list", [](dp_SendungsInfo& i) { i.MaterialIndex = 3; },
         "DPDV-Freimachung: Die Anzahl Blaetter ist kleiner als eins"},
        {"weightless",
         [](dp_SendungsInfo& i) {
             // The entry at index 2 has one sheet, so the count passes and the weight of 0 fails.
             // The unreadable date "x" must not be reported, because dates are checked later.
             i.MaterialIndex = 2;
             i.DVBearbeitungstag = StringC(u"x");
         },
         "DPDV-Freimachung: Das Gewicht ist kleiner/gleich null"},
        {"processing date", [](dp_SendungsInfo& i) { i.DVBearbeitungstag = StringC(u"31.06.2024"); },
         "DPDV-Freimachung: Das DV-Bearbeitungsdatum ist falsch (DD.MM.YYYY)"},
        {"posting date", [](dp_SendungsInfo& i) { i.Einlieferungstag = StringC(u"31.02.2025"); },
         "DPDV-Freimachung: Das Einlieferungssdatum ist falsch (DD.MM.YYYY)"},
        {"processing past", [](dp_SendungsInfo& i) { i.DVBearbeitungstag = StringC(u"02.06.2024"); },
         "DPDV-Freimachung: Das DV-Bearbeitungsdatum liegt in der Vergangenheit"},
        {"posting past", [](dp_SendungsInfo& i) { i.Einlieferungstag = StringC(u"31.05.2024"); },
         "DPDV-Freimachung: Das Einlieferungssdatum liegt in der Vergangenheit"},
        {"posted before processing",
         [](dp_SendungsInfo& i) {
             // Both days lie after the pinned start, so neither is in the past and only their
             // order, the 19th before the 20th, can fail.
             i.DVBearbeitungstag = StringC(u"20.06.2024");
             i.Einlieferungstag = StringC(u"19.06.2024");
         },
         "DPDV-Freimachung: Das Einlieferungssdatum liegt vor dem DV-Bearbeitungsdatum"},
        {"infobrief without campaign",
         [](dp_SendungsInfo& i) {
             i.Sendungsart = StringC(u"INFOBRIEF");
             i.Aktion = StringC();
         },
         "DPDV-Freimachung: Es wurde ein INFOBRIEF Dokument gefunden, das keiner Aktion zugeornet wurde"},
        {"dialogpost without campaign",
         [](dp_SendungsInfo& i) {
             // The same gap that stops an INFOBRIEF is accepted here: the missing campaign matters
             // for that type but not for DIALOGPOST.
             i.Sendungsart = StringC(u"DIALOGPOST");
             i.Aktion = StringC();
         },
         ""},
        {"starred country", [](dp_SendungsInfo& i) { i.LKZ = StringC(u"  *at "); },
         "DPDV-Freimachung: Das LKZ *AT ist nicht gueltig"},
        {"foreign, no postcode",
         [](dp_SendungsInfo& i) {
             // A foreign code switches the postcode checks off, so even an empty postcode passes.
             i.LKZ = StringC(u"AT");
             i.PLZ = StringC();
         },
         ""},
        {"german code",
         [](dp_SendungsInfo& i) {
             // Blanks and lower case are evened out before the lookup, so this matches the DE
             // registered by the fixture and the postcode is checked as a German one.
             i.LKZ = StringC(u" de ");
             // Region 00 is refused by its own message. The postcode 00000 also starts with 00 but
             // expects the postcode message, so that check has to come before the region check.
             i.PLZ = StringC(u"00123");
         },
         "DPDV-Freimachung: Die Leitregion 00 gibt es nicht"},
        {"postcode 00000", [](dp_SendungsInfo& i) { i.PLZ = StringC(u"00000"); },
         "DPDV-Freimachung: Die Postleitzahl 00000 gibt es nicht"},
        {"postcode ABCDE", [](dp_SendungsInfo& i) { i.PLZ = StringC(u"ABCDE"); },
         "DPDV-Freimachung: Die Postleitzahl 00000 gibt es nicht"},
        {"postcode 01067", [](dp_SendungsInfo& i) { i.PLZ = StringC(u"01067"); }, ""},
        {"today", [](dp_SendungsInfo& i) { i.DVBearbeitungstag = StringC(u"03.06.2024"); }, ""},
    };
    for (const Case& c : cases) {
        // Validation fills in and rewrites fields, so each case needs a fresh record. Both dates
        // lie after the pinned start and in the right order.
        dp_SendungsInfo info = shipment(u"BRIEF", u"04.06.2024", u"05.06.2024");
        c.change(info);
        EXPECT_EQ(failure(info), c.message) << c.name;
    }
}

TEST_F(ShipmentInputTest, EmptyDatesAreCompletedAndStayWhenALaterCheckFails)
{
    // An empty processing date becomes the day of the run, and a BRIEF without a posting date is
    // posted that same day.
    dp_SendungsInfo letter = shipment(u"BRIEF", u"", u"");
    EXPECT_EQ(failure(letter), "");
    EXPECT_EQ(text(letter.DVBearbeitungstag), "03.06.2024");
    EXPECT_EQ(text(letter.Einlieferungstag), "03.06.2024");

    // Thursday + 2 is a Saturday: posted on Monday; Wednesday + 2 is a Friday.
    dp_SendungsInfo thursday = shipment(u"INFOPOST", u"06.06.2024", u"");
    EXPECT_EQ(failure(thursday), "");
    EXPECT_EQ(text(thursday.Einlieferungstag), "10.06.2024");
    dp_SendungsInfo wednesday = shipment(u"DIALOGPOST", u"05.06.2024", u"");
    EXPECT_EQ(failure(wednesday), "");
    EXPECT_EQ(text(wednesday.Einlieferungstag), "07.06.2024");
    // Only the exact type words post later: another is posted today, before its processing date.
    dp_SendungsInfo lower = shipment(u"infopost", u"05.06.2024", u"");
    EXPECT_EQ(failure(lower), "DPDV-Freimachung: Das Einlieferungssdatum liegt vor dem DV-Bearbeitungsdatum");
    EXPECT_EQ(text(lower.Einlieferungstag), "03.06.2024");

    // The country check runs after the dates are completed. Its failure therefore leaves Monday
    // the 3rd as processing date, Monday + 2 = Wednesday the 5th as posting date, and the code in
    // its evened-out form *CH.
    dp_SendungsInfo starred = shipment(u"INFOPOST", u"", u"");
    starred.LKZ = StringC(u" *ch");
    EXPECT_EQ(failure(starred), "DPDV-Freimachung: Das LKZ *CH ist nicht gueltig");
    EXPECT_EQ(text(starred.DVBearbeitungstag), "03.06.2024");
    EXPECT_EQ(text(starred.Einlieferungstag), "05.06.2024");
    EXPECT_EQ(text(starred.LKZ), "*CH");
}

} // namespace
