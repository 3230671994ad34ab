/*
 * Turns a booked shipment into the escaped text of its franking mark. ErstelleDatamatrix first
 * gathers the values (procedure number, premium address, service id, day, cents), checks them, and
 * then appends the fields in the fixed order of the V1 or V13 layout. Values that cannot be
 * encoded end the run through endRun, while premiumAddress logs a problem and falls back to the
 * plain product. The settings come from the shared PostageState, and the result is changed on the
 * way.
 */
#include "postage/DatamatrixContent.h"

#include <array>
#include <cmath>
#include <iterator>

#include "core/DateTimeC.h"
#include "core/EventLogC.h"
#include "postage/Bigint.h"
#include "postage/FrankingTexts.h"
#include "postage/Mandanten.h"
#include "postage/PostageState.h"
#include "postage/SendungsInfo.h"

namespace {

constexpr int kDateExitCode = -8010;
constexpr int kProductIdExitCode = -8011;
constexpr int kProcedureExitCode = -8009;
constexpr int kServiceIdExitCode = -8012;
constexpr int kIndividualDataExitCode = -8020;

// The numbers are compared directly with the window setting DataMatrix, so they are part of the
// configuration and cannot be reordered here.
enum Layout { kNone = 0, kV1K = 1, kV1L = 2, kV13K = 3, kV13L = 4 };

bool isV13(int layout)
{
    return layout == kV13K || layout == kV13L;
}

bool isLong(int layout)
{
    return layout == kV1L || layout == kV13L;
}

[[noreturn]] void endRun(int code, char16_t const* text, StringC const& a1 = StringC(),
                         StringC const& a2 = StringC())
{
    SysLog.Exit(code, StringC(text), a1, a2, StringC(), StringC());
}

StringC decimal(long long value)
{
    StringC text;
    text.set(value, 10);
    return text;
}

// The inducer/procedure list of the shipment's kind; null for foreign InfoPost and DialogPost.
EinliefererVerfNrListC const* procedureList(MandantC const& mandant,
                                            dp_SendungsFreimachungsInfo const& result)
{
    if (result.InfoPost || result.DialogPost)
        return result.Inland ? &mandant.DialogPostVerfahrensNummern : nullptr;
    return result.Inland ? &mandant.BriefPostVerfahrensNummern : &mandant.AuslandBriefPostVerfahrensNummern;
}

int procedureNumber(MandantC const& mandant, dp_SendungsFreimachungsInfo const& result)
{
    StringC number;
    if (EinliefererVerfNrListC const* list = procedureList(mandant, result)) {
        int const at = list->findEinlieferer(result.Einlieferer);
        if (at >= 0)
            number = (*list)[at].VerfahrensNr;
    }
    // An absent list, an unknown inducer and an empty entry leave the text empty and end here too.
    // The length is tested before the conversion: "07" gives 7, a bare "7" ends the run.
    if (number.length() != 2)
        endRun(kProcedureExitCode,
               u"DPDV: DPDV-Fehler: Fuer den Mandanten %1% ist die benoetigte Verfahrensnummer ungueltig "
               u"oder fehlt.",
               mandant.MandantID);
    return number.to_int();
}

void logOnce(char16_t const* text, StringC const& a1 = StringC(), StringC const& a2 = StringC(),
             StringC const& a3 = StringC())
{
    SysLog.LogNotRepeat(StringC(text), a1, a2, a3, StringC());
}

struct PremiumAddress
{
    int id = 0;        // 0: none in force
    int productId = 0; // replaces the product id in the V13 layouts
};

int premiumProductId(dp_SendungsFreimachungsInfo const& result, int product)
{
    // The position in this table is the meaning of an entry's Produkt: 0 picks the Basis id, 2 the
    // Fokus id, 6 the Hybrid id. Reordering it would frank with another product. An index outside
    // gives 0, which the caller reads as no such product.
    int const ids[] = {result.PremiumAdressBasisProduktID,   result.PremiumAdressPlusProduktID,
                       result.PremiumAdressFokusProduktID,   result.PremiumAdressReportProduktID,
                       result.PremiumAdressRetoureProduktID, result.PremiumAdressRetoureExtraProduktID,
                       result.PremiumAdressHybridProduktID};
    return product >= 0 && product < static_cast<int>(std::size(ids)) ? ids[product] : 0;
}

PremiumAddress premiumAddress(dp_SendungsFreimachungsInfo const& result, MandantC const& mandant,
                              dp_SendungsInfo const& shipment)
{
    // An id of the shipment takes precedence over the client's; a text that converts to 0 means no
    // premium address, without a log entry.
    StringC const& given =
        shipment.PremiumAdressID.is_used() ? shipment.PremiumAdressID : mandant.PremiumAdressID;
    int const requested = given.to_int();
    if (requested == 0)
        return {};
    if (requested < PremiumAdressIDProduktC::kLowestId || requested > PremiumAdressIDProduktC::kHighestId) {
        logOnce(u"DPDV: Die PremiumAdressID '%1%' ist nicht zulaessig.", decimal(requested));
        return {};
    }
    int const at = mandant.PremiumAdressIDProdukte.find(requested);
    if (at < 0) {
        logOnce(u"DPDV: Es wurde eine PremiumAdressID angegeben, aber es exisitert fuer den Mandanten '%1%' "
                u"keine "
                u"PremiumAdressIDProdukt-Angaben. Fuer die Sendung wurde PremiumAdress deaktiviert.",
                mandant.MandantID);
        return {};
    }
    PremiumAdressIDProduktC const& entry = mandant.PremiumAdressIDProdukte[at];
    // The lookup can hand back an entry with another id. That entry is used, and its own id goes
    // into the mark, not the requested one.
    if (entry.PremiumAdressID != requested)
        logOnce(u"DPDV: Die PremiumAdressID '%1%' fuer den Mandanten '%2%' ist unbekannt. Es wird die "
                u"PremiumAdressID '%3%' verwendet",
                decimal(requested), mandant.MandantID, decimal(entry.PremiumAdressID));
    int const productId = premiumProductId(result, entry.Produkt);
    if (productId == 0 || productId == result.ProduktID) {
        logOnce(u"DPDV: PremiumAdress-Rueckstufung. Fuer das Produkt '%1%', ProduktID '%2%', existiert das "
                u"gewuenschte PremiumAdress-Produkt nicht.",
                result.Produkt, decimal(result.ProduktID));
        return {};
    }
    return {entry.PremiumAdressID, productId};
}

// The leading decimal integer of a text: its leading digits, 0 without any.
int leadingNumber(std::u16string_view text)
{
    int value = 0;
    // At most nine digits are read, which keeps the value within int: the largest is 999999999.
    // "12a3" gives 12.
    for (std::size_t i = 0; i < text.size() && i < 9 && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value * 10 + (text[i] - u'0');
    return value;
}

// Day of the year times 100 plus the two-digit year of DD.MM.YYYY (a two-digit year is 20YY).
int inductionDay(StringC const& date)
{
    std::array<std::u16string_view, 3> parts;
    std::size_t found = 0;
    std::u16string_view const text = date.view();
    for (std::size_t at = 0; at <= text.size() && found < parts.size();) {
        std::size_t end = text.find(u'.', at);
        if (end == std::u16string_view::npos)
            end = text.size();
        // Empty pieces are skipped, so "5..3.2024" still yields 5, 3 and 2024; anything behind the
        // third piece is not looked at.
        if (end > at)
            parts[found++] = text.substr(at, end - at);
        at = end + 1;
    }
    DateTimeC day;
    day.day = leadingNumber(parts[0]);
    day.month = leadingNumber(parts[1]);
    day.year = leadingNumber(parts[2]);
    if (parts[2].size() == 2)
        day.year += 2000;
    // The order matters: month and year are set and tested before getNumberOfDaysInMonth relies on
    // them, and completeDate runs only for a date that holds.
    bool const placed = found == parts.size() && day.month >= 1 && day.month <= 12 && day.day >= 1 &&
                        day.year >= 1 && day.day <= day.getNumberOfDaysInMonth();
    if (placed)
        day.completeDate();
    if (!placed || day.dayOfYear == 0)
        endRun(kDateExitCode, u"DPDV-Fehler: Ungueltige Datumsangabe fuer den Einliefertag '%1%'", date);
    // 05.03.2024 is day 65 of a leap year and gives 65 * 100 + 24 = 6524. The largest value,
    // 36699, fits the two-byte field.
    return day.dayOfYear * 100 + day.year % 100;
}

// The postage in cents as the franking machines count it: through single precision, then cut.
long long postageCents(DecimalFloat const& euros)
{
    // The step through float matters for the cut: 0.29 * 100 in double is 28.999999999999996,
    // which trunc would make 28; as float it becomes 29. Without the cast some amounts would lose
    // a cent.
    auto const cents = static_cast<float>(static_cast<double>(euros.toLongDouble()) * 100.0);
    return static_cast<long long>(std::trunc(cents));
}

// A number written into a field of `bytes` bytes must fit: the mark is read as it is printed.
void checkFits(long long value, int bytes, char16_t const* field)
{
    // Two bytes hold 0 to 65535, so postage up to 655.35 euros fits; 65536 ends the run.
    if (value < 0 || value >= (1LL << (8 * bytes)))
        endRun(kProductIdExitCode, u"DPDV-Fehler: Der Wert %1% passt nicht in das Datamatrix-Feld %2%",
               decimal(value), StringC(field));
}

StringC numericV13(StringC const& data, int bytes)
{
    StringC digits = data;
    digits.trim();
    // One leading sign is dropped, not evaluated: "-12" is encoded as 12.
    if (digits.length() > 0 && (digits[0] == u'+' || digits[0] == u'-'))
        digits.remove(0, 1);
    for (char16_t const unit : digits.view())
        if (unit < u'0' || unit > u'9')
            endRun(kIndividualDataExitCode, u"DPDV-Freimachung: Datenfehler in den individuellen Daten des "
                                            u"DataMatrix-Barcodes. Es sollte nur Ziffern enthalten.");
    // The long layout has up to 19 bytes here, far more than a 64-bit integer holds, hence the
    // Bigint.
    Bigint value;
    if (digits.is_used())
        value.set(digits);
    return BigUnsignedInt2HexText(value, bytes);
}

StringC alphanumeric(StringC const& data, int bytes)
{
    StringC padded = data;
    while (padded.length() < bytes)
        padded += u" ";
    StringC written = String2HexText(padded);
    // Each byte takes four characters, as in "\x41", so 16 bytes keep the first 64 characters;
    // longer data are cut here without a message.
    written.remove(bytes * 4, written.length() - bytes * 4);
    return written;
}

StringC individualData(StringC const& data, int layout, int bytes)
{
    int const kind = PostageState.GlFenster.IndividualDatenTyp;
    // Type 1 forces digits, type 0 leaves it to the layout (digits in the short ones, text in the
    // long ones), and other values mean text.
    bool const numeric = kind == 1 || (kind == 0 && !isLong(layout));
    if (!numeric)
        return alphanumeric(data, bytes);
    if (isV13(layout))
        return numericV13(data, bytes);
    return Int2HexText(data.to_longlong(), bytes);
}

} // namespace

StringC ErstelleDatamatrix(dp_SendungsFreimachungsInfo& result, MandantC& mandant, dp_SendungsInfo& shipment)
{
    int const layout = PostageState.GlFenster.DataMatrix;
    long long const payer = mandant.KundenNrZahler.to_longlong();
    if (!result.Inland) {
        if (result.InfoText.is_used())
            result.InfoText += u"\n";
        // Appended on each call, so the function should run once for a result.
        result.InfoText += u"Port payé";
    }
    int const procedure = procedureNumber(mandant, result);

    // The V1 layouts have no place for a premium id, so premiumAddress is not asked there and logs
    // nothing.
    PremiumAddress const premium =
        result.Inland && isV13(layout) ? premiumAddress(result, mandant, shipment) : PremiumAddress();
    result.PremiumAdressIDNr = premium.id;
    if (premium.id != 0) {
        result.Zusatzleistungen = StringC(u"P");
        result.ZusatzleistungenBeschreibung = StringC(u"PREMIUMADRESS");
    }

    int const serviceId = PostageState.GlExternePreisliste.ServiceID;
    if (serviceId <= 0)
        endRun(kServiceIdExitCode,
               u"DPDV-Fehler: Die ServiceID der externen Preisliste ist nicht gesetzt, wird aber "
               u"fuer Datamatrix benoetigt.");
    int const day = inductionDay(result.Einlieferungstag);
    if (result.ProduktID == 0)
        endRun(kProductIdExitCode,
               u"DPDV-Fehler: Fuer die Erzeugung eines Datamatrix-Barcodes benoetigen alle "
               u"Post-Produkte eine ProduktID in der dpdv.ini");
    long long const cents = postageCents(result.Entgelt);
    checkFits(cents, 2, u"Entgelt");
    checkFits(result.EntgeltabrechnungsNr, 2, u"Entgeltabrechnungsnummer");
    checkFits(result.SendungsNr, 3, u"Sendungsnummer");
    if (layout == kNone)
        return StringC();

    StringC content(u"\\x44\\x45\\x41");
    if (!isV13(layout)) {
        content += u"\\x02";
        content += Int2HexText(serviceId, 1);
        content += Int2HexText(payer, 5);
        content += Int2HexText(procedure, 1);
        content += Int2HexText(result.EntgeltabrechnungsNr, 2);
        content += Int2HexText(leadingNumber(result.Mehrzweckfeld.view()), 4);
        content += Int2HexText(result.SendungsNr, 3);
        content += Int2HexText(result.ProduktID, 2);
        content += Int2HexText(cents, 2);
        content += Int2HexText(day, 2);
        // The fields before the data take 26 bytes, so V1K comes to 28 bytes and V1L to 42.
        content += individualData(shipment.Dokument, layout, layout == kV1K ? 2 : 16);
        return content;
    }
    content += u"\\x12";
    content += Int2HexText(serviceId, 1);
    content += Int2HexText(payer, 5);
    content += Int2HexText(cents, 2);
    content += Int2HexText(day, 2);
    content += Int2HexText(premium.id != 0 ? premium.productId : result.ProduktID, 2);
    content += Int2HexText(result.SendungsNr, 3);
    content += Int2HexText(procedure, 1);
    content += Int2HexText(result.EntgeltabrechnungsNr, 2);
    // The premium id takes its two bytes from the data field, so the length stays constant: 23
    // bytes before the data plus 5, or 23 + 2 + 3, make 28 in V13K; V13L comes to 42 either way.
    int dataBytes = layout == kV13K ? 5 : 19;
    if (premium.id == 0) {
        content += u"\\x00";
    } else {
        content += PostageState.GlFenster.PremiumAdress == 2 ? u"\\x01" : u"\\x02";
        content += Int2HexText(premium.id, 2);
        dataBytes -= 2;
    }
    content += individualData(shipment.Dokument, layout, dataBytes);
    return content;
}
