// The readers of the product-family objects: one keyword table per object, read by one loop that
// upper-cases keyword and value and ends the run on a keyword the object does not know.
#include <cstddef>
#include <string_view>

#include "core/LineReaderC.h"
#include "postage/PostageExitCodes.h"
#include "postage/PostageState.h"
#include "postage/PostageValues.h"
#include "postage/ProductFamilySettings.h"

namespace {

using namespace postage;

// One line of a keyword table: the upper-case keyword and the function that stores its value. The
// functions are lambdas without captures, which convert to plain function pointers and so allow
// the tables to be constexpr.
template <class Settings> struct SettingRow
{
    std::u16string_view keyword;
    void (*apply)(Settings& settings, const StringC& value);
};

// Exit code and message for a keyword no row matches; the message takes the keyword as %1% and the
// line as %2%.
struct UnknownKeyword
{
    int code;
    const char16_t* message;
};

// Keyword and value of an object line, both upper-cased.
LineWords upperWords(const StringC& line)
{
    // Upper-casing the value too makes settings case-insensitive, but it also means that stored
    // texts such as Vorsortierung are kept in upper case, and lookups have to compare with that
    // form.
    LineWords words = wordsOf(line);
    words.first.to_upper();
    words.second.to_upper();
    return words;
}

// Searches the rows from the top and stops at the first match, so a keyword listed twice in a
// table would only reach its first row. Falling out of the loop means the keyword is unknown.
template <class Settings, std::size_t N>
void applySetting(LineReaderC& reader, Settings& settings, const SettingRow<Settings> (&rows)[N],
                  const LineWords& words, UnknownKeyword unknown)
{
    for (const SettingRow<Settings>& row : rows) {
        if (words.first.view() == row.keyword) {
            row.apply(settings, words.second);
            return;
        }
    }
    endRunUnknownKeyword(unknown.code, unknown.message, words.first, reader);
}

// Reads the lines of an object up to its closing line into the settings.
template <class Settings, std::size_t N>
void readSettings(LineReaderC& reader, Settings& settings, const SettingRow<Settings> (&rows)[N],
                  UnknownKeyword unknown)
{
    StringC line;
    // Settings whose keyword does not occur keep the value they had before. A keyword that occurs
    // twice is applied twice, so for plain assignments the last line wins.
    while (nextObjectLine(reader, line))
        applySetting(reader, settings, rows, upperWords(line), unknown);
}

// Values that are not a yes value switch off without a message, so a misspelt yes reads as no.
std::uint8_t switchOf(const StringC& value)
{
    return isYesValue(value) ? 1 : 0;
}

// Takes yes values, the 500 kg threshold in two spellings, and treats everything else as never.
// The input is already upper-cased, so "ab500kg" in the configuration matches as well.
int palletProductionOf(const StringC& value)
{
    if (isYesValue(value))
        return InfoPostConfig::kPalletsAlways;
    if (value == u"AB500" || value == u"AB500KG")
        return InfoPostConfig::kPalletsFrom500Kg;
    return InfoPostConfig::kPalletsNever;
}

// The code of a value in a list of names, counted from 1; 0 for a value not in it.
int codeOf(const StringC& value, std::initializer_list<std::u16string_view> names)
{
    // For the names V1K, V1L, V13K, V13L the value "V13K" passes two names and returns 3. The
    // order of the names therefore fixes the stored codes, and new names belong at the end.
    int code = 1;
    for (std::u16string_view name : names) {
        if (value.view() == name)
            return code;
        ++code;
    }
    return 0;
}

// Adds to the list instead of replacing it, so several lines with the same keyword accumulate
// their levels.
void appendPresortLevels(ListT<StringC>& levels, const StringC& value)
{
    ListT<StringC> pieces;
    value.tokenizer(u',', pieces, /*skipEmpty=*/true);
    for (int i = 0; i < pieces.count(); ++i) {
        StringC piece = pieces[i];
        // The tokenizer drops empty pieces, but a piece of blanks gets past it and is only empty
        // after trimming. From "A, ,B" the levels "A" and "B" remain.
        piece.trim();
        if (piece.is_used())
            levels.Add(piece);
    }
}

// --- product families -------------------------------------------------------------------------------

using PostRow = SettingRow<InfoPostConfig>;
// Serves both the InfoPost and the DialogPost object, so a row added here becomes valid in both.
// ZUSXMLABRECHNUNG and XMLABRECHNUNG write the same field; if an object has both, the later line
// decides.
constexpr PostRow kPostRows[] = {
    {u"MINDESTMENGEPLZ", [](InfoPostConfig& c, const StringC& v) { c.MindestmengePLZ = v.to_int(); }},
    {u"MINDESTMENGELR", [](InfoPostConfig& c, const StringC& v) { c.MindestmengeLR = v.to_int(); }},
    {u"MINDESTMENGELB", [](InfoPostConfig& c, const StringC& v) { c.MindestmengeLB = v.to_int(); }},
    {u"AUFZAHLENMOEGLICH", [](InfoPostConfig& c, const StringC& v) { c.AufzahlenMoeglich = switchOf(v); }},
    {u"INFOBRIEFMOEGLICH", [](InfoPostConfig& c, const StringC& v) { c.InfoBriefMoeglich = switchOf(v); }},
    {u"BRIEFMOEGLICH", [](InfoPostConfig& c, const StringC& v) { c.BriefMoeglich = switchOf(v); }},
    {u"AUSLANDSBRIEFMOEGLICH",
     [](InfoPostConfig& c, const StringC& v) { c.AuslandsBriefMoeglich = switchOf(v); }},
    {u"ABRECHNUNGIMJOB", [](InfoPostConfig& c, const StringC& v) { c.AbrechnungImJob = switchOf(v); }},
    {u"ZUSXMLABRECHNUNG", [](InfoPostConfig& c, const StringC& v) { c.ZusXMLAbrechnung = switchOf(v); }},
    {u"XMLABRECHNUNG", [](InfoPostConfig& c, const StringC& v) { c.ZusXMLAbrechnung = switchOf(v); }},
    {u"PALETTENFERTIGUNG",
     [](InfoPostConfig& c, const StringC& v) { c.PalettenFertigung = palletProductionOf(v); }},
    {u"BEHAELTERFERTIGUNG", [](InfoPostConfig& c, const StringC& v) { c.BehaelterFertigung = switchOf(v); }},
};

// AUSLANDSBRIEFMOEGLICH is what later lets applyEffectiveShipmentType send a foreign INFOBRIEF as
// "BRIEF".
constexpr SettingRow<InfoBriefConfig> kInfoBriefRows[] = {
    {u"MINDESTMENGE", [](InfoBriefConfig& c, const StringC& v) { c.Mindestmenge = v.to_int(); }},
    {u"AUFZAHLENMOEGLICH", [](InfoBriefConfig& c, const StringC& v) { c.AufzahlenMoeglich = switchOf(v); }},
    {u"BRIEFMOEGLICH", [](InfoBriefConfig& c, const StringC& v) { c.BriefMoeglich = switchOf(v); }},
    {u"AUSLANDSBRIEFMOEGLICH",
     [](InfoBriefConfig& c, const StringC& v) { c.AuslandsBriefMoeglich = switchOf(v); }},
};

constexpr SettingRow<BriefConfig> kBriefRows[] = {
    {u"MINDESTMENGE", [](BriefConfig& c, const StringC& v) { c.Mindestmenge = v.to_int(); }},
    {u"VERBINDESTANDARDKOMPAKT",
     [](BriefConfig& c, const StringC& v) { c.VerbindeStandardKompakt = switchOf(v); }},
};

// TRANSPORTWEG sets Luftweg only for "LUFT"; other words, "LAND" included, give 0. transportByAir
// falls back on this value when a shipment names neither route.
constexpr SettingRow<AuslandBriefConfig> kAuslandBriefRows[] = {
    {u"TRANSPORTWEG", [](AuslandBriefConfig& c, const StringC& v) { c.Luftweg = v == u"LUFT" ? 1 : 0; }},
    {u"VERBINDESTANDARDKOMPAKT",
     [](AuslandBriefConfig& c, const StringC& v) { c.VerbindeStandardKompakt = switchOf(v); }},
    {u"MINDESTMENGE", [](AuslandBriefConfig& c, const StringC& v) { c.Mindestmenge = v.to_int(); }},
};

// Unknown values are not reported in this table; they are stored as 0. For PREMIUMADRESS, "YES"
// and "JA" give 1 and "DATA" gives 2.
constexpr SettingRow<DPDVFenster> kFensterRows[] = {
    {u"DATAMATRIX",
     [](DPDVFenster& f, const StringC& v) {
         // Stores 1 for V1K, 2 for V1L, 3 for V13K and 4 for V13L.
         f.DataMatrix = codeOf(v, {u"V1K", u"V1L", u"V13K", u"V13L"});
     }},
    {u"INDIVIDUALDATENTYP",
     [](DPDVFenster& f, const StringC& v) {
         // Stores 1 for NUM and 2 for ALPHA.
         f.IndividualDatenTyp = codeOf(v, {u"NUM", u"ALPHA"});
     }},
    {u"PREMIUMADRESS",
     [](DPDVFenster& f, const StringC& v) {
         // "1" and "X" are not taken for yes here: the window settings predate the common yes values.
         f.PremiumAdress = (v == u"YES" || v == u"JA") ? 1 : (v == u"DATA" ? 2 : 0);
     }},
};

// Lengths are read as whole numbers, while the two thicknesses go through readDouble and can carry
// fractions.
constexpr SettingRow<DimensionDef> kDimensionRows[] = {
    {u"LAENGE", [](DimensionDef& d, const StringC& v) { d.Laenge = v.to_int(); }},
    {u"BREITE", [](DimensionDef& d, const StringC& v) { d.Breite = v.to_int(); }},
    {u"BLATTDICKE", [](DimensionDef& d, const StringC& v) { d.BlattDicke = readDouble(v); }},
    {u"UMSCHLAGDICKE", [](DimensionDef& d, const StringC& v) { d.UmschlagDicke = readDouble(v); }},
    {u"FALZLAGEN",
     [](DimensionDef& d, const StringC& v) {
         // Works on a copy because replace_all changes the text and the value is passed as const.
         StringC text = v;
         const int folds = text.replace_all(u',', u'.').to_int();
         // Values outside the range are pulled to the nearer bound instead of ending the run, so
         // Falzlagen stays between kFewestFolds and kMostFolds.
         d.Falzlagen = folds < DimensionDef::kFewestFolds ? DimensionDef::kFewestFolds
                       : folds > DimensionDef::kMostFolds ? DimensionDef::kMostFolds
                                                          : folds;
     }},
};

// --- discounts --------------------------------------------------------------------------------------

constexpr SettingRow<EntgeltermaessigungContainer> kDiscountRows[] = {
    {u"VORSORTIERUNG", [](EntgeltermaessigungContainer& e, const StringC& v) { e.Vorsortierung = v; }},
    {u"MINDESTMENGE",
     [](EntgeltermaessigungContainer& e, const StringC& v) {
         const int minimum = v.to_int();
         // A negative minimum is replaced because getErmaessigung asks for Mindestmenge <= menge:
         // a stored -1 would grant the discount for every quantity from 0 on.
         e.Mindestmenge = minimum < 0 ? EntgeltermaessigungContainer::kUnreachableMinimum : minimum;
     }},
    {u"ERMAESSIGUNG",
     [](EntgeltermaessigungContainer& e, const StringC& v) {
         // 1 and more are percentages, smaller values the fraction itself ("7" and "0.07" agree).
         const DecimalFloat one(StringC(u"1"));
         const DecimalFloat value = readDecimal(v);
         // The boundary itself counts as a percentage: "1" becomes 0.01, so a full discount has to
         // be written as "100".
         e.Ermaessigung = value >= one ? value / DecimalFloat(StringC(u"100")) : value;
     }},
};

// Discount objects are nested, so an unknown keyword needs one message for the outer object and
// another for the block inside it.
struct DiscountMessages
{
    UnknownKeyword object;
    UnknownKeyword block;
};

// Expects words from upperWords. The brace must be the second word of the same line, otherwise the
// line does not open a block.
bool opensBlock(const LineWords& words, std::u16string_view name)
{
    return words.first.view() == name && words.second == u"{";
}

// Reads a list of BEHAELTER and PALETTE blocks, each of which becomes one entry. The order of the
// blocks is kept by appending and matters, because getErmaessigung takes the last entry that fits.
void readDiscounts(LineReaderC& reader, Entgeltermaessigung& discounts, DiscountMessages messages)
{
    StringC line;
    while (nextObjectLine(reader, line)) {
        const LineWords words = upperWords(line);
        // A known block name without its brace is rejected here as well, with the block name
        // reported as the keyword.
        if (!opensBlock(words, u"BEHAELTER") && !opensBlock(words, u"PALETTE"))
            endRunUnknownKeyword(messages.object.code, messages.object.message, words.first, reader);
        auto entry = std::make_unique<EntgeltermaessigungContainer>();
        // The block keyword is the kind that getErmaessigung compares with, so callers there must
        // ask for "BEHAELTER" or "PALETTE" in upper case.
        entry->Art = words.first;
        // Consumes the lines up to the block's own closing line, which leaves the outer loop at
        // the next block.
        readSettings(reader, *entry, kDiscountRows, messages.block);
        // The list takes ownership; entry is empty after the move.
        discounts.AddAsPointer(std::move(entry));
    }
}

// --- containers and pallets -------------------------------------------------------------------------

constexpr SettingRow<DialogPostBehaelter> kContainerRows[] = {
    {u"GEWICHT", [](DialogPostBehaelter& b, const StringC& v) { b.Gewicht = readDouble(v); }},
    {u"HOEHE", [](DialogPostBehaelter& b, const StringC& v) { b.Hoehe = v.to_int(); }},
    {u"NUTZLAENGE", [](DialogPostBehaelter& b, const StringC& v) { b.Nutzlaenge = v.to_int(); }},
    {u"HOECHSTNETTOGEWICHT",
     [](DialogPostBehaelter& b, const StringC& v) { b.HoechstNettoGewicht = readDouble(v); }},
    {u"MINDESTNETTOGEWICHT",
     [](DialogPostBehaelter& b, const StringC& v) { b.MindestNettoGewicht = readDouble(v); }},
    {u"KEINEMINDESMENGEAB",
     [](DialogPostBehaelter& b, const StringC& v) { b.KeineMindestmengeAb = v.to_int(); }},
    {u"VORSORTIERUNGFUER",
     [](DialogPostBehaelter& b, const StringC& v) { appendPresortLevels(b.VorsortierungFuer, v); }},
};

using PalletRow = SettingRow<DialogPostPalette>;
// Pallets have their own table because their settings differ from those of the containers; only
// GEWICHT, HOEHE and VORSORTIERUNGFUER occur in both.
constexpr PalletRow kPalletRows[] = {
    {u"GEWICHT", [](DialogPostPalette& p, const StringC& v) { p.Gewicht = readDouble(v); }},
    {u"HOECHSTBRUTTOGEWICHT",
     [](DialogPostPalette& p, const StringC& v) { p.HoechstBruttoGewicht = readDouble(v); }},
    {u"STAPELBARBISGEWICHT",
     [](DialogPostPalette& p, const StringC& v) { p.StapelbarBisGewicht = readDouble(v); }},
    {u"HOEHE", [](DialogPostPalette& p, const StringC& v) { p.Hoehe = v.to_int(); }},
    {u"NUTZHOEHE", [](DialogPostPalette& p, const StringC& v) { p.Nutzhoehe = v.to_int(); }},
    {u"ANZAHLBEHAELTER12PROLAGE",
     [](DialogPostPalette& p, const StringC& v) { p.AnzahlBehaelter12ProLage = v.to_int(); }},
    {u"MINDESTNETTOGEWICHTINFOCARD",
     [](DialogPostPalette& p, const StringC& v) { p.MindestNettoGewichtInfoCard = readDouble(v); }},
    {u"MINDESTNETTOGEWICHTSTANDARDKOMPAKT",
     [](DialogPostPalette& p, const StringC& v) { p.MindestNettoGewichtStandardKompakt = readDouble(v); }},
    {u"MINDESTNETTOGEWICHTMAXIGROSS",
     [](DialogPostPalette& p, const StringC& v) { p.MindestNettoGewichtMaxiGross = readDouble(v); }},
    {u"MAXIMALANZAHLBEHAELTER1",
     [](DialogPostPalette& p, const StringC& v) { p.MaximalAnzahlBehaelter1 = v.to_int(); }},
    {u"MAXIMALANZAHLBEHAELTER2",
     [](DialogPostPalette& p, const StringC& v) { p.MaximalAnzahlBehaelter2 = v.to_int(); }},
    {u"STAPELN", [](DialogPostPalette& p, const StringC& v) { p.Stapeln = switchOf(v); }},
    {u"VORSORTIERUNGFUER",
     [](DialogPostPalette& p, const StringC& v) { appendPresortLevels(p.VorsortierungFuer, v); }},
};

// Shared by BEHAELTER1 and BEHAELTER2, so the message alone does not tell which of the two blocks
// was being read; the line number does.
constexpr UnknownKeyword kContainerBlockUnknown{
    kConfigurationSyntaxExitCode,
    u"Unerwartetes Schluesselwort '%1%' im DialogPostBehaelter-Objekt auf Zeile %2%"};
constexpr UnknownKeyword kPalletBlockUnknown{
    kConfigurationSyntaxExitCode,
    u"Unerwartetes Schluesselwort '%1%' im DialogPostPalette-Objekt auf Zeile %2%"};

} // namespace

