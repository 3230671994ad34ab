/*
 * Books franked shipments into postage statements and finds booked statements and prices again.
 * SendungInAbrechnungAufnehmen drives a booking: it forms the run id, looks for a fitting open
 * statement, opens one through neueEntgeltabrechnung when none fits or the price has changed,
 * picks or adds a plan, sets the price, draws the shipment number and hands the numbers back in
 * the franking result. Lookup and opening have to work on the same fields: one stored differently
 * from how it is compared would keep opening statements. The real and the simulated set run
 * through the same code, each with its own run and plan counters.
 */
#include "postage/Entgeltabrechnungen.h"

#include <stdexcept>

#include "core/DateTimeC.h"
#include "core/EventLogC.h"
#include "postage/Mandanten.h"
#include "postage/PostageExitCodes.h"
#include "postage/PostageState.h"
#include "postage/PostageValues.h"
#include "postage/Preise.h"
#include "postage/SendungsInfo.h"
#include "postage/StatementResults.h"
#include "postage/StoreBlockLines.h"

// Has to stay defined ahead of the simulated set: the constructor reads this object's Referenzen,
// and globals of one source file are constructed in the order of their definition.
Entgeltabrechnungen GlEntgeltabrechnungen;
Entgeltabrechnungen GlSimulierteEntgeltabrechnungen;

