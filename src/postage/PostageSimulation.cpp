/*
 * Turns one shipment into a product with its codes, separation, inducer and consolidator, and for
 * a simulation books it into the simulated statements. SimuliereSendung goes through
 * prepareBooking, which reads the configuration if needed, validates the shipment, looks up the
 * mandant and calls SetzeProdukt. That one answers from the run's product cache or searches the
 * price lists and stores the outcome, then adds the data that belongs to the single shipment. The
 * shipment info and the materials are passed by reference and may come back changed, so later
 * steps must work with them as they stand after the product was set. Each failure asks the same
 * reporting switch whether the run ends or the shipment goes on without product.
 */
#include "postage/PostageSimulation.h"

#include <iterator>
#include <memory>

#include "core/EventLogC.h"
#include "inserter/MaterialC.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/Mandanten.h"
#include "postage/PostageConfiguration.h"
#include "postage/PostageExitCodes.h"
#include "postage/PostageState.h"
#include "postage/PostageValues.h"
#include "postage/Preise.h"
#include "postage/ProductAssignment.h"
#include "postage/ProductionSeparations.h"
#include "postage/Produkt.h"
#include "postage/ProduktCash.h"

namespace {

// The reason is appended to this text, so it shares the numbering: %1% is the document and %2% the
// value that the reason may quote.
constexpr char16_t kFailedFor[] = u"Die DV-Freimachung fuers Dokument '%1%' scheitere an folgendem Fehler: ";

bool endsOnFailure()
{
    return PostageState.GlDPDVReporting.AbbruchBeiFehlenderFreimachung;
}

// Does not return, so code behind a call runs only when the reporting switch lets failures pass.
// With the reason u"%2%" the value itself becomes the message after the prefix, as for a
// validation text.
[[noreturn]] void endSimulation(int code, StringC const& document, char16_t const* reason,
                                StringC const& value = StringC())
{
    StringC text(kFailedFor);
    text += StringC(reason);
    SysLog.Exit(code, text, postage::withoutControlCharacters(document),
                postage::withoutControlCharacters(value), StringC(), StringC());
}

// A shipment's failure text holds the shipment's data (mandant, country, kind): it goes into the log
// whole, as the argument of the message, so that a placeholder in the data stays as written.
void logShipmentFailure(StringC const& text)
{
    SysLog.ErrorNotRepeat(StringC(u"%1%"), postage::withoutControlCharacters(text), StringC(), StringC(),
                          StringC());
}

StringC numberText(long long value)
{
    StringC text;
    text.set(value, 10);
    return text;
}

// What the search was asked, so that the missing product can be looked for in the price lists.
void logUnpricedShipment(dp_SendungsInfo const& info, MaterialTypsC const& materials)
{
    // The values come from the documents: a line feed in them must not make a line of its own.
    auto line = [](char16_t const* text, StringC const& value) {
        SysLog.Log(StringC(text), postage::withoutControlCharacters(value), StringC(), StringC(), StringC());
    };
    line(u"DPDVFrei Sendungsinfo Dokument '%1%':", info.Dokument);
    line(u"Mandant: %1%", info.Mandant);
    line(u"Sendungsart: %1%", info.Sendungsart);
    line(u"Laenderkennzeichen: %1%", info.LKZ);
    line(u"Postleitzahl: %1%", info.PLZ);
    StringC weight;
    weight.set(materials.GetTotalWeight(), StringC());
    line(u"Gewicht: %1%g", weight);
    line(u"Blaetter: %1%", numberText(materials.GetTotalNo()));
    if (!info.Aktion.is_null())
        line(u"Aktion: %1%", info.Aktion);
    if (!info.TransportWeg.is_null())
        line(u"TransportWeg: %1%", info.TransportWeg);
}

// Fills the product fields from a remembered product. On a cache miss the price search is handed
// these result fields itself, so only answerFromCache needs this copy.
void copyProductCodes(Produkt const& product, dp_SendungsFreimachungsInfo& result)
{
    result.Produkt = product.Name;
    result.ProduktID = product.ProduktID;
    // The order must match the indexes of PremiumAdressProduktIDs: 0 is Basis, 1 Plus, 2 Fokus, 3
    // Report, 4 Retoure, 5 RetoureExtra and 6 Hybrid. Swapping two entries would give the letter
    // the wrong product id without any error.
    int* const premium[] = {&result.PremiumAdressBasisProduktID,   &result.PremiumAdressPlusProduktID,
                            &result.PremiumAdressFokusProduktID,   &result.PremiumAdressReportProduktID,
                            &result.PremiumAdressRetoureProduktID, &result.PremiumAdressRetoureExtraProduktID,
                            &result.PremiumAdressHybridProduktID};
    for (int i = 0; i < static_cast<int>(std::size(premium)); ++i)
        *premium[i] = product.PremiumAdressProduktIDs[i];
    result.ProduktCode = product.ProduktCode;
    result.AufzahlCode = product.AufzahlCode;
    result.MwSt = product.MwSt;
}

// Needs an entry with a product, because it is dereferenced below; SetzeProdukt turns remembered
// failures away before calling.
void answerFromCache(ProduktCacheEintrag const& entry, dp_SendungsInfo& info,
                     dp_SendungsFreimachungsInfo& result, MaterialTypsC& materials)
{
    // Slot 0 holds the kind of shipment that the search ended up using, which may differ from the
    // one asked for. It is written back into info too, so a hit leaves info with the same kind as
    // the search did.
    result.Sendungsart = entry.Sendungsarten[0];
    info.Sendungsart = result.Sendungsart;
    result.Gewicht = entry.Gewicht;
    result.Restgewicht = entry.Restgewicht;
    result.Dicke = entry.Dicke;
    result.Inland = entry.Inland;
    result.Europa = entry.Europa;
    result.EU = entry.EU;
    result.InfoPost = entry.InfoPost;
    result.DialogPost = entry.DialogPost;
    result.InfoBrief = entry.InfoBrief;
    result.Transportvermerk = entry.Transportvermerk;
    result.InfoText = entry.InfoText;
    result.ProduktCacheIndex = entry.Id;
    copyProductCodes(*entry.Produkt, result);
    // Replaces the caller's materials with those the first search left behind. The production
    // separation reads the envelope from them afterwards, so this has to happen first.
    materials = entry.Materialien;
}

// The mandant's inducer for the kind of shipment, and how its absence is named.
StringC const& inducerOf(MandantC const& mandant, dp_SendungsFreimachungsInfo const& result,
                         char16_t const*& kind)
{
    // Tested before the domestic flag: a domestic DialogPost letter has both set and must get the
    // DialogPost inducer, not the BriefPost one. Every branch also sets the kind, which the caller
    // puts into its message.
    if (result.InfoPost || result.DialogPost) {
        kind = u"DialogPost";
        return mandant.EinliefererDialogPost;
    }
    if (result.Inland) {
        kind = u"BriefPost National";
        return mandant.EinliefererBriefPost;
    }
    kind = u"BriefPost International";
    return mandant.EinliefererAuslandBriefPost;
}

// A mandant that names no inducer for the shipment ends the run, or the shipment goes without
// product. False when the shipment lost its product.
bool mandantNamesInducer(MandantC const& mandant, dp_SendungsFreimachungsInfo& result)
{
    char16_t const* kind = nullptr;
    if (!inducerOf(mandant, result, kind).is_null())
        return true;
    StringC text(u"DPDV-Freimachung: Der Mandant '%1%' definiert keinen Einlieferer fuer ");
    text += StringC(kind);
    if (endsOnFailure())
        SysLog.Exit(postage::kInducerMissingExitCode, text, mandant.MandantID, StringC(), StringC(),
                    StringC());
    // Puts the whole result back to its defaults, the mandant index and the posting day included.
    // The empty product name is what the caller can recognise the loss by.
    result = dp_SendungsFreimachungsInfo();
    text += StringC(u". Die Sendungen werden zurueck gesetzt");
    SysLog.Log(text, mandant.MandantID, StringC(), StringC(), StringC());
    return false;
}

// Searches the price lists for a shipment the cache does not know and remembers the answer,
// a failure included. Null when nothing fits.
Produkt* searchAndRemember(dp_SendungsInfo& info, dp_SendungsFreimachungsInfo& result, MandantC& mandant,
                           MaterialTypsC& materials, bool air)
{
    // Created before info is handed to the steps below, so the entry is made from the same values
    // the failed lookup was asked with. Created later, it could carry a changed kind of shipment
    // and the next equal letter might miss it.
    ProduktCacheEintrag& entry = GlProduktCash.create(info, air);
    int const entryIndex = entry.Id;
    // These three steps come before the search, which takes the domestic, Europe and EU flags and
    // the kind of shipment as input.
    classifyCountry(info, result);
    applyEffectiveShipmentType(info, result);
    applyTransportRoute(info, result);
    int koopCode = 0, bzaCode = 0, bzeCode = 0;
    Produkt* product = GlPreise.ermittleProdukt(
        result.Produkt, info.Sendungsart, result.Inland, result.Europa != 0, result.EU != 0, air,
        result.ProduktID, result.PremiumAdressBasisProduktID, result.PremiumAdressPlusProduktID,
        result.PremiumAdressFokusProduktID, result.PremiumAdressReportProduktID,
        result.PremiumAdressRetoureProduktID, result.PremiumAdressRetoureExtraProduktID,
        result.PremiumAdressHybridProduktID, result.ProduktCode, koopCode, bzaCode, bzeCode,
        result.AufzahlCode, result.Restgewicht, mandant, materials, info.Umschlaege);
    if (product != nullptr) {
        // Measured after the search, which is handed the materials as well, so thickness and
        // weight belong to the make-up that was priced.
        result.Dicke = materials.GetTotalThickness();
        result.Gewicht = materials.GetTotalWeight();
        result.MwSt = product->MwSt;
    } else {
        result.Transportvermerk = StringC();
        result.InfoText = StringC();
    }
    // Asked even when the search found nothing, so with failures ending the run a missing inducer
    // is reported before a missing product.
    if (!mandantNamesInducer(mandant, result))
        product = nullptr;

    // The search may have grown the cache's list; the entry is found again by its index.
    ProduktCacheEintrag& filled = GlProduktCash[entryIndex];
    // The entry owns a copy of the product, independent of the price list. A null here is the
    // remembered failure: the next equal shipment gets null at once instead of a new search.
    filled.Produkt = product != nullptr ? std::make_unique<Produkt>(*product) : nullptr;
    filled.Inland = result.Inland != 0;
    filled.Europa = result.Europa != 0;
    filled.EU = result.EU != 0;
    filled.InfoPost = result.InfoPost != 0;
    filled.DialogPost = result.DialogPost != 0;
    filled.InfoBrief = result.InfoBrief != 0;
    filled.Transportvermerk = result.Transportvermerk;
    filled.InfoText = result.InfoText;
    filled.Restgewicht = result.Restgewicht;
    filled.Dicke = result.Dicke;
    filled.Gewicht = result.Gewicht;
    filled.MaterialIndex = info.MaterialIndex;
    filled.Materialien = materials;
    // Keeps the kind actually used in slot 0, where answerFromCache reads it; nothing is added
    // when it already stands there.
    if (!(filled.Sendungsarten[0] == info.Sendungsart))
        filled.Sendungsarten.AddNewAt(0) = info.Sendungsart;
    result.ProduktCacheIndex = filled.Id;
    // Hands out the entry's own copy, as a cache hit does, so the pointer is good only as long as
    // the cache keeps the entry.
    return product == nullptr ? nullptr : filled.Produkt.get();
}

// Letters in their own envelope material may be produced and accounted apart.
void assignProductionSeparation(dp_SendungsInfo const& info, dp_SendungsFreimachungsInfo& result,
                                MaterialTypsC const& materials)
{
    result.SeparationsName = StringC();
    StringC const& envelope = materials.envelope.MaterialID;
    // With the default settings a domestic letter whose envelope has an id gets that id as
    // separation name, while a foreign one keeps the empty name.
    bool const apart = result.Inland ? PostageState.SeparateEntgeltabrechnungProEnvelopeIDNational
                                     : PostageState.SeparateEntgeltabrechnungProEnvelopeIDInternational;
    if (!envelope.is_null() && apart)
        result.SeparationsName = envelope;
    // A foreign letter that is neither InfoPost nor DialogPost is filed under code 0, so such
    // letters are not separated by product code. For example, two with codes 10 and 20 both pass 0
    // here.
    int const code = result.Inland || result.InfoPost || result.DialogPost ? result.ProduktCode : 0;
    result.ProduktionsSeparationIndex = GlProduktionsSeparations.FindOrCreate(
        code, info.Qualifier, info.Einlieferungstag, result.SeparationsName, -1);
}

} // namespace