// Writes straight into the global configuration, so reading a second InfoPost object changes only
// the settings it names.
void Read_InfoPost(LineReaderC& reader)
{
    readSettings(reader, PostageState.GlInfoPostConfig, kPostRows,
                 {kConfigurationSyntaxExitCode,
                  u"Unerwartetes Schluesselwort '%1%' im InfoPost-Objekt auf Zeile %2%"});
}

// Uses the InfoPost table on a separate configuration object, so the two families accept the same
// keywords but keep independent values.
void Read_DialogPost(LineReaderC& reader)
{
    readSettings(reader, PostageState.GlDialogPostConfig, kPostRows,
                 {kConfigurationSyntaxExitCode,
                  u"Unerwartetes Schluesselwort '%1%' im DialogPost-Objekt auf Zeile %2%"});
}

void Read_InfoBrief(LineReaderC& reader)
{
    readSettings(reader, PostageState.GlInfoBriefConfig, kInfoBriefRows,
                 {kConfigurationSyntaxExitCode,
                  u"Unerwartetes Schluesselwort '%1%' im InfoBrief-Objekt auf Zeile %2%"});
}

void Read_Brief(LineReaderC& reader)
{
    readSettings(
        reader, PostageState.GlBriefConfig, kBriefRows,
        {kConfigurationSyntaxExitCode, u"Unerwartetes Schluesselwort '%1%' im Brief-Objekt auf Zeile %2%"});
}

