// The readers of the parties of the postage configuration. Each object has one keyword table; a
// keyword's row says what its value fills. Values are the rest of the line after the keyword,
// trimmed and upper-cased, except where a row says otherwise.
#include "postage/PostageParties.h"

#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

#include "core/EventLogC.h"
#include "core/LineReaderC.h"
#include "postage/BriefPostSammlerC.h"
#include "postage/DPDVEinliefererC.h"
#include "postage/KonsolVertragspartnerC.h"
#include "postage/Mandanten.h"
#include "postage/PostageExitCodes.h"
#include "postage/PostageValues.h"

namespace {

using namespace postage;

// An object line as the party readers see it: the keyword, the value upper-cased, and the value as
// written (for the fields that keep their case).
struct PartyLine
{
    // Held as a reference so that a row which opens a block can read on from the same place in the
    // file. A PartyLine must therefore not outlive its reader.
    LineReaderC& reader;
    StringC keyword;
    StringC value;
    StringC written;
};

// Splits a line into keyword and rest and keeps the rest twice. A line "RunName Test" gives the
// value "TEST" and the written form "Test"; control characters are removed before the copy is
// made, so the two differ in case alone.
PartyLine partyLine(LineReaderC& reader, const StringC& line)
{
    const KeywordAndRest words = keywordAndRest(line);
    StringC written = withoutControlCharacters(words.rest);
    StringC value = written;
    value.to_upper();
    return PartyLine{reader, words.keyword, value, written};
}

// One keyword together with the function that stores its value in the party. The function is a
// plain pointer, so the lambdas in the tables cannot capture anything and get all they need from
// the party and the line; this also lets the tables be constexpr.
template <class Party> struct PartyRow
{
    std::u16string_view keyword;
    void (*apply)(Party& party, const PartyLine& line);
};

// The row of the keyword, or none.
template <class Party, std::size_t N>
const PartyRow<Party>* rowOf(const PartyRow<Party> (&rows)[N], const StringC& keyword)
{
    // The search is linear and takes the first exact match, so a second row with the same keyword
    // would never be reached. The tables hold upper-case keywords, and no case folding is done
    // here, so the keyword has to arrive in upper case.
    for (const PartyRow<Party>& row : rows)
        if (keyword.view() == row.keyword)
            return &row;
    // Null stands for an unknown keyword; the readers below test for it before they call apply.
    return nullptr;
}

// The parts of a comma list, trimmed, empty ones dropped.
ListT<StringC> commaList(const StringC& value)
{
    ListT<StringC> parts;
    value.tokenizer(u',', parts, /*skipEmpty=*/true);
    ListT<StringC> trimmed;
    for (int i = 0; i < parts.count(); ++i) {
        StringC part = parts[i];
        part.trim();
        // A part made of blanks becomes empty only by the trim, so it needs this second test: "A,
        // ,B" gives the two parts "A" and "B", and a value of commas and blanks gives an empty
        // list.
        if (part.is_used())
            trimmed.Add(part);
    }
    return trimmed;
}

// An effort: "%" dropped, a decimal comma read as a point, the sign dropped.
float absoluteEffort(const StringC& value)
{
    StringC text = value;
    // For "-2,5 %" the percent sign goes first, the trim takes the blank left in front of it, and
    // -2.5 becomes 2.5 at the end. The number is not divided by 100, so "5%" gives 5 and not 0.05.
    text.remove_all(u'%');
    text.trim();
    return std::fabs(static_cast<float>(readDouble(text)));
}

// A customer number becomes part of the names of the order files: one that could lead a name out of
// the output path ends the run.
void checkCustomerNumber(const StringC& number, const StringC& object)
{
    if (!isSafeInFileName(number))
        endRun(kCustomerNumberExitCode,
               StringC(u"DPDV-Freimachung: Die Kundennummer '%1%' im Objekt '%2%' ist als Teil eines "
                       u"Dateinamens nicht "
                       u"zulaessig"),
               number, object);
}

// --- MANDANT ------------------------------------------------------------------------------------------

void readProcedureNumbers(MandantC& m, const PartyLine& line, EinliefererVerfNrListC& list,
                          const char16_t* message)
{
    // The list reads its block from the mandant's own reader and reports by its result whether it
    // could be used. The caller supplies the message, whose %1% becomes the mandant's id; the exit
    // code is the same for all four procedure-number keywords.
    if (!list.read(line.reader))
        endRun(kConfigurationSyntaxExitCode, StringC(message), m.MandantID);
}

void readMandantAddress(MandantC& m, const PartyLine& line, DPDVAdresseC& address, const char16_t* message)
{
    // The position is asked for after the failed read, so the message shows where the reader
    // stands then, which need not be the line that opened the address block.
    if (!address.read(line.reader))
        endRun(kAddressExitCode, StringC(message), m.MandantID, line.reader.getPosition());
}

// The time of induction as HH:MM:SS. A time that no day has ends the run: it would go into every
// statement and order of the mandant.
void setInductionTime(MandantC& m, const PartyLine& line)
{
    constexpr int kLastHour = 23;
    constexpr int kLastMinute = 59;
    const std::vector<StringC> parts = line.value.split(StringC(u":"));
    // A missing part keeps the 0 set here, and anything after the third part is ignored: "9:15"
    // gives 9, 15 and 0.
    int values[3] = {0, 0, 0};
    for (std::size_t i = 0; i < parts.size() && i < 3; ++i)
        values[i] = parts[i].to_int();
    // The accepted times run from 01:00:00 to 23:59:59. The hour has 1 as its lower bound while
    // minute and second may be 0, so "24:00" and "8:60" both end the run.
    const bool valid = values[0] >= 1 && values[0] <= kLastHour && values[1] >= 0 &&
                       values[1] <= kLastMinute && values[2] >= 0 && values[2] <= kLastMinute;
    if (!valid)
        endRun(kConfigurationConflictExitCode,
               StringC(u"Einlieferzeit im Mandant-Objekt '%1%' ist ungueltig: %2%"), m.MandantID, line.value);
    // The stored time is built from the checked numbers and not copied from the text, which gives
    // it a fixed length of eight characters: "8:5" passes as 8, 5 and 0 and is stored as
    // "08:05:00".
    StringC time;
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            time.append(u':');
        if (values[i] < 10)
            time.append(u'0');
        time.append(StringC(values[i], 10));
    }
    m.Einlieferzeit = time;
}

