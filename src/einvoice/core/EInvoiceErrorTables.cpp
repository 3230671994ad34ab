// The texts of the e-invoice errors. Log scanners and callers match them byte for byte, so their
// spelling stays as it is ("pictue", "dass ist nicht unterstuetzt ist", the two blanks in the short
// German picture text). The number -5668 belongs to no error.
#include "einvoice/core/ZUGFeRD_ExceptionC.h"

#include <array>

namespace {

// Rows are found by position: the numeric value of an EInvoiceError is the index of its row, so a
// new or moved row needs the same change in the enum. The number alone doesn't identify a row,
// since -5661, -5663, -5669 and -5670 each cover several texts. Placeholders are numbered per row,
// and the English and German text of a row must use the same ones: the element is %5% in the first
// -5670 row but %4% in the second. The last two rows end after an opening quote and hold no
// placeholder.
constexpr std::array<EInvoiceErrorText, 21> kErrorTexts = {{
    {-5660, u"internal error", u"interner Fehler"},
    {-5661, u"incorrect location '%1%'", u"fehlerhafte Ortsangabe '%1%'"},
    {-5661, u"incorrect location", u"fehlerhafte Ortsangabe"},
    {-5662, u"incorrect location '%1%' in object '%2%'", u"fehlerhafte Ortsangabe '%1%' im Objekt '%2%'"},
    {-5663, u"LineOne in path '%1%' is undefined, but required",
     u"LineOne im Pfad '%1%' ist unbesetzt, wird jedoch benoetigt"},
    {-5663, u"PostcodeCode in path '%1%' is undefined, but required",
     u"PostcodeCode im Pfad '%1%' ist unbesetzt, wird jedoch benoetigt"},
    {-5663, u"CityName in path '%1%' is undefined, but required",
     u"CityName im Pfad '%1%' ist unbesetzt, wird jedoch benoetigt"},
    {-5664, u"invalid ID '%1%'", u"ungueltige ID '%1%'"},
    {-5665, u"not successful command 'LAST()' in '%1%', list is empty",
     u"nicht erfolgreicher Befehl 'LAST()' in '%1%', die List ist leer"},
    {-5666, u"unknown command '%1%' in '%2%'", u"unbekannter Befehl '%1%' in '%2%'"},
    {-5667, u"Error while creating a ZUGFeRD entry in memory",
     u"Fehler beim Anlegen eines ZUGFeRD-Eintrags im Speicher"},
    {-5669, u"%2% has a date format '%1%' that is not supported",
     u"%2% besitzt ein Datumsformat '%1%', dass ist nicht unterstuetzt ist"},
    {-5669, u"%3% has a content '%2%' does not match the date format '%1%'",
     u"%3% besitzt einen Inhalt '%2%', der nicht dem Datumsformat '%1%' entspricht"},
    {-5669, u"%2% has a content '%1%' does not match the ISO date format",
     u"%2% besitzt einen Inhalt '%1%', der nicht dem ISO-Datumsformat entspricht"},
    {-5669, u"Error while creating a ZUGFeRD XML in memory",
     u"Fehler beim Anlegen eines ZUGFeRD-XML im Speicher"},
    {-5670, u"%5% has an incorrect value '%1%' for pictue '%2%' and locale '%3%': '%4%'",
     u"%5% besitzt einen fehlerhafte Wert '%1%' der nicht zum picture '%2%' und locale '%3%' passt: '%4%'"},
    {-5670, u"%4% has an incorrect value '%1%' for pictue '%2%' and locale '%3%'",
     u"%4% besitzt einen fehlerhafte Wert '%1%' der nicht zum  picture '%2%' und locale '%3%' passt"},
    {-5670, u"incorrect measure value '%1%' for pictue '%2%' and locale '%3%': '%4%'",
     u"fehlerhafte Angabe fuer Measure '%1%' beim picture '%2%' und locale '%3%': '%4%'"},
    {-5670, u"incorrect measure value '%1%' for pictue '%2%' and locale '%3%'",
     u"fehlerhafte Angabe fuer Measure '%1%' beim picture '%2%' und locale '%3%'"},
    {-5671, u"Error while opening ZUGFeRD XML file '", u"Fehler beim Oeffnen des ZUGFeRD-XML Files '"},
    {-5672, u"Error while writing ZUGFeRD XML file '", u"Fehler beim Schreiben des ZUGFeRD-XML Files '"},
}};

// FileNotWritten has to stay the highest enumerator, here 20, which gives 20 + 1 = 21. The size
// compared is the one written in the array's type, so an added error changes the enum, the rows
// and that number together. The order of the rows isn't checked here and must be kept by hand.
static_assert(kErrorTexts.size() == static_cast<size_t>(EInvoiceError::FileNotWritten) + 1,
              "one text row per e-invoice error");

} // namespace

// The reference points into the constant table, so it stays valid for the whole run and nothing is
// copied.
const EInvoiceErrorText& EInvoiceErrorTextOf(EInvoiceError error)
{
    // operator[] of std::array makes no range check, so `error` must be a real enumerator, 0 to
    // 20.
    return kErrorTexts[static_cast<size_t>(error)];
}
