// Collecting letters and bundles into consolidator productions and their shipment quantities.
#include "postage/KonsolProduktionenC.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/EventLogC.h"
#include "postage/ConsolidationExitCodes.h"
#include "postage/Entgeltabrechnung.h"
#include "postage/GebindeSendungsmengenC.h"
#include "postage/Mandanten.h"
#include "postage/PostageValues.h"
#include "postage/Preise.h"
#include "postage/ProduktCash.h"

namespace {

// A consolidator is chosen per routing region: the first two digits of the postcode.
constexpr int kRegionDigits = 2;

// A postcode with fewer than two digits is used whole, since the length is capped by the text:
// "53113" gives "53", "5" stays "5" and an empty postcode gives an empty region.
StringC regionOf(const StringC& postcode)
{
    return StringC(postcode.view().substr(0, std::min<size_t>(kRegionDigits, postcode.view().size())));
}

// A quantity takes its letters one at a time, thousands of them. The list's own growth adds a
// 64th of its size at a time, so that every entry would be copied some 64 times over as the list
// grows; doubling the room copies each entry about once.
void makeRoomForOneMore(ListT<KonsolSendungOderGroupC>& entries)
{
    // Called before every Add, so the list never grows by its own small step. From a capacity of 4
    // the room goes to 8, 16, 32; the growth step is the floor for a list without room, where
    // doubling would stay at 0.
    if (entries.count() == entries.capacity())
        entries.reserve(std::max(2 * entries.capacity(), KonsolSendungsmengeC::kGrowthStep));
}

// The reference points at the product held by the cache. `FindOrCreate` keeps its address in
// `PostProdukt`, so the product must stay in place as long as the production is used.
const Produkt& productOfCacheEntry(int position)
{
    if (position < 0 || position >= GlProduktCash.count() || !GlProduktCash[position].Produkt)
        throw std::out_of_range("consolidation: the letter has no product in the product cache");
    return *GlProduktCash[position].Produkt;
}

} // namespace

int KonsolSendungsmengeC::AddSendung(int sendung)
{
    makeRoomForOneMore(Sendungen);
    Sendungen.Add(KonsolSendungOderGroupC(sendung));
    return Sendungen.count();
}

// A bundle is one entry however many shipments it has, so the returned count is one of entries,
// not of shipments.
int KonsolSendungsmengeC::AddGroup(int bundleIndex, unsigned anzahl)
{
    makeRoomForOneMore(Sendungen);
    Sendungen.Add(KonsolSendungOderGroupC(bundleIndex, anzahl));
    return Sendungen.count();
}

// Bundles of 120 and 80 shipments give 200 from two entries. For letters alone the sum equals the
// number of entries, as each has an `Anzahl` of 1.
unsigned KonsolSendungsmengeC::getAnzahlSendungen() const
{
    unsigned anzahl = 0;
    for (int i = 0; i < Sendungen.count(); ++i)
        anzahl += Sendungen[i].Anzahl;
    return anzahl;
}

// Without a product the candidates are asked for with product code 0.
int KonsolProduktionC::produktCode() const
{
    return PostProdukt != nullptr ? PostProdukt->ProduktCode : 0;
}

// The quantity keeps the address of the mandant but its own copy of the candidates, so the mandant
// must outlive the collecting. The caller adds the entry; a new quantity comes back empty.
KonsolSendungsmengeC& KonsolProduktionC::findOrCreate(const MandantC& mandant,
                                                      const KonsolidiererReferenzenC& candidates,
                                                      bool limited)
{
    // Newest first, because a quantity that is full is followed by its successor. The 5001st
    // letter still goes into the first quantity, the 5002nd opens another, and later letters find
    // that one without passing the full one.
    for (int i = Sendungsmengen.count() - 1; i >= 0; --i) {
        KonsolSendungsmengeC& quantity = Sendungsmengen[i];
        if (quantity.Mandant == nullptr || quantity.Mandant->MandantID != mandant.MandantID ||
            !GleicheReferenzen(quantity.Referenzen, candidates))
            continue;
        // Letters count one shipment each: their number is the entries' count, which a run of
        // many letters must not add up letter by letter.
        if (limited && static_cast<unsigned>(quantity.Sendungen.count()) > kMaxSendungenJeMenge)
            continue;
        return quantity;
    }
    KonsolSendungsmengeC& quantity = Sendungsmengen.AddNew();
    quantity.Mandant = &mandant;
    quantity.Referenzen = candidates;
    return quantity;
}

KonsolSendungsmengeC& KonsolProduktionC::FindOrCreate(MandantC& mandant, int shipment,
                                                      const StringC& postcode)
{
    KonsolidiererReferenzenC candidates;
    // The candidates decide the grouping, not the postcode itself: "53113" and "53227" share
    // region "53" and so their candidates. Equality ignores the region of BZA references, so
    // letters of different regions can also share a quantity when only BZA consolidators serve
    // them.
    mandant.getKonsolidiererReferenzenC(candidates, regionOf(postcode), produktCode());
    KonsolSendungsmengeC& quantity = findOrCreate(mandant, candidates, /*limited=*/true);
    quantity.AddSendung(shipment);
    return quantity;
}