Produkt* PostageSimulation::SetzeProdukt(dp_SendungsInfo& info, dp_SendungsFreimachungsInfo& result,
                                         MandantC& mandant, MaterialTypsC& materials)
{
    // Has to run before the route is determined and the cache is asked, since both work from info.
    applyDialogPostSuccession(info);
    // The route changes the search's answer, so the cache key holds it.
    bool const air = transportByAir(info);
    Produkt* product = nullptr;
    if (ProduktCacheEintrag* entry = GlProduktCash.find(info, air)) {
        // An earlier search for the same shipment failed. The result gets no error text here;
        // prepareBooking decides how the failure is reported.
        if (!entry->Produkt)
            return nullptr;
        answerFromCache(*entry, info, result, materials);
        product = entry->Produkt.get();
    } else {
        product = searchAndRemember(info, result, mandant, materials, air);
        if (product == nullptr)
            return nullptr;
    }
    // Done for hits and fresh searches alike and not taken from the cache, because qualifier,
    // posting day, mandant and consolidator data belong to this shipment.
    assignProductionSeparation(info, result, materials);
    assignInducer(mandant, result);
    assignConsolidator(info, result, *product);
    return product;
}

void PostageSimulation::readConfigurationOnFirstUse()
{
    // One filled list, domestic or foreign, is enough to count as read.
    if (GlPreise.Inland.count() != 0 || GlPreise.Ausland.count() != 0)
        return;
    Read_dpdv_ini(configurationFile_);
    GlSimulierteEntgeltabrechnungen.Simuliert = true;
}