// Adds to the codes the mandant already has, whereas the rows for the consolidator ids replace
// their list. A second PRODUKTCODES line therefore extends the first one.
void addProductCodes(MandantC& m, const PartyLine& line)
{
    const ListT<StringC> codes = commaList(line.value);
    for (int i = 0; i < codes.count(); ++i)
        m.ProduktCodes.Add(codes[i].to_int());
}

// Used for the three singular procedure-number keywords, whose messages name the block to use
// instead. The noreturn attribute relies on endRun not coming back; if endRun ever returned,
// leaving this function would be undefined behaviour.
[[noreturn]] void obsoleteFatal(const MandantC& m, const char16_t* message)
{
    endRun(kObsoleteMandantKeywordExitCode, StringC(message), m.MandantID);
}

// A keyword of earlier versions that is logged and otherwise ignored.
void obsoleteLogged(const MandantC& m, const PartyLine& line, const char16_t* message)
{
    SysLog.Error(StringC(message), m.MandantID, line.reader.getPosition(), StringC(), StringC());
}

// For the messages that have a single place, filled with the keyword. Such a log entry names
// neither the mandant nor the line, unlike those of obsoleteLogged.
void obsoleteLoggedWithKeyword(const PartyLine& line, const char16_t* message)
{
    SysLog.Error(StringC(message), line.keyword, StringC(), StringC(), StringC());
}

using MandantRow = PartyRow<MandantC>;
using L = PartyLine;
using M = MandantC;

