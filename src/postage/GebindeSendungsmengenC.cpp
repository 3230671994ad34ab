#include "postage/GebindeSendungsmengenC.h"

#include "postage/Entgeltabrechnung.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/Versandplan.h"

namespace {

// Routing regions are written with two digits, as the order and the consolidator references hold them.
constexpr int kRegionDigits = 2;

// A division's routing region as text; empty for a division without one.
StringC regionText(const EinteilungC& division)
{
    if (division.Einteilung == 0)
        return StringC();
    StringC text(division.Einteilung, 10);
    text.fillup(u'0', kRegionDigits, StringC::fillupFront);
    return text;
}

bool isBZE(const Entgeltabrechnung* abrechnung)
{
    return abrechnung != nullptr && abrechnung->Vertragstyp == 2;
}

} // namespace

StringC GebindeEntgeltabrechnungVersandplanC::GetBZELeitregion() const
{
    StringC region;
    if (Plan == nullptr)
        return region;
    for (int i = 0; i < Plan->Einteilungen.count(); ++i) {
        const StringC text = regionText(Plan->Einteilungen[i]);
        if (text.is_null() || (region.is_used() && text != region))
            return StringC();
        region = text;
    }
    return region;
}

void GebindeSoftFileIDC::FindOrCreate(Entgeltabrechnung& abrechnung, Versandplan& plan)
{
    for (int i = Paare.count() - 1; i >= 0; --i) {
        const GebindeEntgeltabrechnungVersandplanC& pair = Paare[i];
        if (pair.Abrechnung->Nummer == abrechnung.Nummer && pair.Plan->Mehrzweckfeld == plan.Mehrzweckfeld)
            return;
    }
    Paare.Add(GebindeEntgeltabrechnungVersandplanC(abrechnung, plan));
}

void GebindeSoftFileIDC::EintragenAllerVersandplaeneDerSoftFileID()
{
    for (int s = 0; s < GlEntgeltabrechnungen.count(); ++s) {
        Entgeltabrechnung& abrechnung = GlEntgeltabrechnungen[s];
        for (int p = 0; p < abrechnung.Versandplaene.count(); ++p)
            if (abrechnung.Versandplaene[p].SoftwarekonsolidiererFileID == SoftFileID)
                FindOrCreate(abrechnung, abrechnung.Versandplaene[p]);
    }
}

unsigned GebindeSoftFileIDC::GetAnzahl() const
{
    unsigned anzahl = 0;
    for (int i = 0; i < Paare.count(); ++i)
        anzahl += static_cast<unsigned>(Paare[i].Plan->Gesamtanzahl());
    return anzahl;
}

StringC GebindeSoftFileIDC::GetBZELeitregion() const
{
    StringC region;
    for (int i = 0; i < Paare.count(); ++i) {
        const StringC pairRegion = Paare[i].GetBZELeitregion();
        if (pairRegion.is_null())
            return StringC();
        // A BZE statement is consolidated in its own routing region, whatever came before it.
        if (isBZE(Paare[i].Abrechnung)) {
            region = pairRegion;
            continue;
        }
        if (region.is_used() && region != pairRegion)
            return StringC();
        region = pairRegion;
    }
    return region;
}

void GebindeProduktC::FindOrCreate(Entgeltabrechnung& abrechnung, Versandplan& plan)
{
    if (plan.SoftwarekonsolidiererFileID >= 0) {
        for (int i = Gebinde.count() - 1; i >= 0; --i)
            if (Gebinde[i].SoftFileID == plan.SoftwarekonsolidiererFileID) {
                Gebinde[i].FindOrCreate(abrechnung, plan);
                return;
            }
        GebindeSoftFileIDC& bundle = Gebinde.AddNew();
        bundle.SoftFileID = plan.SoftwarekonsolidiererFileID;
        bundle.EintragenAllerVersandplaeneDerSoftFileID();
        bundle.FindOrCreate(abrechnung, plan);
        return;
    }
    for (int i = Gebinde.count() - 1; i >= 0; --i) {
        const ListT<GebindeEntgeltabrechnungVersandplanC>& pairs = Gebinde[i].Paare;
        for (int j = pairs.count() - 1; j >= 0; --j)
            if (pairs[j].Abrechnung->Nummer == abrechnung.Nummer &&
                pairs[j].Plan->Mehrzweckfeld == plan.Mehrzweckfeld)
                return;
    }
    Gebinde.AddNew().Paare.Add(GebindeEntgeltabrechnungVersandplanC(abrechnung, plan));
}

void GebindeSendungsmengenC::FindOrCreate(Entgeltabrechnung& abrechnung, Versandplan& plan)
{
    for (int i = count() - 1; i >= 0; --i)
        if ((*this)[i].ProduktName == plan.Produkt) {
            (*this)[i].FindOrCreate(abrechnung, plan);
            return;
        }
    GebindeProduktC& product = AddNew();
    product.ProduktName = plan.Produkt;
    product.ProduktCode = plan.ProduktCode;
    product.FindOrCreate(abrechnung, plan);
}
