// The locale table: the built-in locales, look-up by name, the error texts, the LOCALES object of
// the application ini file and the localeSet element of designs.
#include <gtest/gtest.h>

#include <string>

#include "../core/RunEndCatcher.h"
#include "../core/ScratchDirectory.h"
#include "LocaleTesting.h"
#include "config/ApplicationIni.h"
#include "config/PDFSettingsC.h"
#include "core/BytestringC.h"
#include "core/LineReaderC.h"
#include "core/XML_File.h"
#include "text/locales/LocaleException.h"
#include "text/locales/LocalesC.h"

namespace {

// ---- the built-in table and look-up

class LocaleTableTest : public LocaleTest
{
  protected:
    LocaleTableTest() : catcher_(directory_) {}

    // Gives the name of the locale that a look-up ends at, which shows where an empty name or
    // 'ambient' leads.
    std::string name(const char16_t* wanted)
    {
        return utf8(pGlLocales->findLocale(StringC(wanted)).GetHashName());
    }
    // An unknown name does not return an error value; it ends the run, which the catcher turns
    // into a code and a text to compare.
    void expectUnknown(const char16_t* wanted, const std::string& message)
    {
        catcher_.expectRunEnds([&] { pGlLocales->findLocale(StringC(wanted)); }, -4001, message);
    }