void Read_AuslandBrief(LineReaderC& reader)
{
    readSettings(reader, PostageState.GlAuslandBriefConfig, kAuslandBriefRows,
                 {kConfigurationSyntaxExitCode,
                  u"Unerwartetes Schluesselwort '%1%' im AuslandBrief-Objekt auf Zeile %2%"});
}

// Reports an unknown keyword with kUnexpectedKeywordExitCode, unlike the family objects, which use
// kConfigurationSyntaxExitCode.
void Read_Fenster(LineReaderC& reader)
{
    readSettings(
        reader, PostageState.GlFenster, kFensterRows,
        {kUnexpectedKeywordExitCode, u"Unerwartetes Schluesselwort '%1%' im Fenster-Objekt auf Zeile %2%"});
}

// Each call adds a new dimension. The name is stored as the caller passes it, without the
// upper-casing that the lines of the object go through.
void Read_Dimension(LineReaderC& reader, const StringC& name)
{
    auto dimension = std::make_unique<DimensionDef>();
    dimension->Name = name;
    readSettings(reader, *dimension, kDimensionRows,
                 {kConfigurationSyntaxExitCode,
                  u"Unerwartetes Schluesselwort '%1%' im Dimension-Objekt auf Zeile %2%"});
    // Added only after the whole object has been read, so the global list does not hold a
    // half-filled dimension.
    PostageState.GlDimensionsDef.AddAsPointer(std::move(dimension));
}