namespace {

// Four base-36 digits hold run numbers up to 1679615 ("ZZZZ"); formRunId starts again at 1 beyond
// that.
constexpr int kRunIdDigits = 4;
// A recorded price at or below this is no price: the statement keeps taking the product.
constexpr double kNoRecordedPrice = 0.001;
// An infrastructure discount rate below this counts as not configured.
constexpr double kSmallestRate = 0.001;

// Takes the lowest digit first and prepends each one, so 36 becomes "10" and 1295 becomes "ZZ".
// The loop body runs before the test, which makes 0 give "0" instead of an empty text. The value
// must not be negative, since the remainder is used as an index.
StringC base36(int value)
{
    static const char16_t digits[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    StringC text;
    do {
        text.prepend(digits[value % 36]);
        value /= 36;
    } while (value > 0);
    return text;
}

bool isFamilyPost(const dp_SendungsFreimachungsInfo& result)
{
    return result.InfoPost || result.DialogPost;
}

const EinliefererVerfNrListC& procedureList(const dp_SendungsFreimachungsInfo& result,
                                            const MandantC& mandant)
{
    // Foreign post is decided first, so the InfoPost and DialogPost flags have no influence on the
    // procedure of a shipment abroad.
    if (!result.Inland)
        return mandant.AuslandBriefPostVerfahrensNummern;
    return isFamilyPost(result) ? mandant.DialogPostVerfahrensNummern : mandant.BriefPostVerfahrensNummern;
}

// The procedure number of the inducer for the shipment's family; a missing one ends the run with the
// caller's message, in which %1% is the mandant and %2% the inducer.
StringC procedureNumber(const dp_SendungsFreimachungsInfo& result, const MandantC& mandant,
                        const char16_t* message)
{
    const EinliefererVerfNrListC& list = procedureList(result, mandant);
    const int at = list.findEinlieferer(result.Einlieferer);
    // The index below relies on endRun not coming back: with no entry found, at is negative.
    if (at < 0)
        postage::endRun(postage::kProcedureMissingExitCode, StringC(message), mandant.MandantID,
                        result.Einlieferer);
    return list[at].VerfahrensNr;
}

// The first two characters of the postal code for contract type 2, "53113" giving "53"; a shorter
// code is taken whole. Other contract types get an empty region, so the comparison with Leitregion
// does not split their statements by destination.
StringC routingRegion(const dp_SendungsInfo& shipment, const dp_SendungsFreimachungsInfo& result)
{
    StringC region;
    if (result.Vertragstyp == 2)
        region.substring(shipment.PLZ, 0, shipment.PLZ.length() < 2 ? shipment.PLZ.length() : 2);
    return region;
}

StringC digits(int value, int width)
{
    return FillText(StringC(value, 10), width, u'0', 0);
}

// The induction day with the mandant's induction time: "2024-05-24T17:00:00"; empty when the day
// is no date.
StringC inductionTimestamp(const StringC& day, const StringC& time)
{
    DateTimeC moment;
    if (!moment.setDate(day))
        return StringC();
    moment.setTime(time);
    return digits(moment.year, 4) + StringC(u"-") + digits(moment.month, 2) + StringC(u"-") +
           digits(moment.day, 2) + StringC(u"T") + digits(moment.hour, 2) + StringC(u":") +
           digits(moment.minute, 2) + StringC(u":") + digits(moment.second, 2);
}

StringC productText(const Versandplan& plan, const dp_SendungsInfo& shipment,
                    const dp_SendungsFreimachungsInfo& result)
{
    StringC text = plan.StandardKompakt != 0 ? StringC(u"BRIEF STANDARD+KOMPAKT")
                                             : plan.Sendungsart + StringC(u" ") + plan.Produkt;
    // Replaces the text chosen above, including the STANDARD+KOMPAKT one: a foreign shipment is
    // named by its kind alone, without the product.
    if (!result.Inland)
        text = plan.Sendungsart + StringC(u" INTERNATIONAL");
    if (result.Vertragstyp == 1)
        text += u"  BZA";
    else if (result.Vertragstyp == 2)
        text += StringC(u"  BZE ") + routingRegion(shipment, result);
    return text;
}

} // namespace

// Both sets hand the Referenzen of the real set to their FileIDs, the simulated one too. For the
// real set this is its own member, already built at that point because the class declares
// Referenzen before FileIDs.
Entgeltabrechnungen::Entgeltabrechnungen()
    : ListT<Entgeltabrechnung>(4), FileIDs(GlEntgeltabrechnungen.Referenzen)
{
}

// Flushing LaufNrText makes the next booking form a new run id, and the raised generation tells
// holders of remembered places that these are void. Simuliert falls back to false as well, so a
// set meant for simulation has to be marked again afterwards.
void Entgeltabrechnungen::reset()
{
    Flush();
    ++generation_;
    DateiName.flush();
    LaufNrText.flush();
    LaufNr = 1;
    VersandPlanNr = 0;
    Geaendert = false;
    Simuliert = false;
    Nummern.reset();
    Referenzen.reset();
    FileIDs.reset();
}

// Writes LaufNr in base 36, filled with zeros to four characters: 37 becomes "0011". Run number
// 1679616 would need five digits ("10000"), so LaufNr itself goes back to 1 and the id becomes
// "0001".
void Entgeltabrechnungen::formRunId()
{
    StringC text = base36(LaufNr);
    if (text.length() > kRunIdDigits) {
        LaufNr = 1;
        text = u"1";
    }
    LaufNrText = FillText(text, kRunIdDigits, u'0', 0);
}

// Compares the shipment with each statement from the end of the list, so that the newest match
// wins. Although this is a lookup, it ends the run when the inducer has no procedure number. A
// field added here must also be filled in neueEntgeltabrechnung, or the statement just opened
// would not be found for the next shipment.
int Entgeltabrechnungen::GetIndexOfEntgeltabrechnung(const dp_SendungsInfo& shipment,
                                                     const dp_SendungsFreimachungsInfo& result,
                                                     const MandantC& mandant) const
{
    const StringC procedure = procedureNumber(
        result, mandant,
        u"DPDV-Fehler: Fuer den Mandanten %1% fehlt die Verfahrensnummer des Einlieferers %2% "
        u"in der dpdv.ini.");
    const StringC region = routingRegion(shipment, result);
    const int infoPost = isFamilyPost(result) ? 1 : 0;
    const int inland = result.Inland ? 1 : 0;
    for (int i = count() - 1; i >= 0; --i) {
        const Entgeltabrechnung& statement = (*this)[i];
        // Statements that are no longer open are passed over even when the rest fits, so nothing
        // is added to a settled one. The campaign (Aktion) counts for InfoPost and DialogPost
        // only.
        if (statement.InfoPost != infoPost || statement.Inland != inland ||
            statement.KundenNr != mandant.KundenNrZahler || statement.VerfahrensNr != procedure ||
            statement.Leitregion != region || statement.Einlieferungstag != shipment.Einlieferungstag ||
            statement.Absender != mandant.KundenNrAbsender || statement.Mandant != mandant.MandantID ||
            statement.Buchungstext != shipment.Buchungstext || statement.SammelNr != shipment.SammlungsNr ||
            statement.Vertragstyp != result.Vertragstyp || statement.EnvelopeID != result.SeparationsName ||
            (infoPost == 1 && statement.InfoPostAktion != shipment.Aktion) ||
            statement.Status != Entgeltabrechnung::OFFEN)
            continue;
        // For InfoPost and DialogPost the plans already in the statement must carry the shipment's
        // qualifier and process name; one differing plan rules the statement out. Other post skips
        // the loop, and a statement without plans passes.
        bool samePlans = true;
        for (int p = 0; p < statement.Versandplaene.count() && infoPost == 1 && samePlans; ++p)
            samePlans = statement.Versandplaene[p].Qualifier == shipment.Qualifier &&
                        statement.Versandplaene[p].UniqueProcessName == shipment.UniqueProcessName;
        if (samePlans)
            return i;
    }
    return -1;
}

int Entgeltabrechnungen::GetNeueEntgeltabrechnungen(const StringC& kundenNr, const StringC& verfahrensNr,
                                                    int inland)
{
    // The number is drawn before the search for an old bearer of it, because after a wrap the
    // counter can return to a number that a statement in the set still has.
    const int number = Nummern.nextNumber(kundenNr, verfahrensNr, inland);
    for (int i = 0; i < count(); ++i) {
        const Entgeltabrechnung& old = (*this)[i];
        if (old.Nummer != number || old.Inland != inland || old.KundenNr != kundenNr ||
            old.VerfahrensNr != verfahrensNr)
            continue;
        // Deleting an open statement would drop shipments that were franked but never billed.
        if (old.Status == Entgeltabrechnung::OFFEN)
            postage::endRun(
                postage::kStoreLineExitCode,
                StringC(u"Die Entgeltabrechnungsnummer %1% des Kunden '%2%' ist noch offen und kann "
                        u"nicht neu vergeben werden"),
                StringC(number, 10), kundenNr);
        // Moves the later statements down by one, so indexes taken before this call may no longer
        // fit. The old reference is not used after this; the warning is built from the parameters.
        RemoveEntry(i);
        SysLog.Warn(StringC(inland == 1
                                ? u"Die DPDV-Entgeltabrechnung des Kunden '%1%' mit dem Verfahren Inland "
                                  u"'%2%' musste wegen Ueberlaufs vorzeitig geloescht werden"
                                : u"Die DPDV-Entgeltabrechnung des Kunden '%1%' mit dem Verfahren Ausland "
                                  u"'%2%' musste wegen Ueberlaufs vorzeitig geloescht werden"),
                    kundenNr, verfahrensNr, StringC(), StringC());
        break;
    }
    return number;
}

// The checks that can end the run come before AddNew, so no half-filled statement is left in the
// set. Drawing the number may delete a settled statement, which is why the index is returned from
// count() at the end and not worked out earlier.
int Entgeltabrechnungen::neueEntgeltabrechnung(const dp_SendungsInfo& shipment,
                                               const dp_SendungsFreimachungsInfo& result,
                                               const MandantC& mandant)
{
    const StringC procedure = procedureNumber(
        result, mandant,
        u"DPDV-Fehler: Fuer den Mandanten %1% sind nicht alle notwendigen Verfahrensnummern in der dpdv.ini "
        u"gepflegt.");
    const int inland = result.Inland ? 1 : 0;
    const int number = GetNeueEntgeltabrechnungen(mandant.KundenNrZahler, procedure, inland);
    if (mandant.InfrastrukturRabatt &&
        PostageState.DP_DV_InfrastrukturRabattsatz.toLongDouble() < kSmallestRate)
        postage::endRun(postage::kInfrastructureRateExitCode,
                        StringC(u"DPDV-Fehler: Fuer den Mandanten '%1%' wurde eine Konsolidierung mit "
                                u"Infrastrukrurrabatt definiert. Allerdings wurde die Hoehe des "
                                u"Infrastrukrurrabattes nicht definiert."),
                        mandant.MandantID);

    Entgeltabrechnung& statement = AddNew();
    statement.Mandant = mandant.MandantID;
    statement.Nummer = number;
    statement.EinlieferTagZeit = inductionTimestamp(result.Einlieferungstag, mandant.Einlieferzeit);
    statement.KundenNr = mandant.KundenNrZahler;
    statement.VerfahrensNr = procedure;
    // Customer number, then "10" for inland or "50" for abroad joined to the procedure, then the
    // statement number without leading zeros: customer 5012345678, procedure 01, number 7 inland
    // give "5012345678-1001-7".
    statement.EAID = mandant.KundenNrZahler + StringC(u"-") + StringC(inland == 1 ? u"10" : u"50") +
                     procedure + StringC(u"-") + StringC(number, 10);
    statement.Infrastrukturrabatt = mandant.InfrastrukturRabatt;
    // The setting is a fraction and the statement keeps a percentage: 0.02 is stored as 2.
    if (mandant.InfrastrukturRabatt)
        statement.InfrastrukturrabattSatz =
            static_cast<float>(PostageState.DP_DV_InfrastrukturRabattsatz.toLongDouble() * 100);
    if (result.Vertragstyp == 1 || result.Vertragstyp == 2)
        statement.Vertragstyp = result.Vertragstyp;
    statement.Leitregion = routingRegion(shipment, result);
    statement.Inland = inland;
    statement.InfoPost = isFamilyPost(result) ? 1 : 0;
    statement.DVBearbeitungstag = shipment.DVBearbeitungstag;
    statement.Einlieferungstag = shipment.Einlieferungstag;
    statement.Buchungstext = shipment.Buchungstext;
    statement.Konsolidierer = result.KonsolidiererID;
    statement.KonsolidiererNr = result.KonsolidiererNr;
    statement.Konsolidierrabatt = shipment.KonsolidierRabatt;
    statement.Konsolidieraufwand = shipment.KonsolidierAufwand;
    statement.Einlieferer = result.Einlieferer;
    statement.ProduktionsstaetteDPAG = result.Produktionsstaette;
    statement.Absender = mandant.KundenNrAbsender;
    statement.SammelNr = shipment.SammlungsNr;
    // Stored under the same condition under which the lookup compares it.
    if (statement.InfoPost == 1)
        statement.InfoPostAktion = shipment.Aktion;
    statement.EnvelopeID = result.SeparationsName;
    return count() - 1;
}

// Changes its arguments as well as the set: the campaign of letters and postcards is cleared in
// the shipment, and the result receives price, numbers and texts. ErstelleFensterText reads
// several of these result fields, so a shipment has to be booked before its window text is built.
Versandplan& Entgeltabrechnungen::SendungInAbrechnungAufnehmen(dp_SendungsInfo& shipment,
                                                               dp_SendungsFreimachungsInfo& result,
                                                               MandantC& mandant, Produkt& product,
                                                               MaterialTypsC& materials)
{
    // Formed once and then kept, so the shipments booked until the next reset carry the same run
    // id in Mehrzweckfeld.
    if (LaufNrText.is_null())
        formRunId();
    Geaendert = true;
    result.Mehrzweckfeld = LaufNrText;
    // Must happen before the lookup and the opening, as both read Aktion for InfoPost and
    // DialogPost.
    if (shipment.Sendungsart == u"BRIEF" || shipment.Sendungsart == u"POSTKARTE")
        shipment.Aktion.flush();
    const int inland = result.Inland ? 1 : 0;

    int at = GetIndexOfEntgeltabrechnung(shipment, result, mandant);
    bool opened = at < 0;
    if (opened)
        at = neueEntgeltabrechnung(shipment, result, mandant);
    int planAt = -1;
    // A statement that is about to be opened has no plan to look for; planAt stays -1 and a plan
    // is added below.
    if (!opened) {
        planAt = (*this)[at].GetIndexOfVersandplan(result, shipment, shipment.Qualifier,
                                                   shipment.UniqueProcessName);
        if (planAt < 0) {
            // A statement never holds two prices of one product: a changed price list opens a new one.
            const DecimalFloat recorded =
                (*this)[at].Preise.findePreis(shipment.Sendungsart, result.Produkt, inland, result.MwSt);
            // Asked only when the statement has no fitting plan yet. With 0.70 recorded and 0.80
            // in the current list, a second statement is opened; with nothing recorded for the
            // product, the price comes out at or below the limit and the statement is kept.
            if (recorded.toLongDouble() > kNoRecordedPrice &&
                GlPreise.ermittlePreis(shipment.Sendungsart, result.Produkt, inland, result.Gewicht,
                                       result.MwSt) != recorded) {
                at = neueEntgeltabrechnung(shipment, result, mandant);
                opened = true;
            }
        }
    }
    // Taken only now, because opening a statement can remove one and append another, which would
    // leave an earlier reference or index pointing elsewhere.
    Entgeltabrechnung& statement = (*this)[at];
    if (opened || planAt < 0)
        planAt = statement.neuerVersandplan(result, shipment, shipment.Qualifier, shipment.UniqueProcessName,
                                            VersandPlanNr, product);
    Versandplan& plan = statement.Versandplaene[planAt];

    result.Entgelt = statement.Preise.setzePreis(shipment.Sendungsart, result.Produkt, inland, result.Gewicht,
                                                 result.Dicke, mandant, result.MwSt, materials,
                                                 shipment.Zusatzleistungen, shipment.MaterialIndex);
    // Counted per statement, not per plan: when two plans of a statement take turns, the numbers
    // within one plan have gaps. The same number goes into the plan, the result and the franking
    // id, so it must be raised exactly once for a booking.
    const int number = ++statement.AnzahlSendungen;
    // Abroad is tested first, so the InfoPost flag plays no part there; foreign shipments are
    // entered by country (LKZ), domestic ones by postal code.
    if (statement.Inland == 0)
        plan.AddSendungsnummerAusland(number, shipment.LKZ, result.Produkt, result.Gewicht,
                                      result.ProduktCode);
    else if (statement.InfoPost == 1)
        plan.AddSendungsnummerInfopostInland(number, shipment.PLZ, result.Produkt, result.ProduktCode,
                                             shipment.PalettenPrez, shipment.BehaelterPrez, Simuliert);
    else
        plan.AddSendungsnummerInland(number, shipment.PLZ, result.Produkt, result.ProduktCode,
                                     result.ErmaessigungProduktCode, result.RabattCodes, Simuliert);

    result.SendungsNr = number;
    result.EntgeltabrechnungsNr = statement.Nummer;
    result.EAID = statement.EAID;
    result.VersandplanID = StringC(plan.VersandplanID, 10);
    result.VersandplanText = productText(plan, shipment, result);
    result.FrankierID = FrankierID(statement.GetFrankierIdPrefix(), static_cast<unsigned>(number));
    return plan;
}

// Searches from the end, in this set.
int Entgeltabrechnungen::getIndexUeberEAID(const StringC& eaid) const
{
    for (int i = count() - 1; i >= 0; --i)
        if ((*this)[i].EAID == eaid)
            return i;
    return -1;
}

// Reads the real set whichever object it is called on, so a simulated statement is not found here.
// The reference points into that list and is of no use once the statement is removed or the set is
// emptied.
const Entgeltabrechnung& Entgeltabrechnungen::FindByEAID(const StringC& eaid) const
{
    for (int i = 0; i < GlEntgeltabrechnungen.count(); ++i)
        if (GlEntgeltabrechnungen[i].EAID == eaid)
            return GlEntgeltabrechnungen[i];
    throw std::runtime_error("cannot find ENTGELTABRECHNUNG for EAID [" + eaid.toStdUtf8String() + "]");
}

// Works in two steps: find the plan by its id, then the first price with the plan's kind and
// product. The plan id is looked for across the statements, without regard to customer or
// procedure.
void Entgeltabrechnungen::GetRueckPreise(const StringC& planId, DecimalFloat& entgelt,
                                         DecimalFloat& rueckInfoBrief, DecimalFloat& rueckBrief, bool& mwst,
                                         bool& mwstRueckInfoBrief, bool /*unused*/, double& dicke,
                                         double& gewicht) const
{
    rueckInfoBrief = DecimalFloat::zero();
    rueckBrief = DecimalFloat::zero();
    const int id = planId.to_int();
    const Versandplan* known = nullptr;
    for (int s = 0; s < count(); ++s) {
        const Entgeltabrechnung& statement = (*this)[s];
        for (int p = 0; p < statement.Versandplaene.count() && known == nullptr; ++p)
            if (statement.Versandplaene[p].VersandplanID == id)
                known = &statement.Versandplaene[p];
        // Once the plan is found, known stays set. If its own statement has no fitting price, the
        // search goes on through the prices of the statements after it.
        if (known == nullptr)
            continue;
        for (int i = 0; i < statement.Preise.count(); ++i) {
            // The plan's product is compared with the first part that wordsOf gives for the
            // price's product, not with the full product text.
            const AbrechnungsPreis& price = statement.Preise[i];
            if (price.Sendungsart != known->Sendungsart ||
                postage::wordsOf(price.Produkt).first != known->Produkt)
                continue;
            entgelt = price.Entgelt;
            rueckInfoBrief = price.EntgeltRueckInfoBrief;
            rueckBrief = price.EntgeltRueckBrief;
            mwst = price.MwSt;
            mwstRueckInfoBrief = price.MwStRueckInfoBrief;
            dicke = price.Dicke;
            gewicht = price.Gewicht;
            return;
        }
    }
}