KonsolSendungsmengeC& KonsolProduktionC::FindOrCreate(int bundleIndex, GebindeSoftFileIDC& bundle)
{
    // The statement of the first pair speaks for the whole bundle. A bundle without pairs, or
    // whose first pair has no statement, is looked up with an empty name.
    const StringC mandantName = bundle.Paare.count() > 0 && bundle.Paare[0].Abrechnung != nullptr
                                    ? bundle.Paare[0].Abrechnung->Mandant
                                    : StringC();
    const int index = GlMandanten.FindMandat(mandantName);
    // The run must end here: the index is used right after, and -1 is no position in the list.
    if (index < 0)
        postage::endRun(postage::kConsolidationMandantExitCode,
                        StringC(u"DPDV-Freimachung: Der Mandant '%1%' aus der Entgeltabrechnung wurde nicht "
                                u"definiert."),
                        mandantName);
    MandantC& mandant = GlMandanten[index];
    KonsolidiererReferenzenC candidates;
    mandant.getKonsolidiererReferenzenC(candidates, bundle.GetBZELeitregion(), produktCode());
    // No limit for bundles, because it counts entries and one entry here may stand for many
    // shipments.
    KonsolSendungsmengeC& quantity = findOrCreate(mandant, candidates, /*limited=*/false);
    quantity.AddGroup(bundleIndex, bundle.GetAnzahl());
    return quantity;
}

KonsolSendungsmengeC& KonsolProduktionenC::FindOrCreate(int separation, MandantC& mandant, int shipment,
                                                        int produktCashPos, const StringC& postcode)
{
    // Resolved before the search, so that a position outside the cache throws before a production
    // has been added.
    const Produkt& product = productOfCacheEntry(produktCashPos);
    for (int i = count() - 1; i >= 0; --i) {
        KonsolProduktionC& production = (*this)[i];
        if (production.Separation == separation && production.PostProdukt != nullptr &&
            production.PostProdukt->ProduktCode == product.ProduktCode)
            return production.FindOrCreate(mandant, shipment, postcode);
    }
    KonsolProduktionC& production = AddNew();
    production.Separation = separation;
    production.PostProdukt = &product;
    return production.FindOrCreate(mandant, shipment, postcode);
}

// Bundle i is recorded as `firstIndex` + i, so several bundle products can share one numbering:
// with 10 as first index, three bundles become entries 10, 11 and 12.
int KonsolProduktionenC::FindOrCreate(GebindeProduktC& bundles, int firstIndex)
{
    const Produkt* product = GlPreise.ermittleProdukt(bundles.ProduktCode, StringC(u"BRIEF"));
    if (product == nullptr) {
        SysLog.Error(
            StringC(u"Das Post-Produkt mit dem ProduktCode '%1%' konnte in der dpdv.ini nicht gefunden "
                    u"werden. Das Produkt kann nicht konsolidiert werden"),
            StringC(bundles.ProduktCode, 10), StringC(), StringC(), StringC());
        return 0;
    }
    KonsolProduktionC* production = nullptr;
    // Only the product code counts here, not the separation, and the last matching production
    // wins. A production added for bundles keeps its `Separation` of -1.
    for (int i = count() - 1; i >= 0 && production == nullptr; --i)
        if ((*this)[i].PostProdukt != nullptr && (*this)[i].PostProdukt->ProduktCode == product->ProduktCode)
            production = &(*this)[i];
    if (production == nullptr) {
        production = &AddNew();
        production->PostProdukt = product;
    }
    for (int i = 0; i < bundles.Gebinde.count(); ++i)
        production->FindOrCreate(firstIndex + i, bundles.Gebinde[i]);
    return 0;
}

// The order matters: the candidates A, B and B, A are different lists, and their shipments stay in
// separate quantities.
bool GleicheReferenzen(const KonsolidiererReferenzenC& a, const KonsolidiererReferenzenC& b)
{
    if (a.count() != b.count())
        return false;
    for (int i = 0; i < a.count(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

// The two positions must differ, since the later quantity is emptied and then removed.
void MergeSendungsmengen(ListT<KonsolSendungsmengeC>& quantities, int earlier, int later)
{
    KonsolSendungsmengeC& target = quantities[earlier];
    ListT<KonsolSendungOderGroupC>& entries = quantities[later].Sendungen;
    // Quantities of letters hold thousands of entries: they change lists as they are, in one
    // allocation of the target's array, instead of being copied one by one and the originals freed.
    std::vector<std::unique_ptr<KonsolSendungOderGroupC>> moved(static_cast<size_t>(entries.count()));
    // Taken from the back, so that the positions of the entries still in the list do not shift.
    // Each goes to its old position in `moved`, which keeps the order for the target.
    for (size_t i = moved.size(); i-- > 0;)
        moved[i] = entries.MoveAsPointer(static_cast<int>(i));
    target.Sendungen.reserve(target.Sendungen.count() + static_cast<int>(moved.size()));
    for (std::unique_ptr<KonsolSendungOderGroupC>& entry : moved)
        target.Sendungen.AddAsPointer(std::move(entry));
    // Must come last: `entries` refers to the list inside this quantity.
    quantities.RemoveEntry(later);
}
