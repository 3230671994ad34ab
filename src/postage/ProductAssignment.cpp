/*
 * Fills the freight-relevant fields of a shipment result step by step, from the shipment's own
 * data and the global configuration lists. The steps build on each other through the result: the
 * family flags depend on Inland, the route on Inland, EU and Europa, and the inducer on the family
 * flags and Inland. The succession to DIALOGPOST has to come before the effective type is set,
 * because that step raises the flags. The consolidator step needs the product code and overwrites
 * the inducer chosen earlier, so it comes last. Configuration gaps end the run through SysLog.
 */
#include "postage/ProductAssignment.h"

#include "core/EventLogC.h"
#include "postage/DPDVEinliefererC.h"
#include "postage/KonsolVertragspartnerC.h"
#include "postage/LKZs.h"
#include "postage/Mandanten.h"
#include "postage/PostageExitCodes.h"
#include "postage/PostageState.h"
#include "postage/Produkt.h"
#include "postage/SendungsInfo.h"

namespace {

constexpr char16_t kLuft[] = u"LUFT";
constexpr char16_t kLand[] = u"LAND";
constexpr char16_t kAirMail[] = u"Luftpost par avion";

// A national family type sets its flag and text; a foreign one may go as a letter.
void familyType(dp_SendungsInfo& info, dp_SendungsFreimachungsInfo& result, int& flag, char16_t const* text,
                bool foreignAsLetter)
{
    // Only a national shipment raises its family flag. A foreign one that may not go as a letter
    // keeps its type and leaves flag and text untouched.
    if (result.Inland) {
        flag = 1;
        result.InfoText = StringC(text);
    } else if (foreignAsLetter) {
        // Changing the type in info also makes the family comparisons that follow in
        // applyEffectiveShipmentType fail, and the result receives "BRIEF".
        info.Sendungsart = StringC(u"BRIEF");
    }
}

[[noreturn]] void endRun(int code, char16_t const* text, StringC const& value)
{
    // Callers index lists right after their check, so this call must not return.
    SysLog.Exit(code, StringC(text), value, StringC(), StringC(), StringC());
}

// Takes over the inducer's id, production site and posting postcode; `message` ends the run when
// the configuration does not define it.
void takeInducer(StringC const& id, dp_SendungsFreimachungsInfo& result, char16_t const* message)
{
    int const at = GlEinliefererList.find(id);
    if (at < 0)
        endRun(postage::kInducerMissingExitCode, message, id);
    // The index is valid here only because endRun does not come back for a negative one.
    DPDVEinliefererC const& inducer = GlEinliefererList[at];
    result.Einlieferer = inducer.ID;
    result.Produktionsstaette = inducer.ProduktionsstaetteDPAG;
    result.PLZEinlieferung = inducer.PLZEinlieferung;
}

constexpr char16_t kInducerUndefined[] =
    u"DPDV-Freimachung: Der Einlieferer '%1%' aus der Entgeltabrechnung wurde nicht definiert.";

} // namespace

void applyDialogPostSuccession(dp_SendungsInfo& info)
{
    // The year is found as text: "12.03.2015" keeps INFOPOST, "04.01.2016" turns it into
    // DIALOGPOST.
    if (info.Sendungsart == StringC(u"INFOPOST") &&
        info.Einlieferungstag.view().find(u".2015") == std::u16string_view::npos)
        info.Sendungsart = StringC(u"DIALOGPOST");
}

void classifyCountry(dp_SendungsInfo const& info, dp_SendungsFreimachungsInfo& result)
{
    // A shipment without a country code counts as national.
    if (info.LKZ.is_null() || GlDeutschlandLKZs.holds(info.LKZ)) {
        result.Inland = 1;
        return;
    }
    result.Inland = 0;
    // EU and Europa are written only on a hit. A code in neither list leaves both as passed in,
    // and applyTransportRoute needs them at 0 to treat it as beyond Europe.
    if (GlEULKZs.holds(info.LKZ)) {
        result.EU = 1;
        result.Europa = 0;
    }
    if (GlEuropaLKZs.holds(info.LKZ)) {
        result.Europa = 1;
        result.EU = 0;
    }
}

