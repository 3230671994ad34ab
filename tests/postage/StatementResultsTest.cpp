// The results and reports of the statement actions and the small functions the statement code
// shares.
#include <string>
#include <vector>

#include "PostageTesting.h"
#include "core/DateTimeC.h"
#include "core/EventLogC.h"
#include "postage/StatementResults.h"

namespace {

using postage_test::PostageTest;

// Single-digit parts and the 42 milliseconds are chosen to show the zero padding: the identifiers
// below must contain 20240305_080910042.
DateTimeC fixedNow()
{
    DateTimeC now;
    now.year = 2024;
    now.month = 3;
    now.day = 5;
    now.hour = 8;
    now.minute = 9;
    now.second = 10;
    now.millisecond = 42;
    return now;
}

// The clock function is shared by the whole process, so the one found at the start is kept and put
// back at the end; otherwise later tests would run at this fixed time.
class StatementResultsTest : public PostageTest
{
  protected:
    StatementResultsTest() { previous_ = EventLogC::setClockFunction(&fixedNow); }
    ~StatementResultsTest() override { EventLogC::setClockFunction(previous_); }

    EventLogC::ClockFunction previous_ = nullptr;
};

TEST_F(StatementResultsTest, ANewResultIsEmptyAndAReportTakesTextNameIdAndShipmentType)
{
    const dp_dvEntgeltAbrechnungProtokolle result;
    EXPECT_EQ(result.Status, 0);
    EXPECT_FALSE(result.OK);
    EXPECT_FALSE(result.XMLFaehig);
    // The texts of a new result are null, not merely empty, and flush below brings a report back
    // to that same state.
    EXPECT_TRUE(result.EAID.is_null() && result.Meldung.is_null() && result.Kennzeichen.is_null() &&
                result.XMLKennzeichen.is_null() && result.XML.is_null());
    EXPECT_EQ(result.Protokolle.count(), 0);

    dp_ProtokollC report(StringC(u"text"), StringC(u"ENTGELTABRECHNUNG"), StringC(u"1234567890-1001-7"),
                         StringC(u"BRIEFPOST"));
    EXPECT_EQ(report.Protokoll.toStdUtf8String(), "text");
    EXPECT_EQ(report.Typ.toStdUtf8String(), "ENTGELTABRECHNUNG");
    EXPECT_EQ(report.ID.toStdUtf8String(), "1234567890-1001-7");
    EXPECT_EQ(report.Sendungsart.toStdUtf8String(), "BRIEFPOST");
    report.flush();
    EXPECT_TRUE(report.Protokoll.is_null() && report.Typ.is_null() && report.ID.is_null() &&
                report.Sendungsart.is_null());
}

TEST_F(StatementResultsTest, AReportIsKnownByItsIdNameAndShipmentTypeOrByItsText)
{
    dp_ProtokolleC reports;
    const dp_ProtokollC listed(StringC(u"A"), StringC(u"VERSANDPLAN"), StringC(u"7"), StringC(u"BRIEF"));
    EXPECT_FALSE(reports.istBekannt(listed));
    reports.Add(listed);
    struct Row
    {
        const char16_t *text, *name, *id, *type;
        bool known;
    };
    const std::vector<Row> rows = {
        {u"A", u"PAKETIERUNGSPLAN", u"8", u"", true}, // the same text
        {u"B", u"VERSANDPLAN", u"7", u"BRIEF", true}, // the same id, name and type
        {u"B", u"VERSANDPLAN", u"7", u"", false},     // another type
        {u"B", u"PAKETIERUNGSPLAN", u"7", u"BRIEF", false}, {u"B", u"VERSANDPLAN", u"8", u"BRIEF", false},
    };
    // The first row is known by its text alone, although name, id and type all differ. With
    // another text, id, name and type must agree together: one difference among them makes the
    // report new.
    for (const Row& row : rows)
        EXPECT_EQ(reports.istBekannt(dp_ProtokollC(StringC(row.text), StringC(row.name), StringC(row.id),
                                                   StringC(row.type))),
                  row.known)
            << StringC(row.text).toStdUtf8String() << " " << StringC(row.id).toStdUtf8String();
}

TEST_F(StatementResultsTest, StatementIdsAndDatesAreToldByTheirShape)
{
    struct Row
    {
        const char16_t* text;
        bool eaid;
        bool date;
    };
    // A statement id needs both hyphens in place and at least one character after the second. A
    // date is checked for its form and for the range of each part, not against the calendar:
    // 31.02.2024 passes, while day 32, month 13 and the year 0999 fail. Callers must not take a
    // true result as proof that the day exists.
    const std::vector<Row> rows = {
        {u"1234567890-1001-7", true, false},
        {u"1234567890-1001-", false, false},
        {u"1234567890-1001X7", false, false},
        {u"1234567890-1001-77", true, false},
        {u"31.12.1999", false, true},
        {u"01.01.24", false, true},
        {u"31.02.2024", false, true},
        {u"2024-01-31", false, true},
        {u"32.01.2024", false, false},
        {u"01.13.2024", false, false},
        {u"01.01.0999", false, false},
        {u"1.1.24", false, false},
        {u"ABC", false, false},
        {u"", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(StringC(row.text).toStdUtf8String());
        EXPECT_EQ(isEAID(StringC(row.text)), row.eaid);
        EXPECT_EQ(isDate(StringC(row.text)), row.date);
    }
}

TEST_F(StatementResultsTest, FillTextPadsOnEitherSideAndNeverCuts)
{
    // The last argument picks the side: 0 fills on the left, 1 on the right.
    EXPECT_EQ(FillText(StringC(u"12"), 5, u'0', 0).toStdUtf8String(), "00012");
    EXPECT_EQ(FillText(StringC(u"12"), 5, u' ', 1).toStdUtf8String(), "12   ");
    // A text longer than the width comes back whole, so the width is a minimum and a caller
    // needing fixed columns must check the length itself.
    EXPECT_EQ(FillText(StringC(u"ABCDEF"), 3, u'0', 0).toStdUtf8String(), "ABCDEF");
    EXPECT_EQ(FillText(StringC(u""), 0, u'0', 1).toStdUtf8String(), "");
}

TEST_F(StatementResultsTest, TheOrderDocumentIdentifierNamesTheCustomerTheTimeAndTheNumber)
{
    // The number is filled to four digits, so 7 becomes 0007, while 12345 keeps all five.
    EXPECT_EQ(Bilde_XMLKennzeichen(StringC(u"1234567890"), 7).toStdUtf8String(),
              "AM_1234567890_20240305_080910042_0007");
    EXPECT_EQ(Bilde_XMLKennzeichen(StringC(u"1234567890"), 12345).toStdUtf8String(),
              "AM_1234567890_20240305_080910042_12345");
    // Once this is set, it takes the customer's place after "AM_". The customer then moves behind
    // the time and is joined to the number with "#", so the identifier still tells customers
    // apart.
    PostageState.KommunikationsEKP = StringC(u"5555555555");
    EXPECT_EQ(Bilde_XMLKennzeichen(StringC(u"1234567890"), 7).toStdUtf8String(),
              "AM_5555555555_20240305_080910042_1234567890#0007");
}

} // namespace