// Rows whose value must be "{" open their block only then; with another value the keyword is unknown.
constexpr MandantRow kMandantRows[] = {
    {u"EDI_NR", [](M& m, const L& l) { m.EDI_NR = l.value; }},
    {u"KUNDENNRABSENDER", [](M& m, const L& l) { m.KundenNrAbsender = l.value; }},
    {u"EKPABSENDER", [](M& m, const L& l) { m.KundenNrAbsender = l.value; }},
    {u"KUNDENNROPTIMIERER", [](M& m, const L& l) { m.KundenNrOptimierer = l.value; }},
    {u"EKPOPTIMIERER", [](M& m, const L& l) { m.KundenNrOptimierer = l.value; }},
    {u"KUNDENNRZAHLER", [](M& m, const L& l) { m.KundenNrZahler = l.value; }},
    {u"EKPZAHLER", [](M& m, const L& l) { m.KundenNrZahler = l.value; }},
    {u"KUNDENID", [](M& m, const L& l) { m.KundenID = l.value; }},
    {u"BRIEFPOSTVERFAHRENSNUMMERN",
     [](M& m, const L& l) {
         // Runs only for a line whose value is "{", because Read_Mandant asks opensBlockOnly
         // before it calls apply.
         readProcedureNumbers(m, l, m.BriefPostVerfahrensNummern,
                              u"Die BriefPostVerfahrensNummern im Mandant-Objekt '%1%' sind leer.");
     }},
    {u"INFOPOSTVERFAHRENSNUMMERN",
     [](M& m, const L& l) {
         // INFOPOSTVERFAHRENSNUMMERN and DIALOGPOSTVERFAHRENSNUMMERN fill the same list and report
         // under the DialogPost name. If a mandant has both blocks, the second read works on the
         // list that the first has already filled.
         readProcedureNumbers(m, l, m.DialogPostVerfahrensNummern,
                              u"Die DialogPostVerfahrensNummern im Mandant-Objekt '%1%' sind leer.");
     }},
    {u"DIALOGPOSTVERFAHRENSNUMMERN",
     [](M& m, const L& l) {
         readProcedureNumbers(m, l, m.DialogPostVerfahrensNummern,
                              u"Die DialogPostVerfahrensNummern im Mandant-Objekt '%1%' sind leer.");
     }},
    {u"AUSLANDBRIEFPOSTVERFAHRENSNUMMERN",
     [](M& m, const L& l) {
         readProcedureNumbers(m, l, m.AuslandBriefPostVerfahrensNummern,
                              u"Die AuslandBriefPostVerfahrensNummern im Mandant-Objekt '%1%' sind leer.");
     }},
    {u"ABSENDERADRESSE",
     [](M& m, const L& l) {
         readMandantAddress(m, l, m.AbsenderAdresse,
                            u"AbsenderAdresse des Mandanten '%1%' ist nicht gueltig auf Zeile %2%");
     }},
    {u"OPTIMIERERADRESSE",
     [](M& m, const L& l) {
         readMandantAddress(m, l, m.OptimiererAdresse,
                            u"OptimiererAdresse des Mandanten '%1%' ist nicht gueltig auf Zeile %2%");
     }},
    {u"ZAHLERADRESSE",
     [](M& m, const L& l) {
         // The payer's address has a second use: Read_Mandant makes KundenName from it. As that
         // happens after the last line, the block may stand anywhere in the object.
         readMandantAddress(m, l, m.ZahlerAdresse,
                            u"ZahlerAdresse des Mandanten '%1%' ist nicht gueltig auf Zeile %2%");
     }},
    {u"PRODUKTIONSSTAETTEINFOPOST", [](M& m, const L& l) { m.EinliefererDialogPost = l.value; }},
    {u"EINLIEFERERINFOPOST", [](M& m, const L& l) { m.EinliefererDialogPost = l.value; }},
    {u"PRODUKTIONSSTAETTEDIALOGPOST", [](M& m, const L& l) { m.EinliefererDialogPost = l.value; }},
    {u"EINLIEFERERDIALOGPOST", [](M& m, const L& l) { m.EinliefererDialogPost = l.value; }},
    {u"PRODUKTIONSSTAETTEBRIEFPOST", [](M& m, const L& l) { m.EinliefererBriefPost = l.value; }},
    {u"EINLIEFERERBRIEFPOST", [](M& m, const L& l) { m.EinliefererBriefPost = l.value; }},
    {u"PRODUKTIONSSTAETTEAUSLANDBRIEFPOST",
     [](M& m, const L& l) { m.EinliefererAuslandBriefPost = l.value; }},
    {u"EINLIEFERERAUSLANDBRIEFPOST", [](M& m, const L& l) { m.EinliefererAuslandBriefPost = l.value; }},
    {u"ABHOLUNG", [](M& m, const L& l) { m.Abholung = isYesValue(l.value); }},
    {u"VORSTEUERABZUGSBERECHTIGT",
     [](M& m, const L& l) { m.VorsteuerAbzugsberechtigt = isYesValue(l.value); }},
    {u"EINLIEFERZEIT", setInductionTime},
    {u"VERTRAGSDATUM", [](M& m, const L& l) { m.VertragsDatum = l.value; }},
    {u"BZEKONSOLIDIERERID", [](M& m, const L& l) { m.BZEKonsolidiererIDs = commaList(l.value); }},
    {u"BZEKONSOLIDIERERIDS", [](M& m, const L& l) { m.BZEKonsolidiererIDs = commaList(l.value); }},
    {u"BZAKONSOLIDIERERID", [](M& m, const L& l) { m.BZAKonsolidiererIDs = commaList(l.value); }},
    {u"BZAKONSOLIDIERERIDS", [](M& m, const L& l) { m.BZAKonsolidiererIDs = commaList(l.value); }},
    {u"AUSLANDBRIEFPOSTSAMMLER", [](M& m, const L& l) { m.AuslandBriefPostSammler = l.value; }},
    {u"BRIEFPOSTSAMMLER", [](M& m, const L& l) { m.BriefPostSammler = l.value; }},
    {u"PRODUKTCODES", addProductCodes},
    {u"PREMIUMADRESSID", [](M& m, const L& l) { m.PremiumAdressID = l.value; }},
    {u"PREMIUMADRESSIDPRODUKTE",
     [](M& m, const L& l) {
         // This keyword is not one of those in opensBlockOnly, so read is called whatever value
         // follows the keyword. A result of false ends the run with a code of its own instead of
         // the general syntax code.
         if (!m.PremiumAdressIDProdukte.read(l.reader))
             endRun(kPremiumAddressExitCode,
                    StringC(u"Die PremiumAdressIDProdukte im Mandant-Objekt '%1%' sind fehlerhaft."),
                    m.MandantID);
     }},
    {u"INFRASTRUKTURRABATT", [](M& m, const L& l) { m.InfrastrukturRabatt = isYesValue(l.value); }},
    {u"IDRABATT",
     [](M& m, const L& l) {
         // Only a yes has an effect. A no leaves the mandant as it is and does not take back an
         // earlier yes, while INFRASTRUKTURRABATT above stores the answer of the last line.
         if (isYesValue(l.value))
             m.ActivateIDRabatt();
     }},
    {u"LAUFZEITRABATT",
     [](M& m, const L& l) {
         // Follows the same rule as IDRABATT: a yes switches the discount on through the mandant's
         // method, and a no changes nothing.
         if (isYesValue(l.value))
             m.ActivateLaufzeitRabatt();
     }},
    {u"BRIEFPOSTVERFAHRENSNR",
     [](M& m, const L&) {
         // The line parameter has no name because the keyword alone ends the run, whatever value
         // follows it.
         obsoleteFatal(
             m, u"Das Schluesselwort BriefPostVerfahrensNr im Mandant-Objekt '%1%' ist nicht mehr gueltig. "
                u"Verwenden Sie bitte BriefPostVerfahrensNummern");
     }},
    {u"INFOPOSTVERFAHRENSNR",
     [](M& m, const L&) {
         // The message points to the DialogPost name, under which these numbers are kept; the
         // plural INFOPOSTVERFAHRENSNUMMERN is still accepted for the same list.
         obsoleteFatal(
             m, u"Das Schluesselwort InfoPostVerfahrensNr im Mandant-Objekt '%1%' ist nicht mehr gueltig. "
                u"Verwenden Sie bitte DialogPostVerfahrensNummern");
     }},
    {u"AUSLANDBRIEFPOSTVERFAHRENSNR",
     [](M& m, const L&) {
         obsoleteFatal(
             m, u"Das Schluesselwort AuslandBriefPostVerfahrensNr im Mandant-Objekt '%1%' ist nicht mehr "
                u"gueltig. Verwenden Sie bitte AuslandBriefPostVerfahrensNummern");
     }},
    {u"KUNDENNREINLIEFERER",
     [](M& m, const L& l) {
         // From this row to the end of the table the keywords are only logged: the value is
         // dropped and reading goes on. The rows are still needed, because without its row such a
         // keyword would count as unknown and end the run.
         obsoleteLogged(
             m, l,
             u"Das Schluesselwort 'KundenNrEinlieferer' im Mandant '%1%' der DV-Freimachung ist nicht mehr "
             u"gueltig. Bitte verwenden Sie jetzt das Objekt EinliefererBriefPost bzw. "
             u"EinliefererDialogPost. %2%");
     }},
    {u"EKPEINLIEFERER",
     [](M& m, const L& l) {
         // The EKP spelling has its own row and text, so that the log shows the keyword that the
         // file really contains.
         obsoleteLogged(
             m, l,
             u"Das Schluesselwort 'EKPEinlieferer' im Mandant '%1%' der DV-Freimachung ist nicht mehr "
             u"gueltig. "
             u"Bitte verwenden Sie jetzt das Objekt EinliefererBriefPost bzw. EinliefererDialogPost. %2%");
     }},
    {u"ABSENDERTELEFON",
     [](M& m, const L& l) {
         obsoleteLogged(
             m, l,
             u"Das Schluesselwort 'AbsenderTelefon' im Mandant '%1%' der DV-Freimachung ist nicht mehr "
             u"gueltig. Bitte verwenden Sie jetzt das Objekt AbsenderAdresse/Telefon. %2%");
     }},
    {u"ABSENDERANSCHRIFT",
     [](M& m, const L& l) {
         obsoleteLogged(
             m, l,
             u"Das Schluesselwort 'AbsenderAnschrift' im Mandant '%1%' der DV-Freimachung ist nicht mehr "
             u"gueltig. Bitte verwenden Sie jetzt das Objekt AbsenderAdresse. %2%");
     }},
    {u"EINLIEFERERANSCHRIFT",
     [](M& m, const L& l) {
         obsoleteLogged(
             m, l,
             u"Das Schluesselwort 'EinliefererAnschrift' im Mandant '%1%' der DV-Freimachung ist nicht mehr "
             u"gueltig. Bitte verwenden Sie jetzt das Objekt EinliefererAdresse. %2%");
     }},
    {u"OPTIMIERERANSCHRIFT",
     [](M& m, const L& l) {
         obsoleteLogged(
             m, l,
             u"Das Schluesselwort 'OptimiererAnschrift' im Mandant '%1%' der DV-Freimachung ist nicht mehr "
             u"gueltig. Bitte verwenden Sie jetzt das Objekt OptimiererAdresse. %2%");
     }},
    {u"ZAHLERANSCHRIFT",
     [](M& m, const L& l) {
         obsoleteLogged(
             m, l,
             u"Das Schluesselwort 'ZahlerAnschrift' im Mandant '%1%' der DV-Freimachung ist nicht mehr "
             u"gueltig. Bitte verwenden Sie jetzt das Objekt ZahlerAdresse. %2%");
     }},
    {u"EINLIEFERUNGSSTELLE",
     [](M& m, const L& l) {
         obsoleteLogged(
             m, l,
             u"Das Schluesselwort 'EinlieferungsStelle' im Mandant '%1%' der DV-Freimachung ist nicht mehr "
             u"gueltig. Bitte verwenden Sie jetzt das Objekt EinliefererBriefPost bzw. "
             u"EinliefererDialogPost. %2%");
     }},
    {u"PLZEINLIEFERUNG",
     [](M& m, const L& l) {
         obsoleteLogged(
             m, l,
             u"Das Schluesselwort 'PLZEinlieferung' im Mandant '%1%' der DV-Freimachung ist nicht mehr "
             u"gueltig. Bitte verwenden Sie jetzt das Objekt EinliefererBriefPost bzw. "
             u"EinliefererDialogPost. %2%");
     }},
    {u"KUNDEIST",
     [](M& m, const L& l) {
         // The value cannot change the role, since Read_Mandant sets KundeIst to the payer for
         // every mandant after its lines have been read.
         obsoleteLogged(
             m, l,
             u"KUNDEIST im Mandanten '%1%' ist veraltet. Der Kunde ist immmer der Zahler. Auf der Zeile %2%");
     }},
    {u"VERTRAGSTYP",
     [](M&, const L& l) {
         // The mandant parameter has no name because this message shows the keyword and not the
         // mandant's id.
         obsoleteLoggedWithKeyword(
             l, u"Das Schluesselwort 'Vertragstyp' im Mandant der DV-Freimachung ist nicht mehr "
                u"gueltig. Bitte verwenden Sie jetzt das Objekt Konsolidierer. %1%");
     }},
    {u"PRODUKTIONSSTAETTEDPAG",
     [](M&, const L& l) {
         obsoleteLoggedWithKeyword(
             l, u"Das Schluesselwort 'ProduktionsStaetteDPAG' im Mandant der DV-Freimachung ist "
                u"nicht mehr gueltig. Bitte verwenden Sie jetzt das Objekt Einlieferer. %1%");
     }},
};

