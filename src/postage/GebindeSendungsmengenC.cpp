/*
 * Sorts shipment plans into bundles by product and software-consolidator file id, and answers
 * which routing region and how many shipments a bundle has. A plan enters through the collection,
 * which picks the product by name; the product then picks or opens the bundle, and the bundle
 * appends the pair. An index of the stored plans, built once and shared by the products, fills a
 * new file-id bundle in one go. Pairs hold only addresses, so statements and plans must stay in
 * place while bundles or index are in use.
 */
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
    // Region 5 becomes "05", so regions can be compared as text.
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
        // Divisions 5 and 5 give "05"; 5 and 12 give an empty text, as does a single division with
        // region 0.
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
        // Compares values, not addresses: a second object with the same number and run id is a
        // duplicate, and the pair entered first stays.
        if (pair.Abrechnung->Nummer == abrechnung.Nummer && pair.Plan->Mehrzweckfeld == plan.Mehrzweckfeld)
            return;
    }
    Paare.Add(GebindeEntgeltabrechnungVersandplanC(abrechnung, plan));
}

GebindeVersandplaeneProSoftFileID::GebindeVersandplaeneProSoftFileID(Entgeltabrechnungen& statements)
{
    for (int s = 0; s < statements.count(); ++s) {
        Entgeltabrechnung& abrechnung = statements[s];
        for (int p = 0; p < abrechnung.Versandplaene.count(); ++p) {
            Versandplan& plan = abrechnung.Versandplaene[p];
            // Plans with a negative id are collected too, but the product asks only for ids from 0
            // up.
            plans_[plan.SoftwarekonsolidiererFileID].emplace_back(abrechnung, plan);
        }
    }
}

const std::vector<GebindeEntgeltabrechnungVersandplanC>*
GebindeVersandplaeneProSoftFileID::find(int softFileID) const
{
    const auto found = plans_.find(softFileID);
    return found != plans_.end() ? &found->second : nullptr;
}

void GebindeSoftFileIDC::EintragenAllerVersandplaeneDerSoftFileID(
    const GebindeVersandplaeneProSoftFileID* index)
{
    if (index != nullptr) {
        if (const auto* plans = index->find(SoftFileID))
            for (const GebindeEntgeltabrechnungVersandplanC& pair : *plans)
                FindOrCreate(*pair.Abrechnung, *pair.Plan);
        // The index counts as complete: an id it lacks adds nothing, and the store is not walked
        // as a fallback.
        return;
    }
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
            // With pairs 05 (not BZE), 12 (BZE), 12 (not BZE) the result is "12"; a further
            // non-BZE pair with 05 would make it empty.
            region = pairRegion;
            continue;
        }
        if (region.is_used() && region != pairRegion)
            return StringC();
        region = pairRegion;
    }
    return region;
}

namespace {

std::u16string pairKey(const Entgeltabrechnung& abrechnung, const Versandplan& plan)
{
    // The separator keeps the two parts apart: without it, number 1 with run id "23" and number 12
    // with run id "3" would share the key "123".
    std::u16string key(StringC(abrechnung.Nummer, 10).view());
    key += u'\x1f';
    key += plan.Mehrzweckfeld.view();
    return key;
}

} // namespace

void GebindeProduktC::indexPairs(const GebindeSoftFileIDC& bundle, int first)
{
    // Starts at the first pair not yet indexed; if the bundle refused a duplicate, the loop does
    // not run.
    for (int i = first; i < bundle.Paare.count(); ++i)
        pairs_.insert(pairKey(*bundle.Paare[i].Abrechnung, *bundle.Paare[i].Plan));
}

bool GebindeProduktC::holdsPair(const Entgeltabrechnung& abrechnung, const Versandplan& plan) const
{
    return pairs_.contains(pairKey(abrechnung, plan));
}

void GebindeProduktC::FindOrCreate(Entgeltabrechnung& abrechnung, Versandplan& plan,
                                   const GebindeVersandplaeneProSoftFileID* index)
{
    if (plan.SoftwarekonsolidiererFileID >= 0) {
        const auto found = bundleOfFileID_.find(plan.SoftwarekonsolidiererFileID);
        if (found != bundleOfFileID_.end()) {
            GebindeSoftFileIDC& bundle = Gebinde[found->second];
            // Taken before the append, so that only a newly added pair is indexed.
            const int first = bundle.Paare.count();
            bundle.FindOrCreate(abrechnung, plan);
            indexPairs(bundle, first);
            return;
        }
        GebindeSoftFileIDC& bundle = Gebinde.AddNew();
        bundleOfFileID_.emplace(plan.SoftwarekonsolidiererFileID, Gebinde.count() - 1);
        // Must be set before the stored plans are entered, since they are selected by this id.
        bundle.SoftFileID = plan.SoftwarekonsolidiererFileID;
        bundle.EintragenAllerVersandplaeneDerSoftFileID(index);
        // Adds the plan itself if it is not among the stored ones; otherwise the duplicate check
        // leaves the bundle unchanged.
        bundle.FindOrCreate(abrechnung, plan);
        indexPairs(bundle, 0);
        return;
    }
    // Also finds pairs that came in through a file-id bundle of this product.
    if (holdsPair(abrechnung, plan))
        return;
    GebindeSoftFileIDC& bundle = Gebinde.AddNew();
    bundle.Paare.Add(GebindeEntgeltabrechnungVersandplanC(abrechnung, plan));
    indexPairs(bundle, 0);
}

void GebindeSendungsmengenC::FindOrCreate(Entgeltabrechnung& abrechnung, Versandplan& plan)
{
    // Plans without file id never read the index, so it may still be null for them.
    if (plan.SoftwarekonsolidiererFileID >= 0 && !storedPlans_)
        storedPlans_ = std::make_shared<const GebindeVersandplaeneProSoftFileID>(GlEntgeltabrechnungen);
    for (int i = count() - 1; i >= 0; --i)
        if ((*this)[i].ProduktName == plan.Produkt) {
            (*this)[i].FindOrCreate(abrechnung, plan, storedPlans_.get());
            return;
        }
    GebindeProduktC& product = AddNew();
    product.ProduktName = plan.Produkt;
    // Comes from the product's first plan; later plans are matched by name alone.
    product.ProduktCode = plan.ProduktCode;
    product.FindOrCreate(abrechnung, plan, storedPlans_.get());
}