void applyEffectiveShipmentType(dp_SendungsInfo& info, dp_SendungsFreimachungsInfo& result)
{
    // The family names below are upper-case literals, so this must precede the comparisons.
    info.Sendungsart.to_upper();
    if (info.Sendungsart == StringC(u"INFOBRIEF"))
        familyType(info, result, result.InfoBrief, u"Infobrief",
                   PostageState.GlInfoBriefConfig.AuslandsBriefMoeglich != 0);
    if (info.Sendungsart == StringC(u"INFOPOST"))
        familyType(info, result, result.InfoPost, u"Infopost",
                   PostageState.GlInfoPostConfig.AuslandsBriefMoeglich != 0);
    if (info.Sendungsart == StringC(u"DIALOGPOST"))
        familyType(info, result, result.DialogPost, u"Dialogpost",
                   PostageState.GlDialogPostConfig.AuslandsBriefMoeglich != 0);
    // Copied last so that a foreign shipment's change to "BRIEF" reaches the result.
    result.Sendungsart = info.Sendungsart;
}

bool transportByAir(dp_SendungsInfo const& info)
{
    bool const byAir = info.TransportWeg == StringC(kLuft);
    bool const byLand = info.TransportWeg == StringC(kLand);
    // "LAND" wins over a configured Luftweg; a route that is neither word follows Luftweg.
    return byAir || (!byLand && PostageState.GlAuslandBriefConfig.Luftweg != 0);
}

bool applyTransportRoute(dp_SendungsInfo const& info, dp_SendungsFreimachungsInfo& result)
{
    bool const air = transportByAir(info);
    // National shipments leave here so that the family text in InfoText survives.
    if (result.Inland)
        return air;
    // Within Europe the air mail text is set for land transport too, and no transport mark is
    // written.
    if (result.Europa || result.EU) {
        result.InfoText = StringC(kAirMail);
        return air;
    }
    // Beyond Europe the letter carries its route.
    result.Transportvermerk = StringC(air ? kLuft : kLand);
    if (air)
        result.InfoText = StringC(kAirMail);
    return air;
}

void assignInducer(MandantC const& mandant, dp_SendungsFreimachungsInfo& result)
{
    // The family flags are tested before Inland because national InfoPost and DialogPost have
    // Inland set as well and would otherwise get the letter inducer.
    StringC const& id = result.InfoPost || result.DialogPost ? mandant.EinliefererDialogPost
                        : result.Inland                      ? mandant.EinliefererBriefPost
                                                             : mandant.EinliefererAuslandBriefPost;
    takeInducer(id, result, kInducerUndefined);
}

void assignConsolidator(dp_SendungsInfo const& info, dp_SendungsFreimachungsInfo& result,
                        Produkt const& product)
{
    if (info.Konsolidierer.is_null())
        return;
    int const at = GlKonsolVertragspartner.FindKonsolidierer(info.Konsolidierer);
    if (at < 0)
        endRun(postage::kConsolidatorMissingExitCode,
               u"DPDV-Fehler: Der Konsolidierer '%1%' konnte nicht gefunden werden.", info.Konsolidierer);
    KonsolidiererC const& consolidator = GlKonsolVertragspartner[at];
    bool const bze = !info.Leitregion.is_null();
    int const contractCode = bze ? product.BZECode : product.BZACode;
    // A code of 0 means undefined. This is checked before the references are searched, so it ends
    // the run even if no reference serves the product.
    if (contractCode == 0)
        endRun(postage::kContractCodeExitCode,
               bze ? u"DPDV-Freimachung: Im Produkt '%1%' ist der BZECode nicht definiert"
                   : u"DPDV-Freimachung: Im Produkt '%1%' ist der BZACode nicht definiert",
               product.Name);
    EinliefererVerweisListe const& references =
        bze ? consolidator.BZEEinlieferer : consolidator.BZAEinlieferer;
    int const ref = bze ? references.FindAlsLeitregionProdukt(info.Leitregion, result.ProduktCode)
                        : references.FindAlsProdukt(result.ProduktCode);
    // Nothing has been written to the result yet, so the inducer from assignInducer stays in
    // force.
    if (ref < 0)
        return;
    EinliefererVerweis const& reference = references[ref];
    result.KonsolidiererID = info.Konsolidierer;
    result.Vertragstyp = bze ? 2 : 1;
    result.VertragsCode = contractCode;
    result.RabattCodes = bze ? product.GetBZERabattProductCodes() : product.GetBZARabattProductCodes();
    // Replaces the inducer, production site and posting postcode set by assignInducer.
    takeInducer(reference.Einlieferer, result,
                bze ? kInducerUndefined
                    : u"DPDV-Freimachung: Die Produktionsstaette '%1%' aus der Entgeltabrechnung wurde nicht "
                      u"definiert.");
    result.SoftwareKonsolidierer = consolidator.Softwarekonsolidierer ? 1 : 0;
    result.ExternerKonsolidierer = consolidator.Extern ? 1 : 0;
    if (!reference.KonsolidiererNr.is_null())
        result.KonsolidiererNr = reference.KonsolidiererNr;
}