// The keywords that open a block and are known only with "{" as their value.
bool opensBlockOnly(const StringC& keyword)
{
    // Four procedure-number lists and three addresses. "ABSENDERADRESSE {" opens its block, while
    // "ABSENDERADRESSE X" is reported like an unknown keyword. A new block row needs its keyword
    // here too if other values are to be refused.
    return keyword == u"BRIEFPOSTVERFAHRENSNUMMERN" || keyword == u"INFOPOSTVERFAHRENSNUMMERN" ||
           keyword == u"DIALOGPOSTVERFAHRENSNUMMERN" || keyword == u"AUSLANDBRIEFPOSTVERFAHRENSNUMMERN" ||
           keyword == u"ABSENDERADRESSE" || keyword == u"OPTIMIERERADRESSE" || keyword == u"ZAHLERADRESSE";
}

// --- KONSOLIDIERER --------------------------------------------------------------------------------------

// Two digits; a single one gets a "0" in front.
void setBankAccountNumber(KonsolidiererC& k, const PartyLine& line)
{
    constexpr int kDigits = 2;
    const StringC& value = line.value;
    // The length is tested before the digits, so "12A" is reported as too long and "1A" as holding
    // an invalid digit.
    if (value.length() > kDigits)
        SysLog.Exit(
            kBankAccountExitCode,
            StringC(
                u"DPDV-Freimachung: Der Wert Bankverbindungsnummer '%1%' im Konsolidierer '%2%' besitzt mehr "
                u"als zwei Zeichen auf Zeile %3%"),
            value, k.KonsolidiererID, line.reader.getPosition(), StringC());
    // Only the characters 0 to 9 pass, so a sign is refused as well: "-1" is short enough but
    // fails at its first character.
    for (int i = 0; i < value.length(); ++i)
        if (value[i] < u'0' || value[i] > u'9')
            SysLog.Exit(kBankAccountExitCode,
                        StringC(u"DPDV-Freimachung: Ungueltige Ziffer in der Bankverbindungsnummer '%1%' im "
                                u"Konsolidierer '%2%' auf Zeile %3%"),
                        value, k.KonsolidiererID, line.reader.getPosition(), StringC());
    // The number is kept as text so that the leading zero survives: "7" becomes "07" and "42"
    // stays as it is.
    k.Bankverbindungsnummer = value.length() < kDigits ? StringC(u"0") + value : value;
}