    // Must stay declared before catcher_: members are built in this order, and the catcher takes
    // the directory in its constructor.
    ScratchDirectory directory_;
    RunEndCatcher catcher_;
};

TEST_F(LocaleTableTest, BuiltInLocales)
{
    // The base class installed the table just before, so these are the built-in values with no ini
    // file or design applied.
    const LocaleC& english = locale(u"en_US");
    const LocaleC& german = locale(u"de_DE");
    EXPECT_EQ(utf8(english.desc), "Englisch (USA)");
    EXPECT_EQ(utf8(german.desc), "Deutsch (Deutschland)");
    EXPECT_EQ(utf8(english.dateTimeSymbols), "GyMdkHmsSEDFwWahKzZ");
    EXPECT_EQ(utf8(german.dateTimeSymbols), "GjMtkHmsSEDFwWahKzZ");
    EXPECT_EQ(utf8(english.timePatterns.full), utf8(english.timePatterns.long_));
    EXPECT_EQ(utf8(german.timePatterns.full), "H.MM' Uhr 'Z");
    // Patterns are written with the same signs in both locales, comma for grouping and point for
    // decimals. The locale's own symbols, checked below, differ: German has them the other way
    // round, and its currency sign is the euro.
    EXPECT_EQ(utf8(english.numberPatterns.currency), "$z,zzz,zzz,zzz,zz9.99|($z,zz9.99)");
    EXPECT_EQ(utf8(german.numberPatterns.currency), "z,zzz,zzz,zzz,zz9.99 $");
    EXPECT_EQ(german.GetNumberSymbolsDecimal(), u',');
    EXPECT_EQ(german.GetNumberSymbolsGrouping(), u'.');
    EXPECT_EQ(german.GetCurrencySymbolsSymbol().view(), u"\u20AC");
    EXPECT_EQ(german.GetCurrencySymbolsDecimal(), u',');
    // The name lists start at 0: month 2 is March, day 0 is Sunday and day 6 is Saturday. Of the
    // meridiem names 1 is PM, and of the eras 0 is the one before Christ.
    EXPECT_EQ(utf8(german.calendarSymbols.monthNames[2]), "M\xC3\xA4rz");
    EXPECT_EQ(utf8(german.calendarSymbols.monthAbbreviations[2]), "Mrz");
    EXPECT_EQ(utf8(german.calendarSymbols.dayNames[0]), "Sonntag");
    EXPECT_EQ(utf8(german.calendarSymbols.meridiemNames[1]), "PM");
    EXPECT_EQ(utf8(german.calendarSymbols.eraNames[0]), "v. Chr.");
    EXPECT_EQ(utf8(english.calendarSymbols.dayAbbreviations[6]), "Sat");
}

TEST_F(LocaleTableTest, FindsByExactName)
{
    // An empty name and 'ambient' both stand for the default locale, en_US unless an ini file
    // changes it.
    EXPECT_EQ(name(u""), "en_US");
    EXPECT_EQ(name(u"ambient"), "en_US");
    EXPECT_EQ(name(u"de_DE"), "de_DE");
    // The name must match exactly: there is no case folding, no fallback from a bare language to a
    // region, and no trimming of blanks.
    expectUnknown(u"de_de", "unkown locale name 'de_de'");
    expectUnknown(u"de", "unkown locale name 'de'");
    expectUnknown(u" de_DE", "unkown locale name ' de_DE'");
    // The locale table and the event log each have a language setting of their own; both are
    // switched here.
    pGlLocales->setLanguageGER();
    SysLog.setLanguageGER();
    expectUnknown(u"fr_FR", "unbekannte Locale-Einstellung 'fr_FR'");
}

TEST_F(LocaleTableTest, ErrorTextsInBothLanguages)
{
    // The second argument is the pattern that the text quotes. Codes whose text quotes nothing,
    // such as -18003, are asked for without it.
    EXPECT_EQ(utf8(LocaleException::getLocaleErrorText(-18002, StringC(u"9.99"))),
              "the pattern '9.99' is not valid");
    EXPECT_EQ(utf8(LocaleException::getLocaleErrorText(-18004, StringC(u"9"))),
              "input value don't fit the pattern '9'");
    // This code has no text of its own and gives an empty string.
    EXPECT_EQ(utf8(LocaleException::getLocaleErrorText(-18000)), "");
    // Language 0 is English and 1 is German; the texts are chosen at the time of the call, so a
    // switch takes effect at once.
    EXPECT_EQ(pGlLocales->GetLanguage(), 0);
    pGlLocales->setLanguageGER();
    EXPECT_EQ(pGlLocales->GetLanguage(), 1);
    EXPECT_EQ(utf8(LocaleException::getLocaleErrorText(-18002, StringC(u"9.99"))),
              "Das Muster '9.99' ist nicht gueltig");
    EXPECT_EQ(utf8(LocaleException::getLocaleErrorText(-18005, StringC(u"9"))),
              "Der zu schreibende Wert passt nicht zum Muster '9'");
    EXPECT_EQ(utf8(LocaleException::getLocaleErrorText(-18001)),
              "Wert kann nicht formatiert werden, da kein ISO Datum/Zeit Format");
    EXPECT_EQ(utf8(LocaleException::getLocaleErrorText(-18003)), "Der numerische Wert ist nicht gueltig");
    pGlLocales->setLanguageENG();
    EXPECT_EQ(utf8(LocaleException::getLocaleErrorText(-18003)), "invalid numeric value");
    // An exception built with a text of its own keeps it; the standard text for -18003 is not
    // used.
    EXPECT_EQ(utf8(LocaleException(-18003, "bytes").get_errmsg()), "bytes");
}

// The locale errors follow the event log's language once the options are read.
TEST_F(LocaleTableTest, LanguageFollowsTheEventLog)
{
    // Switching the log alone is not the whole step: SetLocalesLanguage carries its language over
    // to the locale table. Both directions are checked, as 0 is also the starting value.
    SysLog.setLanguageGER();
    SetLocalesLanguage();
    EXPECT_EQ(pGlLocales->GetLanguage(), 1);
    SysLog.setLanguageENG();
    SetLocalesLanguage();
    EXPECT_EQ(pGlLocales->GetLanguage(), 0);
}

// ---- the LOCALES object of the application ini file

class LocalesIniTest : public LocaleTableTest
{
  protected:
    // Settings and pending ini objects are global. They are cleared here so that what an earlier
    // test read cannot show up in this one.
    LocalesIniTest()
    {
        catcher_.logToFile();
        GlPDFSettings = PDFSettingsC();
        PendingIniObjects.Flush();
    }
    ~LocalesIniTest() override
    {
        // A fault ends the run in the middle of reading, so the ini file may still be open. It is
        // closed here, before the base class part with the scratch directory is destroyed.
        APPIniFile.close();
        GlPDFSettings = PDFSettingsC();
    }