dp_SendungsFreimachungsInfo PostageSimulation::SimuliereSendung(dp_SendungsInfo& info,
                                                                MaterialTypsC& materials)
{
    dp_SendungsFreimachungsInfo result;
    MandantC* mandant = nullptr;
    if (Produkt* const product = prepareBooking(info, materials, result, mandant, false)) {
        // The mandant pointer is set here, because prepareBooking returns a product only after it
        // has found the mandant.
        GlSimulierteEntgeltabrechnungen.SendungInAbrechnungAufnehmen(info, result, *mandant, *product,
                                                                     materials);
        // The parked letters are listed per shipment plan: the plan's id names the list.
        result.SendungsplanNr = result.VersandplanID;
    }
    return result;
}

Produkt* PostageSimulation::prepareBooking(dp_SendungsInfo& info, MaterialTypsC& materials,
                                           dp_SendungsFreimachungsInfo& result, MandantC*& mandant,
                                           bool registration)
{
    // Must come first: the failure switch, the mandants and the prices used below are all filled
    // from the file.
    readConfigurationOnFirstUse();
    // The validation receives the result's error text to fill, and both the exit message and the
    // log entry below take it from there.
    if (!info.is_ok(result.Fehlertext)) {
        if (endsOnFailure())
            endSimulation(postage::kShipmentInvalidExitCode, info.Dokument, u"%2%", result.Fehlertext);
        logShipmentFailure(result.Fehlertext);
        return nullptr;
    }
    result.Einlieferungstag = info.Einlieferungstag;

    int const mandantIndex = GlMandanten.FindMandat(info.Mandant);
    if (mandantIndex < 0) {
        if (endsOnFailure())
            endSimulation(postage::kShipmentMandantExitCode, info.Dokument,
                          u"Der Mandant '%2%'  aus der Sendung wurde nicht definiert", info.Mandant);
        // The name is joined into the text instead of passed as a placeholder value, because the
        // finished text also travels back to the caller in the result.
        result.Fehlertext = StringC(u"DPDV-Freimachung: Der Mandant '") + info.Mandant +
                            StringC(u"' aus der Sendung wurde nicht definiert");
        logShipmentFailure(result.Fehlertext);
        return nullptr;
    }
    mandant = &GlMandanten[mandantIndex];
    result.MandantIndex = mandantIndex;
    Produkt* const product = SetzeProdukt(info, result, *mandant, materials);

    if (product == nullptr || result.Produkt.is_null()) {
        if (endsOnFailure()) {
            logUnpricedShipment(info, materials);
            // A specific error text takes precedence and ends the run with its own code; the
            // general message is used only when there is none.
            if (result.Fehlertext.is_used())
                endSimulation(postage::kShipmentProductErrorExitCode, info.Dokument, u"%2%",
                              result.Fehlertext);
            endSimulation(postage::kShipmentUnpricedExitCode, info.Dokument,
                          u"Es konnte kein passendes Produkt gefunden werden");
        }
        if (registration) {
            // The document must not reach a statement: it says why it goes unfranked.
            result.Fehlertext =
                StringC(u"DPDV-Freimachung: Es konnte kein passendes Produkt gefunden werden");
            logShipmentFailure(result.Fehlertext);
        }
        return nullptr;
    }
    // Can be checked only now, since the domestic flag comes from the country classification or
    // the cache entry. A foreign shipment may go without postcode.
    if (info.PLZ.is_null() && result.Inland) {
        if (endsOnFailure())
            endSimulation(postage::kShipmentPostcodeExitCode, info.Dokument,
                          u"Das Feld PLZ ist nicht belegt");
        result.Fehlertext = StringC(u"DPDV-Freimachung: Das Feld PLZ ist nicht belegt");
        logShipmentFailure(result.Fehlertext);
        // The product was already entered into the result, so its name is cleared; otherwise the
        // returned result would still name a product for a shipment that must not be booked.
        result.Produkt = StringC();
        return nullptr;
    }
    return product;
}