void readConsolidatorAddress(KonsolidiererC& k, const PartyLine& line)
{
    // The message identifies the consolidator by Name and not by its id. Name is filled by the
    // NAME line, so it can appear in the message only if that line stands before the address
    // block.
    if (!k.Adresse.read(line.reader))
        endRun(kAddressExitCode, StringC(u"Adresse des Konsolidierers '%1%' ist nicht gueltig auf Zeile %2%"),
               k.Name, line.reader.getPosition());
}

using K = KonsolidiererC;
using KonsolidiererRow = PartyRow<KonsolidiererC>;

// Several fields have two spellings, such as KUNDENNR and EKP. Both rows write the same field, so
// the later line in the file wins. The values for partial services and net billing are
// provisional: Read_Konsolidierer may still reset them when the object has been read.
constexpr KonsolidiererRow kKonsolidiererRows[] = {
    {u"KUNDENNR", [](K& k, const L& l) { k.KundenNr = l.value; }},
    {u"EKP", [](K& k, const L& l) { k.KundenNr = l.value; }},
    {u"NAME", [](K& k, const L& l) { k.Name = l.value; }},
    {u"ADRESSE", readConsolidatorAddress},
    {u"ADDRESSE", readConsolidatorAddress},
    {u"BZAPRODUKTIONSSTAETTENDPAG",
     [](K& k, const L& l) { Read_EinliefererVerweisListe(l.reader, k.BZAEinlieferer); }},
    {u"BZAEINLIEFERER", [](K& k, const L& l) { Read_EinliefererVerweisListe(l.reader, k.BZAEinlieferer); }},
    {u"BZEPRODUKTIONSSTAETTENDPAG",
     [](K& k, const L& l) { Read_EinliefererVerweisListe(l.reader, k.BZEEinlieferer); }},
    {u"BZEEINLIEFERER", [](K& k, const L& l) { Read_EinliefererVerweisListe(l.reader, k.BZEEinlieferer); }},
    {u"TEILLEISTUNGENANMELDENPROENTGELTABRECHNUNG",
     [](K& k, const L& l) { k.TeilleistungenAnmelden = isYesValue(l.value); }},
    {u"NETTOABRECHNUNG", [](K& k, const L& l) { k.Nettoabrechnung = isYesValue(l.value); }},
    {u"BANKVERBINDUNGSNUMMER", setBankAccountNumber},
    {u"EXTERN", [](K& k, const L& l) { k.Extern = isYesValue(l.value); }},
    {u"AUTOMATISCHEKONSOLIDIERUNG", [](K& k, const L& l) { k.Automatisch = isYesValue(l.value); }},
    {u"AUTOMATISCH", [](K& k, const L& l) { k.Automatisch = isYesValue(l.value); }},
    {u"SOFTWAREKONSOLIDIERER", [](K& k, const L& l) { k.Softwarekonsolidierer = isYesValue(l.value); }},
    {u"SOFTWARE", [](K& k, const L& l) { k.Softwarekonsolidierer = isYesValue(l.value); }},
    {u"AMANMELDUNG", [](K& k, const L& l) { k.AMAnmeldung = isYesValue(l.value); }},
    {u"XMLABRECHNUNG", [](K& k, const L& l) { k.AMAnmeldung = isYesValue(l.value); }},
    {u"MAXSENDUNGENPROKONSOLIDIERUNG",
     [](K& k, const L& l) {
         // Fewer than two shipments cannot be consolidated: such a limit means none.
         const int maximum = l.value.to_int();
         // Thus 1 and -5 are both stored as 0, and 2 is the smallest limit that is kept.
         k.MaxSendungen = maximum < 2 ? 0 : maximum;
     }},
    {u"SORTIERUNGNACHANZAHL", [](K& k, const L& l) { k.SortierungNachAnzahl = isYesValue(l.value); }},
    {u"AUFWANDPROEINLIEFERUNG", [](K& k, const L& l) { k.AufwandProEinlieferung = absoluteEffort(l.value); }},
};

