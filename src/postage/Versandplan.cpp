/*
 * Books shipment numbers into a plan and counts them. Both domestic functions check the postcode's
 * length against the last one before they touch a division. Letters are gathered in one division
 * per routing region, while Infopost continues a division only as long as its numbers run on. A
 * plan whose Produkt is kStandardKompakt keeps product plans besides its divisions, and foreign
 * shipments go to one sub-plan per product.
 */
#include "postage/Versandplan.h"

#include "postage/Paketierung.h"
#include "postage/PostageExitCodes.h"
#include "postage/PostageValues.h"

PaketierungsBaumFactory GlNewPaketierungsBaum = &NewPaketierungsBaum;

namespace {

// The routing region: the postcode's first two characters as a number.
int routingRegion(const StringC& plz)
{
    // "80331" gives 80 and "01067" gives 1, but "1067" would give 10. Postcodes of mixed length
    // would thus scatter one region over several divisions, which checkPostcodeFormat prevents.
    StringC region;
    region.substring(plz, 0, plz.length() < 2 ? plz.length() : 2);
    return region.to_int();
}

} // namespace

void Versandplan::checkPostcodeFormat(const StringC& plz)
{
    // The first postcode has nothing to be compared with; after that, comparing with the one
    // before is enough, as each accepted postcode hands its length on.
    if (LetztePLZ.is_used() && LetztePLZ.length() != plz.length())
        postage::endRun(
            postage::kPostcodeFormatExitCode,
            StringC(u"DPDV-Fehler: Fuer die DP-DV-Freimachung muessen alle PLZ im selben Format sein."));
    LetztePLZ = plz;
}

void Versandplan::AddSendungsnummerInland(int number, const StringC& plz, const StringC& produktName,
                                          int produktCode, int ermaessigungProduktCode,
                                          const RabattProductCodes& rabattCodes, bool simuliert)
{
    checkPostcodeFormat(plz);
    // A joined plan holds letters of several products, so the product codes go to the product
    // plans below; otherwise the plan itself takes the codes of the latest letter.
    const bool joined = Produkt == kStandardKompakt;
    if (!joined) {
        ProduktCode = produktCode;
        ErmaessigungProduktCode = ermaessigungProduktCode;
        RabattCodes = rabattCodes;
    } else if (produktName == u"STANDARD") {
        ++AnzStandard;
    } else if (produktName == u"KOMPAKT") {
        ++AnzKompakt;
    }

    const int region = routingRegion(plz);
    EinteilungC* division = nullptr;
    for (int i = 0; i < Einteilungen.count() && division == nullptr; ++i)
        if (Einteilungen[i].Einteilung == region)
            division = &Einteilungen[i];
    if (division == nullptr) {
        division = &Einteilungen.AddNew();
        division->Einteilung = region;
    }
    division->take(number);

    // A simulated booking has by now changed the counters and the division, but it leaves the
    // product plans alone.
    if (!joined || simuliert)
        return;
    Produktplan* plan = nullptr;
    for (int i = 0; i < Produktplaene.count() && plan == nullptr; ++i)
        if (Produktplaene[i].Produkt == produktName)
            plan = &Produktplaene[i];
    if (plan == nullptr) {
        plan = &Produktplaene.AddNew();
        plan->set(produktName, produktCode, ermaessigungProduktCode);
    }
    plan->addShipment(region, number);
}

void Versandplan::AddSendungsnummerInfopostInland(int number, const StringC& plz,
                                                  const StringC& /*produktName*/, int produktCode,
                                                  int palettenPrez, int behaelterPrez, bool simuliert)
{
    checkPostcodeFormat(plz);
    ProduktCode = produktCode;
    // Simulated bookings share the key 0, so a change of postcode does not split them. Real ones
    // use the whole postcode, not the two-digit region.
    const int key = simuliert ? 0 : plz.to_int();
    // Only the latest divisions of this postcode can continue: a division of another postcode in
    // between ends the run of numbers.
    for (int i = Einteilungen.count() - 1; i >= 0 && Einteilungen[i].Einteilung == key; --i) {
        EinteilungC& division = Einteilungen[i];
        // A division ending at 11 takes number 12 if pallet and container agree; number 13, or
        // another container, opens a new one.
        if (division.PalettenPrez == palettenPrez && division.BehaelterPrez == behaelterPrez &&
            division.Bis == number - 1) {
            division.take(number);
            return;
        }
    }
    EinteilungC& division = Einteilungen.AddNew();
    division.Einteilung = key;
    division.Von = number;
    division.Bis = number;
    division.PalettenPrez = palettenPrez;
    division.BehaelterPrez = behaelterPrez;
}

Teilversandplan& Versandplan::AddSendungsnummerAusland(int number, const StringC& lkz,
                                                       const StringC& produktName, double gewicht,
                                                       int produktCode)
{
    Teilversandplan* subPlan = nullptr;
    for (int i = 0; i < Teilversandplaene.count() && subPlan == nullptr; ++i)
        if (Teilversandplaene[i].Produkt == produktName)
            subPlan = &Teilversandplaene[i];
    if (subPlan == nullptr) {
        subPlan = &Teilversandplaene.AddNew();
        // Runs only for a new sub-plan, so flags and product code stay those of its first
        // shipment.
        subPlan->set(produktName, Sendungsart, produktCode);
    }
    subPlan->AddShipment(number, lkz);
    // AddShipment records only the destination run, so count and weight have to be raised here.
    ++subPlan->Anzahl;
    subPlan->Gewicht += gewicht;
    return *subPlan;
}

int Versandplan::Gesamtanzahl() const
{
    int shipments = 0;
    for (int i = 0; i < Einteilungen.count(); ++i)
        shipments += Einteilungen[i].Stueck();
    // Sub-plans count only when the divisions add up to 0; the two sums are never mixed. Divisions
    // of 10 and 5 pieces give 15, whatever the sub-plans hold.
    if (shipments != 0)
        return shipments;
    for (int i = 0; i < Teilversandplaene.count(); ++i)
        shipments += Teilversandplaene[i].Anzahl;
    return shipments;
}