// The outer object and its blocks end the run with different exit codes.
void Read_InfoPostEntgeltermaessigung(LineReaderC& reader)
{
    readDiscounts(
        reader, PostageState.GlInfoPostEntgeltermaessigung,
        {{kConfigurationSyntaxExitCode,
          u"Unerwartetes Schluesselwort '%1%' im InfoPostEntgeltermaessigung-Objekt auf Zeile %2%"},
         {kUnexpectedKeywordExitCode, u"Unerwartetes Schluesselwort '%1%' im "
                                      u"InfoPostEntgeltermaessigungContainer-Objekt auf Zeile %2%"}});
}

void Read_DialogPostEntgeltermaessigung(LineReaderC& reader)
{
    readDiscounts(
        reader, PostageState.GlDialogPostEntgeltermaessigung,
        {{kConfigurationSyntaxExitCode,
          u"Unerwartetes Schluesselwort '%1%' im DialogPostEntgeltermaessigung-Objekt auf Zeile %2%"},
         {kUnexpectedKeywordExitCode,
          u"Unerwartetes Schluesselwort '%1%' im DialogPostEntgeltermaessigungContainer-Objekt auf Zeile "
          u"%2%"}});
}

// Unlike the discount lists, the three blocks fill fixed members, so a repeated block overwrites
// the settings it names again and adds to its presort levels.
void Read_DialogPostContainer(LineReaderC& reader)
{
    DialogPostContainer& container = PostageState.GlDialogPostContainer;
    StringC line;
    while (nextObjectLine(reader, line)) {
        const LineWords words = upperWords(line);
        if (opensBlock(words, u"BEHAELTER1"))
            readSettings(reader, container.Behaelter1, kContainerRows, kContainerBlockUnknown);
        else if (opensBlock(words, u"BEHAELTER2"))
            readSettings(reader, container.Behaelter2, kContainerRows, kContainerBlockUnknown);
        else if (opensBlock(words, u"PALETTE"))
            readSettings(reader, container.Palette, kPalletRows, kPalletBlockUnknown);
        else
            endRunUnknownKeyword(
                kConfigurationSyntaxExitCode,
                u"Unerwartetes Schluesselwort '%1%' im DialogPostContainer-Objekt auf Zeile %2%", words.first,
                reader);
    }
    // Must follow the loop: the defaults fill only weights and heights that are still 0, so
    // configured values win. A configured 0 is replaced too.
    container.applyContainerDefaults();
}