bool isConsolidatorBlock(const StringC& keyword)
{
    // The counterpart of opensBlockOnly for consolidators. Every spelling of a block has a row of
    // its own and so must be listed on its own: two for the address, two for the BZA references
    // and two for the BZE references.
    return keyword == u"ADRESSE" || keyword == u"ADDRESSE" || keyword == u"BZAPRODUKTIONSSTAETTENDPAG" ||
           keyword == u"BZAEINLIEFERER" || keyword == u"BZEPRODUKTIONSSTAETTENDPAG" ||
           keyword == u"BZEEINLIEFERER";
}

// --- inducer references ---------------------------------------------------------------------------------

void setRegions(EinliefererVerweis& reference, const PartyLine& line)
{
    // The parts are not trimmed: "10, 20" holds the region " 20", which is refused.
    ListT<StringC> regions;
    line.written.tokenizer(u',', regions, /*skipEmpty=*/true);
    // One region of the wrong length is enough to end the run. The message shows the whole value
    // as written, so the faulty part has to be found in the list.
    for (int i = 0; i < regions.count(); ++i)
        if (regions[i].length() != EinliefererVerweis::kRegionLength)
            endRun(kConfigurationSyntaxExitCode,
                   StringC(u"Falsche Leitregion '%1%' im Einlieferer-Objekt auf Zeile %2%"), line.written,
                   line.reader.getPosition());
    // Reached only when every region has the right length. The assignment replaces the regions of
    // an earlier LEITREGION line, so all regions of a reference belong on one line.
    reference.Leitregionen = regions;
}

using V = EinliefererVerweis;
using ReferenceRow = PartyRow<EinliefererVerweis>;

