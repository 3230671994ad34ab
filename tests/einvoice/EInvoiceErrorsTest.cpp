// The e-invoice errors: every text in both languages as callers and log scanners match it, and the
// order in which the placeholders are filled.
#include "einvoice/core/ZUGFeRD_ExceptionC.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Pins the number and both texts of the e-invoice errors, since callers and log scanners match
// them literally. An exception picks its texts by `EInvoiceError`, or takes them directly together
// with a number, and then fills the placeholders from its arguments. File errors are made by
// `fileError`, which leaves the file name untouched. The tests cover these three ways in turn,
// comparing through this UTF-8 helper.
std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

struct ErrorRow
{
    EInvoiceError error;
    // Not unique: the three address errors share -5663, and unsupported formats, mismatched
    // contents and a failed XML creation share -5669. A number alone therefore does not identify
    // the row.
    int number;
    const char* english;
    const char* german;
};

// Byte for byte, odd spellings and the double blank included.
const ErrorRow kErrors[] = {
    {EInvoiceError::Internal, -5660, "internal error", "interner Fehler"},
    {EInvoiceError::IncorrectLocation, -5661, "incorrect location '%1%'", "fehlerhafte Ortsangabe '%1%'"},
    {EInvoiceError::IncorrectLocationBare, -5661, "incorrect location", "fehlerhafte Ortsangabe"},
    {EInvoiceError::UnknownComponent, -5662, "incorrect location '%1%' in object '%2%'",
     "fehlerhafte Ortsangabe '%1%' im Objekt '%2%'"},
    {EInvoiceError::AddressLineOneMissing, -5663, "LineOne in path '%1%' is undefined, but required",
     "LineOne im Pfad '%1%' ist unbesetzt, wird jedoch benoetigt"},
    {EInvoiceError::AddressPostcodeMissing, -5663, "PostcodeCode in path '%1%' is undefined, but required",
     "PostcodeCode im Pfad '%1%' ist unbesetzt, wird jedoch benoetigt"},
    {EInvoiceError::AddressCityMissing, -5663, "CityName in path '%1%' is undefined, but required",
     "CityName im Pfad '%1%' ist unbesetzt, wird jedoch benoetigt"},
    {EInvoiceError::InvalidId, -5664, "invalid ID '%1%'", "ungueltige ID '%1%'"},
    {EInvoiceError::LastOnEmptyList, -5665, "not successful command 'LAST()' in '%1%', list is empty",
     "nicht erfolgreicher Befehl 'LAST()' in '%1%', die List ist leer"},
    {EInvoiceError::UnknownCommand, -5666, "unknown command '%1%' in '%2%'",
     "unbekannter Befehl '%1%' in '%2%'"},
    {EInvoiceError::EntryNotCreated, -5667, "Error while creating a ZUGFeRD entry in memory",
     "Fehler beim Anlegen eines ZUGFeRD-Eintrags im Speicher"},
    {EInvoiceError::DateFormatUnsupported, -5669, "%2% has a date format '%1%' that is not supported",
     "%2% besitzt ein Datumsformat '%1%', dass ist nicht unterstuetzt ist"},
    {EInvoiceError::DateContentMismatch, -5669,
     "%3% has a content '%2%' does not match the date format '%1%'",
     "%3% besitzt einen Inhalt '%2%', der nicht dem Datumsformat '%1%' entspricht"},
    {EInvoiceError::DateIsoMismatch, -5669, "%2% has a content '%1%' does not match the ISO date format",
     "%2% besitzt einen Inhalt '%1%', der nicht dem ISO-Datumsformat entspricht"},
    {EInvoiceError::XmlNotCreated, -5669, "Error while creating a ZUGFeRD XML in memory",
     "Fehler beim Anlegen eines ZUGFeRD-XML im Speicher"},
    {EInvoiceError::PictureValueWithDetail, -5670,
     "%5% has an incorrect value '%1%' for pictue '%2%' and locale '%3%': '%4%'",
     "%5% besitzt einen fehlerhafte Wert '%1%' der nicht zum picture '%2%' und locale '%3%' passt: '%4%'"},
    {EInvoiceError::PictureValue, -5670, "%4% has an incorrect value '%1%' for pictue '%2%' and locale '%3%'",
     "%4% besitzt einen fehlerhafte Wert '%1%' der nicht zum  picture '%2%' und locale '%3%' passt"},
    {EInvoiceError::MeasureValueWithDetail, -5670,
     "incorrect measure value '%1%' for pictue '%2%' and locale '%3%': '%4%'",
     "fehlerhafte Angabe fuer Measure '%1%' beim picture '%2%' und locale '%3%': '%4%'"},
    {EInvoiceError::MeasureValue, -5670, "incorrect measure value '%1%' for pictue '%2%' and locale '%3%'",
     "fehlerhafte Angabe fuer Measure '%1%' beim picture '%2%' und locale '%3%'"},
};