    // The file name is the same on each call, so a new content replaces the previous one. at()
    // builds its expected positions from that name too.
    void read(const std::string& content)
    {
        StringC file = StringC::fromUtf8String(directory_.write("brevantis.ini", content));
        Read_JZ_INI(file);
    }
    void expectEnds(const std::string& content, int code, const std::string& message)
    {
        catcher_.expectRunEnds([&] { read(content); }, code, message);
    }
    // Gives the end of a fault text, the line number and the file: at(2) is "2 (", the path of the
    // ini file and ")".
    std::string at(int line) const
    {
        return std::to_string(line) + " (" + directory_.path("brevantis.ini") + ")";
    }
};

TEST_F(LocalesIniTest, RefinesAndAddsLocales)
{
    // The input mixes upper and lower case key words, a repeated FULL without a value, an unknown
    // pattern name, an empty list item and text after a closing brace. None of these may end the
    // run.
    read("LOCALES {\n"
         "  DEFAULT de_DE\n"
         "  LOCALE de_DE {\n"
         "    NUMBERSYMBOLS {\n"
         "      DECIMAL .\n"
         "      grouping ,\n"
         "    }\n"
         "  }\n"
         "  LOCALE fr_FR {\n"
         "    desc   Francais (France)  \n"
         "    datepatterns {\n"
         "      FULL EEEE D MMMM YYYY\n"
         "      MED DD/MM/YYYY\n"
         "      FULL\n"
         "      OTHER\n"
         "    }\n"
         "    NUMBERPATTERNS {\n"
         "      NUMERIC z9.99\n"
         "      CURRENCY z9.99 $\n"
         "    }\n"
         "    CALENDARSYMBOLS {\n"
         "      MONTHNAMES janvier,, fevrier \n"
         "      ERANAMES av. J.-C.,ap. J.-C.,x\n"
         "    }\n"
         "    CURRENCYSYMBOLS {\n"
         "      SYMBOL EUR\n"
         "      DECIMAL\n"
         "    }\n"
         "  } and the rest of the line\n"
         "}\n"
         "JOBID {\nFROM 3\n}\n");
    // Nothing is left waiting after the read: the LOCALES object was dealt with completely.
    EXPECT_EQ(PendingIniObjects.count(), 0);
    EXPECT_EQ(JobIDBegin, 3) << "the file goes on after the object";
    // The DEFAULT line decides which locale an empty name leads to.
    EXPECT_EQ(name(u""), "de_DE");
    const LocaleC& german = locale(u"de_DE");
    // The ini file swaps the two German symbols; built in, they are a comma for decimals and a
    // point for grouping.
    EXPECT_EQ(german.GetNumberSymbolsDecimal(), u'.');
    EXPECT_EQ(german.GetNumberSymbolsGrouping(), u',');
    EXPECT_EQ(utf8(german.datePatterns.med), "DD.MM.YYYY") << "the rest stays as built in";
    EXPECT_EQ(utf8(german.desc), "Deutsch (Deutschland)");

    const LocaleC& french = locale(u"fr_FR");
    // Blanks around the description are cut off, while the one inside it stays.
    EXPECT_EQ(utf8(french.desc), "Francais (France)");
    EXPECT_EQ(utf8(french.datePatterns.full), "EEEE D MMMM YYYY") << "a line without a value changes nothing";
    EXPECT_EQ(utf8(french.datePatterns.med), "DD/MM/YYYY");
    // The input is "z9.99 $", so the sign after the blank is lost. Date patterns do not follow
    // this rule: "EEEE D MMMM YYYY" above keeps its blanks.
    EXPECT_EQ(utf8(french.numberPatterns.currency), "z9.99") << "the value ends at a blank";
    EXPECT_EQ(utf8(french.calendarSymbols.monthNames[0]), "janvier");
    // The list is "janvier,, fevrier": the empty item takes no place and the outer blanks go, so
    // fevrier becomes the second month and the third stays empty.
    EXPECT_EQ(utf8(french.calendarSymbols.monthNames[1]), "fevrier");
    EXPECT_EQ(utf8(french.calendarSymbols.monthNames[2]), "");
    // Items are parted at commas alone, so the blank inside the name is kept. The surplus third
    // item x does no harm.
    EXPECT_EQ(utf8(french.calendarSymbols.eraNames[1]), "ap. J.-C.");
    EXPECT_EQ(french.GetCurrencySymbolsDecimal(), u' ') << "an empty symbol is a blank";
    EXPECT_EQ(french.GetNumberSymbolsDecimal(), u'.') << "a new locale's defaults";
    EXPECT_EQ(french.GetNumberSymbolsGrouping(), u',');
    EXPECT_EQ(french.GetNumberSymbolsMinus(), u'-');
    // Formats through the NUMERIC pattern of the new locale: 12.5 under z9.99 gets its second
    // decimal and becomes 12.50.
    EXPECT_EQ(readable(french.getNumberOutput(12.5L, StringC(u"num.numeric{}"), StringC())), u"12.50");
}

TEST_F(LocalesIniTest, AnUnknownDefaultEndsTheRunOnlyWhenLookedUp)
{
    // Reading takes the default as a mere name without looking it up. Locales asked for by their
    // own name still work; the fault shows once the default is needed.
    read("LOCALES {\nDEFAULT xx_XX\n}\n");
    EXPECT_EQ(name(u"en_US"), "en_US");
    expectUnknown(u"ambient", "unkown locale name 'xx_XX'");
}

TEST_F(LocalesIniTest, FaultsEndTheRunWithTheirPositions)
{
    // One faulty ini text with the code and the complete message expected for it.
    struct Fault
    {
        std::string content;
        int code;
        std::string message;
    };
    // Code -105 means that the file ended inside an object, and the line given is the last one
    // read; -104 is an unexpected key word, given with its own line. The message names the
    // innermost open object and writes the key word in capitals, so 'color' comes back as 'COLOR'.
    // The brace must stand apart as a word: 'datepatterns{' is taken as one unknown key word, and
    // a LOCALE or DATEPATTERNS without a brace is refused as well.
    const Fault faults[] = {
        {"LOCALES {\nDEFAULT en_US\n", -105, "unexpected end of Locales object at line " + at(2)},
        {"LOCALES {\nNAME x\n}\n", -104, "unexpected key word 'NAME' in Locales object at line " + at(2)},
        {"LOCALES {\nLOCALE de_DE\n}\n", -104,
         "unexpected key word 'LOCALE' in Locales object at line " + at(2)},
        {"LOCALES {\nLOCALE de_DE {\ncolor red\n}\n}\n", -104,
         "unexpected key word 'COLOR' in Locale object at line " + at(3)},
        {"LOCALES {\nLOCALE de_DE {\ndatepatterns{\n}\n}\n}\n", -104,
         "unexpected key word 'DATEPATTERNS{' in Locale object at line " + at(3)},
        {"LOCALES {\nLOCALE de_DE {\nDATEPATTERNS x\n}\n}\n", -104,
         "unexpected key word 'DATEPATTERNS' in Locale object at line " + at(3)},
        {"LOCALES {\nLOCALE de_DE {\nTIMEPATTERNS {\nNOON 12\n", -104,
         "unexpected key word 'NOON' in TimePatterns object at line " + at(4)},
        {"LOCALES {\nLOCALE de_DE {\nNUMBERSYMBOLS {\nPLUS\n", -104,
         "unexpected key word 'PLUS' in NumberSymbols object at line " + at(4)},
        {"LOCALES {\nLOCALE de_DE {\nCURRENCYSYMBOLS {\nNAME\n", -104,
         "unexpected key word 'NAME' in CurrencySymbols object at line " + at(4)},
        {"LOCALES {\nLOCALE de_DE {\nCALENDARSYMBOLS {\nWEEKS a,b\n", -104,
         "unexpected key word 'WEEKS' in CalendarSymbols object at line " + at(4)},
        {"LOCALES {\nLOCALE de_DE {\nNUMBERPATTERNS {\nNUMERIC 9\n", -105,
         "unexpected end of NumberPatterns object at line " + at(4)},
        {"LOCALES {\nLOCALE de_DE {\nDESC x\n", -105, "unexpected end of Locale object at line " + at(3)},
    };
    for (const Fault& fault : faults) {
        // Shows the ini text in a failure report, since all rounds share the same check.
        SCOPED_TRACE(fault.content);
        expectEnds(fault.content, fault.code, fault.message);
    }
}

TEST_F(LocalesIniTest, FaultsInGerman)
{
    // Switching the event log is enough for these texts; SetLocalesLanguage is not called.
    SysLog.setLanguageGER();
    expectEnds("LOCALES {\nLOCALE de_DE {\nDATEPATTERNS {\nNOON 12\n", -104,
               "Unerwartetes Schluesselwort 'NOON' im DatePatterns-Objekt auf Zeile " + at(4));
    expectEnds("LOCALES {\nLOCALE de_DE {\n", -105,
               "Unerwartetes Ende des Locale-Objektes auf Zeile " + at(2));
}

// ---- the localeSet element of designs

TEST_F(LocaleTableTest, ReadsLocaleSets)
{
    // The element changes a built-in locale and adds a new one. Among them stand parts that must
    // be passed over: a symbol named 'other', a processing instruction, a pattern named 'medium'
    // and an element that is not a locale.
    XML_File design;
    StringC error;
    ASSERT_EQ(design.readString(
                  BytestringC("<localeSet>\n"
                              " <locale name=\"de_DE\">\n"
                              "  <numberSymbols>\n"
                              "   <numberSymbol name=\"decimal\"> . </numberSymbol>\n"
                              "   <numberSymbol name=\"grouping\"></numberSymbol>\n"
                              "   <numberSymbol name=\"other\">x</numberSymbol>\n"
                              "  </numberSymbols>\n"
                              " </locale>\n"
                              " <?pi data?>\n"
                              " <locale name=\"nl_NL\" desc=\"Nederlands\">\n"
                              "  <dateTimeSymbols>GyMdkHmsSEDFwWahKzZ</dateTimeSymbols>\n"
                              "  <datePatterns>\n"
                              "   <datePattern name=\"med\">D-M-YYYY</datePattern>\n"
                              "   <datePattern name=\"medium\">ignored</datePattern>\n"
                              "  </datePatterns>\n"
                              "  <numberPatterns><numberPattern name=\"numeric\"> z9 </numberPattern>"
                              "</numberPatterns>\n"
                              "  <currencySymbols>\n"
                              "   <currencySymbol name=\"symbol\">&#x20AC;</currencySymbol>\n"
                              "   <currencySymbol name=\"decimal\">,</currencySymbol>\n"
                              "  </currencySymbols>\n"
                              "  <calendarSymbols name=\"gregorian\">\n"
                              "   <monthNames><month>januari</month><m>februari</m></monthNames>\n"
                              "   <monthNames abbr=\"1\"><month>jan</month></monthNames>\n"
                              "   <dayNames><day>zondag</day></dayNames>\n"
                              "   <eraNames><era>v.Chr.</era><era>n.Chr.</era><era>x</era></eraNames>\n"
                              "  </calendarSymbols>\n"
                              " </locale>\n"
                              " <other name=\"en_US\"/>\n"
                              "</localeSet>"),
                  error),
              1)
        << utf8(error);
    // set() takes the localeSet element itself, the first child of the document that was read.
    pGlLocales->set(design.children[0]);

    const LocaleC& german = locale(u"de_DE");
    // The text in the design is " . ": blanks around a symbol are cut off, unlike those around the
    // pattern " z9 " below.
    EXPECT_EQ(german.GetNumberSymbolsDecimal(), u'.');
    EXPECT_EQ(german.GetNumberSymbolsGrouping(), u' ') << "an empty symbol is a blank";
    EXPECT_EQ(utf8(german.datePatterns.med), "DD.MM.YYYY") << "the rest stays as built in";

    const LocaleC& dutch = locale(u"nl_NL");
    EXPECT_EQ(utf8(dutch.desc), "Nederlands");
    EXPECT_EQ(utf8(dutch.dateTimeSymbols), "GyMdkHmsSEDFwWahKzZ");
    EXPECT_EQ(utf8(dutch.datePatterns.med), "D-M-YYYY");
    // A pattern that the design does not give stays empty in a new locale; it is not borrowed from
    // a built-in one.
    EXPECT_EQ(utf8(dutch.datePatterns.full), "");
    EXPECT_EQ(utf8(dutch.numberPatterns.numeric), " z9 ") << "pattern texts are taken as they are";
    EXPECT_EQ(dutch.GetCurrencySymbolsSymbol().view(), u"\u20AC");
    EXPECT_EQ(dutch.GetCurrencySymbolsDecimal(), u',');
    // The new locale has no numberSymbols element, so this is the default point.
    EXPECT_EQ(dutch.GetNumberSymbolsDecimal(), u'.');
    EXPECT_EQ(utf8(dutch.calendarSymbols.name), "gregorian");
    // The month stands in an element named m, not month: the names are taken by position, whatever
    // the tag.
    EXPECT_EQ(utf8(dutch.calendarSymbols.monthNames[1]), "februari");
    // The attribute abbr="1" sends a list to the abbreviations and leaves the full names as they
    // are.
    EXPECT_EQ(utf8(dutch.calendarSymbols.monthAbbreviations[0]), "jan");
    EXPECT_EQ(utf8(dutch.calendarSymbols.dayNames[0]), "zondag");
    EXPECT_EQ(utf8(dutch.calendarSymbols.eraNames[1]), "n.Chr.");
    // The element named 'other' carries name="en_US" but is no locale, and the built-in one is
    // still found.
    EXPECT_EQ(name(u"en_US"), "en_US");

    // 4 February 2024 was a Sunday, so the output needs day name 0, month name 1 and the second
    // era name, all taken from the design.
    DateTimeC value;
    ASSERT_TRUE(value.setISO(StringC(u"2024-02-04")));
    // The blanks of the pattern come out as no-break spaces, C2 A0 in UTF-8. The literal is split
    // after them because a hex escape takes in all hex digits that follow: "\xA0" joined to "4" or
    // to the f of "februari" would be read as one longer escape.
    EXPECT_EQ(utf8(dutch.getDateOutput(value, StringC(u"EEEE D MMMM G"), false)), "zondag\xC2\xA0"
                                                                                  "4\xC2\xA0"
                                                                                  "februari\xC2\xA0n.Chr.");
}

} // namespace