// Values of references keep their case.
constexpr ReferenceRow kReferenceRows[] = {
    {u"LEITREGION", setRegions},
    {u"PRODUKTIONSSTAETTE", [](V& v, const L& l) { v.Einlieferer = l.written; }},
    {u"EINLIEFERER", [](V& v, const L& l) { v.Einlieferer = l.written; }},
    {u"KONSOLIDIERERNR", [](V& v, const L& l) { v.KonsolidiererNr = l.written; }},
    {u"PRODUKTCODES",
     [](V&, const L& l) {
         // Refused only inside an inducer reference; the keyword of the same name in a mandant is
         // valid and handled by addProductCodes.
         endRun(
             kPremiumAddressExitCode,
             StringC(
                 u"Das Schluesselwort 'PRODUKTCODES' ist nicht mehr gueltig. Bitte verweden Sie das Objekt "
                 u"'KONDITIONEN' auf Zeile %1%"),
             l.reader.getPosition());
     }},
    {u"KONDITIONEN", [](V& v, const L& l) { v.Konditionen.read(l.reader); }},
    {u"AUFWANDPROEINLIEFERUNG",
     [](V& v, const L& l) { v.AufwandProEinlieferung = absoluteEffort(l.written); }},
};

// --- BRIEFPOSTSAMMLER -------------------------------------------------------------------------------------

using S = BriefPostSammlerC;
using CollectorRow = PartyRow<BriefPostSammlerC>;

// SAMMLERID replaces the id that Read_BriefPostSammler took from the head of the object. RUNNAME
// is the one row here that stores the text as written, so the case of the run name is kept.
constexpr CollectorRow kCollectorRows[] = {
    {u"SAMMLERID", [](S& s, const L& l) { s.SammlerID = l.value; }},
    {u"WHITEPAPERPRODUCTION", [](S& s, const L& l) { s.WhitePaperProduction = isYesValue(l.value); }},
    {u"TRENNENNACHPRODUKT", [](S& s, const L& l) { s.TrennenNachProdukt = isYesValue(l.value); }},
    {u"TRENNENNACHBEHAELTERN", [](S& s, const L& l) { s.TrennenNachBehaeltern = isYesValue(l.value); }},
    {u"ANZAHLEINZUGSSCHAECHTE",
     [](S& s, const L& l) {
         const int trays = l.value.to_int();
         // A collector has at least one tray: "0" and "-2" are stored as 1, and "3" stays 3.
         s.AnzahlEinzugsschaechte = trays < 1 ? 1 : trays;
     }},
    {u"RUNNAME", [](S& s, const L& l) { s.RunName = l.written; }},
};

} // namespace

// Collects the object in a local mandant, one table row per line, then derives the payer fields,
// checks the result and only then adds it to GlMandanten. Steps that depend on several lines stand
// after the loop, because the lines may come in different orders.
void Read_Mandant(LineReaderC& reader, const StringC& id)
{
    MandantC mandant;
    // Set before the first line is read, since the error messages of the rows name the mandant by
    // this id.
    mandant.MandantID = id;
    StringC text;
    while (nextObjectLine(reader, text)) {
        const PartyLine line = partyLine(reader, text);
        // A block keyword without "{" is treated just like a keyword that has no row, with the
        // same message and exit code. The test for null has to come first in the condition below.
        const MandantRow* row = rowOf(kMandantRows, line.keyword);
        if (row == nullptr || (opensBlockOnly(line.keyword) && line.value != u"{"))
            endRunUnknownKeyword(kConfigurationSyntaxExitCode,
                                 u"Unerwartetes Schluesselwort '%1%' im Mandant-Objekt auf Zeile %2%",
                                 line.keyword, reader);
        // The row cannot be null here as long as endRunUnknownKeyword does not return. A block row
        // reads its inner lines from the same reader during this call, so the loop goes on after
        // the block.
        row->apply(mandant, line);
    }
    // The mandant is billed as the payer.
    mandant.KundenNr = mandant.KundenNrZahler;
    // Must follow the loop: the payer's address is complete only then.
    mandant.KundenName = mandant.ZahlerAdresse.asString(/*withCompany=*/true);
    mandant.KundeIst = MandantC::kRolePayer;
    // Checking here and not in the row means that the number finally used is tested: if
    // KUNDENNRZAHLER and EKPZAHLER both occur, the later one counts. The object text puts kind and
    // id into the message, as in "MANDANT 12".
    checkCustomerNumber(mandant.KundenNr, StringC(u"MANDANT ") + id);
    // Asked after the derived fields are set, so that isOK judges the mandant in its final state.
    if (!mandant.isOK())
        endRun(kConfigurationSyntaxExitCode, StringC(u"Unvollstaendige Angaben im Mandant-Objekt '%1%'."),
               id);
    GlMandanten.Add(mandant);
}

// Needs no keyword table in this file: the inducer reads its own lines, and this function only
// judges the result and passes the finished object to the list.
void Read_Einlieferer(LineReaderC& reader, const StringC& id)
{
    auto inducer = std::make_unique<DPDVEinliefererC>();
    // The message takes the id from the inducer and not from the parameter, so read has to store
    // the id before it can return false.
    if (!inducer->read(reader, id))
        endRun(kInducerExitCode, StringC(u"Die Angaben zum Einlieferer '%1%' sind nicht gueltig"),
               inducer->ID);
    // Ownership passes to the list here, so inducer must not be used after this line.
    GlEinliefererList.AddAsPointer(std::move(inducer));
}

