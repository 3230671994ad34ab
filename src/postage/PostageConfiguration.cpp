// The top level of the postage configuration file: the loop over its lines, the table of its
// objects, the table of its global keywords, and the checks once the whole file has been read.
// Object readers live beside the classes they fill; this file only dispatches to them.
#include "postage/PostageConfiguration.h"

#include <string_view>

#include "config/CommonSettings.h"
#include "core/EventLogC.h"
#include "core/LineReaderC.h"
#include "core/SystemServices.h"
#include "postage/KonsolVertragspartnerC.h"
#include "postage/LKZs.h"
#include "postage/Mandanten.h"
#include "postage/PostageExitCodes.h"
#include "postage/PostageParties.h"
#include "postage/PostageState.h"
#include "postage/PostageValues.h"
#include "postage/Preise.h"

// One reader serves the whole load: openFile opens it, the loop in Read_dpdv_ini draws the
// top-level lines from it, and the object readers get it by reference to draw their own lines. The
// position is therefore shared, and whatever an object reader consumes is not seen by the loop
// again.
LineReaderC DPDVIniFile;

namespace {

using namespace postage;

// The report level of the message that names the file being loaded.
constexpr unsigned kTciReportLevel = 1;

// --- objects ----------------------------------------------------------------------------------------

struct ObjectRow
{
    // Has to be written in upper case, because it is compared with a line that readTopLevelLine
    // has already upper-cased.
    std::u16string_view name;
    // A named object takes its name as second word and "{" as third; the others "{" as second.
    bool named;
    // Receives the line's second word. For a row that is not named this word is the "{" itself,
    // which is why those lambdas ignore the parameter.
    void (*read)(LineReaderC& reader, const StringC& name);
};

// In the order in which the first word of a line is tested against them.
constexpr ObjectRow kObjects[] = {
    {u"TEILLEISTUNG", false, [](LineReaderC& r, const StringC&) { Read_Teilleistung(r); }},
    {u"EXTERNEPREISLISTE", false, [](LineReaderC& r, const StringC&) { Read_ExternePreisliste(r); }},
    {u"FENSTER", false, [](LineReaderC& r, const StringC&) { Read_Fenster(r); }},
    {u"PREISE", true, [](LineReaderC& r, const StringC& name) { Read_Preise(r, name); }},
    {u"MANDANT", true, [](LineReaderC& r, const StringC& id) { Read_Mandant(r, id); }},
    {u"PRODUKTIONSSTAETTE", true, [](LineReaderC& r, const StringC& id) { Read_Einlieferer(r, id); }},
    {u"EINLIEFERER", true, [](LineReaderC& r, const StringC& id) { Read_Einlieferer(r, id); }},
    {u"KONSOLIDIERER", true, [](LineReaderC& r, const StringC& id) { Read_Konsolidierer(r, id); }},
    {u"AUSLANDBRIEFPOSTSAMMLER", true,
     [](LineReaderC& r, const StringC& id) { Read_BriefPostSammler(r, id); }},
    {u"BRIEFPOSTSAMMLER", true, [](LineReaderC& r, const StringC& id) { Read_BriefPostSammler(r, id); }},
    {u"DIMENSION", true, [](LineReaderC& r, const StringC& name) { Read_Dimension(r, name); }},
    {u"INFOPOST", false, [](LineReaderC& r, const StringC&) { Read_InfoPost(r); }},
    {u"DIALOGPOST", false, [](LineReaderC& r, const StringC&) { Read_DialogPost(r); }},
    {u"INFOBRIEF", false, [](LineReaderC& r, const StringC&) { Read_InfoBrief(r); }},
    {u"BRIEF", false, [](LineReaderC& r, const StringC&) { Read_Brief(r); }},
    {u"INFOPOSTENTGELTERMAESSIGUNG", false,
     [](LineReaderC& r, const StringC&) { Read_InfoPostEntgeltermaessigung(r); }},
    {u"DIALOGPOSTENTGELTERMAESSIGUNG", false,
     [](LineReaderC& r, const StringC&) { Read_DialogPostEntgeltermaessigung(r); }},
    {u"INFOPOSTCONTAINER", false, [](LineReaderC& r, const StringC&) { Read_DialogPostContainer(r); }},
    {u"DIALOGPOSTCONTAINER", false, [](LineReaderC& r, const StringC&) { Read_DialogPostContainer(r); }},
    {u"AUSLANDBRIEF", false, [](LineReaderC& r, const StringC&) { Read_AuslandBrief(r); }},
    {u"EUROPALKZS", false, [](LineReaderC& r, const StringC&) { Read_EuropaLKZs(r); }},
    {u"EULKZS", false, [](LineReaderC& r, const StringC&) { Read_EULKZs(r); }},
    {u"DEUTSCHLANDLKZS", false, [](LineReaderC& r, const StringC&) { Read_DeutschlandLKZs(r); }},
    {u"REPORTING", false, [](LineReaderC& r, const StringC&) { PostageState.GlDPDVReporting.read(r); }},
};

// The object that the line's words open, or none (a first word without its brace included).
const ObjectRow* objectOpenedBy(const LineWords& words)
{
    // The whole first word has to match, so INFOPOST does not catch a line that begins with
    // INFOPOSTCONTAINER. A new object needs only a row of its own in the table.
    for (const ObjectRow& row : kObjects) {
        if (words.first.view() != row.name)
            continue;
        // "MANDANT M1 {" has its brace in third place, "FENSTER {" in second. For "MANDANT {" the
        // third word is not a brace, so the line opens nothing and goes on to the keyword lookup.
        const StringC& brace = row.named ? words.third : words.second;
        return brace == u"{" ? &row : nullptr;
    }
    return nullptr;
}

// --- global keywords --------------------------------------------------------------------------------

// A rate outside 0 to 1 ends the run, naming it in percent.
void setRate(DecimalFloat& rate, const StringC& value, const char16_t* message)
{
    // A keyword without a value leaves the rate as it was instead of setting it to zero.
    if (value.is_null())
        return;
    const DecimalFloat read = readRate(value);
    // Both bounds are allowed, so 0 and 1 pass. The rate is held as a fraction and multiplied by
    // 100 only for the message: a read value of 1.5 is reported as 150.
    if (read < DecimalFloat::zero() || read > DecimalFloat(StringC(u"1")))
        endRun(kRateExitCode, StringC(message), (read * DecimalFloat(StringC(u"100"))).toString());
    rate = read;
}

// The communication EKP becomes part of the order files' names ("AM_" + it + ...): a value that
// could lead a name out of the output path is refused.
void setKommunikationsEKP(const StringC& value)
{
    // Tested before the assignment, so PostageState never holds a value that the file name test
    // has refused.
    if (!isSafeInFileName(value))
        endRun(
            kConfigurationConflictExitCode,
            StringC(
                u"DPDV-Freimachung: KOMMUNIKATIONSEKP '%1%' ist als Teil eines Dateinamens nicht zulaessig"),
            value);
    PostageState.KommunikationsEKP = value;
}

struct GlobalKeywordRow
{
    // Upper case like the object names, since it is compared with the upper-cased first word of
    // the line.
    std::u16string_view keyword;
    // May be handed an empty value when the line holds nothing but the keyword; a row for which
    // that matters has to test for it, as DP_DV_WKZ does.
    void (*apply)(const StringC& value);
};

// In the order in which they are tested; the value is the line's second word, upper-cased.
constexpr GlobalKeywordRow kGlobalKeywords[] = {
    {u"DP_DV_WKZ",
     [](const StringC& v) {
         if (v.is_used())
             PostageState.DP_DV_WKZ = v;
     }},
    {u"MWSTSATZ",
     [](const StringC& v) {
         setRate(PostageState.DP_DV_MWST, v, u"Unsinniger Mehrwertsteuersatz von %1%-Prozent");
     }},
    {u"INFRASTRUKTURRABATTSATZ",
     [](const StringC& v) {
         setRate(PostageState.DP_DV_InfrastrukturRabattsatz, v,
                 u"Unsinniger InfrastrukurRabattsatz von %1%-Prozent");
     }},
    {u"ABRECHNUNGIMJOB", [](const StringC& v) { PostageState.DP_AbrechnungImJob = isYesValue(v); }},
    {u"ZUSXMLABRECHNUNG", [](const StringC& v) { PostageState.DP_ZusXMLAbrechnung = isYesValue(v); }},
    {u"XMLABRECHNUNG", [](const StringC& v) { PostageState.DP_ZusXMLAbrechnung = isYesValue(v); }},
    {u"AM_SOFTWARE_INSTANCE",
     [](const StringC& v) {
         // Only the first character is kept, so "ABC" gives "A". The test for a value comes first
         // because an empty one has no character to take.
         if (v.is_used())
             PostageState.AM_Software_Instance = StringC(v.wc_str(), v.wc_str() + 1);
     }},
    {u"KOMMUNIKATIONSEKP", setKommunikationsEKP},
    {u"MASCHINENLESBAR", [](const StringC&) {}},
    {u"VERBINDESTANDARDKOMPAKT",
     [](const StringC& v) { PostageState.GlBriefConfig.VerbindeStandardKompakt = isYesValue(v) ? 1 : 0; }},
    {u"TESTXML", [](const StringC& v) { PostageState.TestXML = isYesValue(v); }},
    {u"SEPARATEEABPROENVELOPENATIONAL",
     [](const StringC& v) { PostageState.SeparateEntgeltabrechnungProEnvelopeIDNational = isYesValue(v); }},
    {u"SEPARATEEABPROENVELOPEINTERNATIONAL",
     [](const StringC& v) {
         PostageState.SeparateEntgeltabrechnungProEnvelopeIDInternational = isYesValue(v);
     }},
    {u"VERSIONPRODUKTCODES", [](const StringC&) {}},
};

const GlobalKeywordRow* globalKeyword(const StringC& word)
{
    // Compares whole words as the object table does. No keyword shares its name with an object, so
    // the order of the two lookups in readTopLevelLine does not change which row a line finds.
    for (const GlobalKeywordRow& row : kGlobalKeywords)
        if (word.view() == row.keyword)
            return &row;
    return nullptr;
}

// --- the top-level loop -----------------------------------------------------------------------------

void readTopLevelLine(LineReaderC& reader, StringC line)
{
    // Makes keywords and object names independent of case, but changes the values too: "mandant
    // abc {" reaches Read_Mandant with the ID "ABC". The line is a parameter by value, so the
    // reader's own line is left as it was.
    line.to_upper();
    const LineWords words = wordsOf(line);
    if (const ObjectRow* object = objectOpenedBy(words)) {
        // The object's reader goes on from the line after this one, using the same file position,
        // and the top-level loop resumes where it stops.
        object->read(reader, words.second);
        return;
    }
    if (const GlobalKeywordRow* keyword = globalKeyword(words.first)) {
        keyword->apply(words.second);
        return;
    }
    // Reached by unknown words and also by an object name whose brace is not on the same line,
    // since object names are not in the keyword table. Nothing unknown is skipped silently.
    endRun(kConfigurationSyntaxExitCode,
           StringC(u"Unerwartetes Basis-Objekt '%1%' in der DPDV-INI-Datei auf Zeile %2% gefunden"),
           words.first, reader.getPosition());
}

void openFile(const StringC& fullName)
{
    if (!DPDVIniFile.open(fullName, GlCommonSettings.resolveEntities != 0))
        SysLog.Exit2(kConfigurationFileExitCode, StringC(u"error opening DPDV INI file '%1%'"),
                     StringC(u"Datei-Fehler beim Oeffnen der DPDV-INI-Datei '%1%'"), fullName, StringC(),
                     StringC(), StringC());
    // Logged only once the file is open, so the message names a file that is really being read.
    SysLog.Log2(kTciReportLevel, StringC(u"loading DPDV INI file '%1%'"),
                StringC(u"Lade DPDV-INI-File '%1%'"), fullName, StringC(), StringC(), StringC());
}

// --- checks after reading ---------------------------------------------------------------------------

void checkSomeMandant(const StringC& fullName)
{
    if (GlMandanten.Size() == 0)
        endRun(kConfigurationSyntaxExitCode,
               StringC(u"Es wurde kein Mandant in der DPDVINI-Datei '%1%' gefunden."), fullName);
}

void checkMandantIdsUnique()
{
    // Starting j after i compares each pair once and no mandant with itself: three mandants give
    // the pairs 0-1, 0-2 and 1-2.
    for (int i = 0; i < GlMandanten.Size(); ++i)
        for (int j = i + 1; j < GlMandanten.Size(); ++j)
            if (GlMandanten[i].MandantID == GlMandanten[j].MandantID)
                endRun(kConfigurationSyntaxExitCode,
                       StringC(u"Die Mandanten-ID '%1%' wird von mehreren Mandanten verwendet."),
                       GlMandanten[i].MandantID);
}

void checkKonsolidiererIdsUnique()
{
    // The same pairwise comparison as for the mandants. It matters for the later lookup by ID,
    // which could not tell two partners with one ID apart.
    const KonsolVertragspartnerC& partners = GlKonsolVertragspartner;
    for (int i = 0; i < partners.count(); ++i)
        for (int j = i + 1; j < partners.count(); ++j)
            if (partners[i].KonsolidiererID == partners[j].KonsolidiererID)
                endRun(kConfigurationSyntaxExitCode,
                       StringC(u"Die Konsolidierer-ID '%1%' wird von mehreren Konsolidierern verwendet."),
                       partners[i].KonsolidiererID);
}

// A file without the codes of Germany still runs: every shipment would otherwise count as foreign.
void supplyGermanCodes()
{
    // A single code read from the file is enough to leave the list alone; the defaults replace a
    // missing list and never complete a short one.
    if (GlDeutschlandLKZs.count() > 0)
        return;
    const StringC germany(u"Deutschland");
    // Written in upper case, the form in which readCountryCodes stores codes from the file. All of
    // them lead to the same country name.
    for (const char16_t* code : {u"DEUTSCHLAND", u"GERMANY", u"D", u"DE", u"004", u"DEUT"})
        GlDeutschlandLKZs.addCode(StringC(code), germany);
    SysLog.Error(
        StringC(u"In der DPDVINI-Datei fehlt der Eintrag DeutschlandLKZs. Der fehlende Eintrag wurden fuer "
                u"diesen Lauf durch eine Standardeinstellung ersetzt."),
        StringC(), StringC(), StringC(), StringC());
}

void checkSomePrices(const StringC& fullName)
{
    if (GlPreise.isEmpty())
        endRun(kConfigurationSyntaxExitCode,
               StringC(u"Es wurden keine Preise in der DPDVINI-Datei '%1%' gefunden."), fullName);
}

void checkConsolidatorsKnown(const ListT<StringC>& ids, const StringC& mandant, const char16_t* message)
{
    // A negative result of FindKonsolidierer means that no partner has this ID. An empty list
    // passes, since a mandant need not name a consolidator.
    for (int i = 0; i < ids.count(); ++i)
        if (GlKonsolVertragspartner.FindKonsolidierer(ids[i]) < 0)
            endRun(kConfigurationSyntaxExitCode, StringC(message), mandant, ids[i]);
}

void checkMandantsConsolidatorsKnown()
{
    // Can run only after the whole file has been read, because a mandant may name a consolidator
    // whose object stands further down.
    for (int i = 0; i < GlMandanten.Size(); ++i) {
        const MandantC& mandant = GlMandanten[i];
        checkConsolidatorsKnown(mandant.BZEKonsolidiererIDs, mandant.MandantID,
                                u"DPDV-Freimachung: Der Mandant im '%1%' angegebene Konsolidierer '%2%' "
                                u"konnte nicht gefunden werden.");
        checkConsolidatorsKnown(mandant.BZAKonsolidiererIDs, mandant.MandantID,
                                u"DPDV-Freimachung: Der im Mandant '%1%' angegebene Konsolidierer '%2%' "
                                u"konnte nicht gefunden werden.");
    }
}

// Joined Standard and Kompakt letters share one shipment plan, which consolidation would split.
void checkJoiningWithoutConsolidation()
{
    // Zero, the value stored for anything but a yes, means that letters are not joined, and then
    // consolidators are no conflict.
    if (PostageState.GlBriefConfig.VerbindeStandardKompakt == 0)
        return;
    for (int i = 0; i < GlMandanten.Size(); ++i) {
        const MandantC& mandant = GlMandanten[i];
        // One entry in either list of a single mandant is enough to end the run, even if the other
        // mandants do not consolidate.
        if (mandant.BZEKonsolidiererIDs.count() > 0 || mandant.BZAKonsolidiererIDs.count() > 0)
            endRun(
                kConfigurationConflictExitCode,
                StringC(u"DPDV-Freimachung: Verbinde Standard/Kompakt ist nicht moeglich, wenn gleichzeitig "
                        u"konsolidiert wird."));
    }
}

// Runs once the last line has been read, so the objects may stand in the file in any order.
// Consolidator IDs are proven unique before mandants are checked against them. Apart from
// supplyGermanCodes, which fills a gap, the steps only test and end the run at the first
// violation.
void checkAfterReading(const StringC& fullName)
{
    checkSomeMandant(fullName);
    checkMandantIdsUnique();
    checkKonsolidiererIdsUnique();
    supplyGermanCodes();
    checkSomePrices(fullName);
    checkMandantsConsolidatorsKnown();
    checkJoiningWithoutConsolidation();
}

// --- country codes ----------------------------------------------------------------------------------

// Each line names a country and its codes ("Deutschland, D, DE, 004, DEUT"); the name is a code too.
void readCountryCodes(LineReaderC& reader, LKZs& codes)
{
    // For "Deutschland, D, DE" this adds the codes DEUTSCHLAND, D and DE, each leading to the
    // country "Deutschland".
    StringC line;
    ListT<StringC> parts;
    while (nextObjectLine(reader, line)) {
        line.tokenizer(u',', parts, /*skipEmpty=*/true);
        StringC country;
        for (int i = 0; i < parts.count(); ++i) {
            StringC part = parts[i];
            part.trim();
            // The tokenizer drops empty parts, but one made only of blanks becomes empty just
            // here, after trimming. Without this test it could become the country name or an empty
            // code.
            if (part.is_null())
                continue;
            // Taken before the upper-casing below, so that the country keeps the spelling of the
            // line while its codes do not. Only the first part that is not blank sets it.
            if (country.is_null())
                country = part;
            part.to_upper();
            codes.addCode(part, country);
        }
    }
}

} // namespace