// Each placeholder gets its own name as argument, "%1%" for the first and so on, so filling
// changes nothing and the result can be compared with the raw table text. Otherwise each row would
// need its own filled text, and a swapped pair of placeholders would be harder to spot.
TEST(EInvoiceErrorsTest, EveryTextInBothLanguages)
{
    // Collects the numbers as the exceptions report them, for the check after the loop that the
    // table leaves -5668 out.
    std::set<int> numbers;
    for (const ErrorRow& row : kErrors) {
        SCOPED_TRACE(row.english);
        // Placeholders filled with themselves leave the table's text visible as it is.
        const ZUGFeRD_ExceptionC error(row.error, StringC(u"%1%"), StringC(u"%2%"), StringC(u"%3%"),
                                       StringC(u"%4%"), StringC(u"%5%"), StringC(u"%6%"));
        EXPECT_EQ(error.getErrorNo(), row.number);
        EXPECT_EQ(utf8(error.getEnglish()), row.english);
        EXPECT_EQ(utf8(error.getGerman()), row.german);
        numbers.insert(row.number);
    }
    EXPECT_EQ(numbers.count(-5668), 0u) << "no error uses -5668";
}

TEST(EInvoiceErrorsTest, FileErrorsNameTheFileAsItIs)
{
    // The file name contains "%2%" on purpose. In the ordinary way of filling, a later step would
    // replace it or make it disappear; here it has to appear in both languages exactly as given.
    const auto opening = ZUGFeRD_ExceptionC::fileError(EInvoiceError::FileNotOpened, StringC(u"out/%2%.xml"));
    EXPECT_EQ(opening.getErrorNo(), -5671);
    EXPECT_EQ(utf8(opening.getEnglish()), "Error while opening ZUGFeRD XML file 'out/%2%.xml'");
    EXPECT_EQ(utf8(opening.getGerman()), "Fehler beim Oeffnen des ZUGFeRD-XML Files 'out/%2%.xml'");
    const auto writing = ZUGFeRD_ExceptionC::fileError(EInvoiceError::FileNotWritten, StringC(u"a.xml"));
    EXPECT_EQ(writing.getErrorNo(), -5672);
    EXPECT_EQ(utf8(writing.getEnglish()), "Error while writing ZUGFeRD XML file 'a.xml'");
    EXPECT_EQ(utf8(writing.getGerman()), "Fehler beim Schreiben des ZUGFeRD-XML Files 'a.xml'");
}

// Filling works step by step on the text as it stands. In the first case step one turns '%1%' into
// 'a%2%b', so the text then holds "%2%" twice, and step two replaces both with X. Filling all
// placeholders at once would leave 'a%2%b' in the result, so a change to that would fail here.
TEST(EInvoiceErrorsTest, PlaceholdersAreFilledInOrderOverTheTextBuiltSoFar)
{
    struct Case
    {
        const char16_t* english;
        const char16_t* p1;
        const char16_t* p2;
        const char* expected;
        // Shown as the trace when a case fails, so it should state the rule the case stands for.
        const char* why;
    };
    const Case cases[] = {
        {u"incorrect location '%1%' in object '%2%'", u"a%2%b", u"X",
         "incorrect location 'aXb' in object 'X'",
         "an argument holding a later placeholder is filled by the later step"},
        {u"incorrect location '%1%' in object '%2%'", u"", u"X", "incorrect location '' in object 'X'",
         "an empty argument makes its placeholder disappear"},
        {u"internal error", u"A", u"B", "internal error", "a text without placeholders stays"},
        {u"%2% then %1%", u"one", u"two", "two then one", "placeholders may stand in any order"},
        {u"%1%%1%", u"x", u"", "xx", "every occurrence is filled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Uses the constructor that takes a number and the texts themselves, which allows texts
        // that are not in the table. The same text serves for both languages, so one expected
        // result checks that both are filled alike.
        const ZUGFeRD_ExceptionC error(-5662, StringC(c.english), StringC(c.english), StringC(c.p1),
                                       StringC(c.p2));
        EXPECT_EQ(utf8(error.getEnglish()), c.expected);
        EXPECT_EQ(utf8(error.getGerman()), c.expected);
    }
}

} // namespace