// Proceeds like Read_Mandant, but builds the consolidator on the heap because the global list
// takes it over as a pointer. An object that fails a check ends the run before it reaches the
// list.
void Read_Konsolidierer(LineReaderC& reader, const StringC& id)
{
    auto consolidator = std::make_unique<KonsolidiererC>();
    consolidator->KonsolidiererID = id;
    StringC text;
    while (nextObjectLine(reader, text)) {
        const PartyLine line = partyLine(reader, text);
        const KonsolidiererRow* row = rowOf(kKonsolidiererRows, line.keyword);
        if (row == nullptr || (isConsolidatorBlock(line.keyword) && line.value != u"{"))
            endRunUnknownKeyword(kConfigurationSyntaxExitCode,
                                 u"Unerwartetes Schluesselwort '%1%' im Konsolidierer-Objekt auf Zeile %2%",
                                 line.keyword, reader);
        row->apply(*consolidator, line);
    }
    // A software consolidator registers no partial services and bills gross.
    if (consolidator->Softwarekonsolidierer) {
        // Done after the loop so that it overrides the two settings wherever their lines stand. If
        // the SOFTWARE row did this itself, a NETTOABRECHNUNG line further down could switch net
        // billing on again.
        consolidator->TeilleistungenAnmelden = false;
        consolidator->Nettoabrechnung = false;
    }
    // Only the number left after all KUNDENNR and EKP lines is checked, before the consolidator
    // can be used for file names.
    checkCustomerNumber(consolidator->KundenNr, StringC(u"KONSOLIDIERER ") + id);
    if (!consolidator->isOK())
        endRun(kConfigurationSyntaxExitCode,
               StringC(u"Unvollstaendige Angaben im Konsolidierer-Objekt '%1%'."), id);
    GlKonsolVertragspartner.AddAsPointer(std::move(consolidator));
}

// Reads a block in which each line must open one inducer reference: "Werk1 {" adds a reference
// with the name "WERK1" and reads its lines. References already in the list stay, so a second
// block under the same keyword adds to them.
void Read_EinliefererVerweisListe(LineReaderC& reader, EinliefererVerweisListe& references)
{
    StringC text;
    while (nextObjectLine(reader, text)) {
        LineWords words = wordsOf(text);
        words.first.to_upper();
        if (words.second != u"{")
            endRun(kConfigurationSyntaxExitCode,
                   StringC(u"Unerwartete Zeile '%1%' im EinliefererVerweisListe-Objekt auf Zeile %2%"), text,
                   reader.getPosition());
        // The reference is put into the list first and then filled in place. An incomplete one
        // does not remain there unnoticed, because the call ends the run for it.
        Read_EinliefererVerweis(reader, words.first, references.AddNew());
    }
}

void Read_EinliefererVerweis(LineReaderC& reader, const StringC& name, EinliefererVerweis& reference)
{
    // The name from the head of the block is a default. An EINLIEFERER or PRODUKTIONSSTAETTE line
    // inside the block replaces it, and then the case is kept as written, whereas the list reader
    // passes the head name in upper case.
    reference.Einlieferer = name;
    StringC text;
    while (nextObjectLine(reader, text)) {
        const PartyLine line = partyLine(reader, text);
        // Unlike the mandant and consolidator readers, this one does not test for "{": KONDITIONEN
        // starts reading its conditions whatever value follows it.
        const ReferenceRow* row = rowOf(kReferenceRows, line.keyword);
        if (row == nullptr)
            endRunUnknownKeyword(
                kConfigurationSyntaxExitCode,
                u"Unerwartetes Schluesselwort '%1%' im EinliefererVerweis-Objekt auf Zeile %2%", line.keyword,
                reader);
        row->apply(reference, line);
    }
    // Checked once all lines are in, so the order of the settings is free. The message shows the
    // inducer name as it stands at the end, which may differ from the name in the head.
    if (!reference.isOK())
        endRun(kConfigurationSyntaxExitCode,
               StringC(u"Unvollstaendige Angaben im EinliefererVerweis-Objekt '%1%'"), reference.Einlieferer);
}

// Follows the same course as the consolidator reader, without nested blocks: every row of the
// collector table stores a single value.
void Read_BriefPostSammler(LineReaderC& reader, const StringC& id)
{
    auto collector = std::make_unique<BriefPostSammlerC>();
    // A default that a SAMMLERID line may replace. The message for an incomplete object still
    // shows the id from the head, which is the one to look for in the file.
    collector->SammlerID = id;
    StringC text;
    while (nextObjectLine(reader, text)) {
        const PartyLine line = partyLine(reader, text);
        const CollectorRow* row = rowOf(kCollectorRows, line.keyword);
        if (row == nullptr)
            endRunUnknownKeyword(
                kConfigurationSyntaxExitCode,
                u"Unerwartetes Schluesselwort '%1%' im BriefPostSammler-Objekt auf Zeile %2%", line.keyword,
                reader);
        row->apply(*collector, line);
    }
    if (!collector->isOK())
        endRun(kConfigurationSyntaxExitCode,
               StringC(u"Unvollstaendige Angaben im BriefPostSammler-Objekt '%1%'."), id);
    // The list owns the collector from here on; the local pointer must not be used again.
    GlBriefPostSammlers.AddAsPointer(std::move(collector));
}