// The three country lists share one line format and differ only in the global list they fill.
void Read_DeutschlandLKZs(LineReaderC& reader)
{
    readCountryCodes(reader, GlDeutschlandLKZs);
}

void Read_EULKZs(LineReaderC& reader)
{
    readCountryCodes(reader, GlEULKZs);
}

void Read_EuropaLKZs(LineReaderC& reader)
{
    readCountryCodes(reader, GlEuropaLKZs);
}

void Read_dpdv_ini(StringC const& fileName)
{
    // A later call returns at once, whatever file name it passes: the first configuration read
    // successfully holds for the process.
    if (PostageState.ConfigurationRead)
        return;
    const StringC fullName = GetFullFileName(fileName);
    // Reset before reading, so that only a TESTXML line in this file can switch it on.
    PostageState.TestXML = false;
    openFile(fullName);
    while (!DPDVIniFile.eof()) {
        const StringC& line = DPDVIniFile.read_line();
        // An empty line would match neither table and end the run as an unexpected object, so it
        // is passed over here.
        if (line.is_null())
            continue;
        readTopLevelLine(DPDVIniFile, line);
    }
    // The checks work on the lists and settings already filled, not on the file, which can
    // therefore be closed first.
    DPDVIniFile.close();
    checkAfterReading(fullName);
    // Set last, so that the configuration counts as read only after every check has been passed.
    PostageState.ConfigurationRead = true;
}
