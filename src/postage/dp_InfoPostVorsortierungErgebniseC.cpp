#include "postage/dp_InfoPostVorsortierungErgebniseC.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <string>

#include "core/StringC.h"
#include "postage/AbrechnungsPreise.h"
#include "postage/Paketierung.h"
#include "postage/SendungenSortierung.h"
#include "postage/Versandplan.h"

namespace {

// A rate at or below this is no discount the plan reached.
constexpr float kNoRate = 0.0001f;

constexpr int kPostcode = 5;
constexpr int kRoutingRegion = 2;
constexpr int kRoutingZone = 1;

// The discount of `count` pieces at `rate` of `postage`. The rate enters as the decimal it was
// written as (the shortest text that reads back as the same float: 0.03, not 0.0299999993), and the
// product is exact, so that the amount is the one a reader of the rate works out by hand.
DecimalFloat discount(int count, float rate, const DecimalFloat& postage)
{
    char text[64];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, rate);
    return DecimalFloat(static_cast<long double>(count)) *
           DecimalFloat(StringC(std::string(text, written.ptr))) * postage;
}

// Two counts of one level; a damaged store's ranges must not overflow them.
int together(int first, int second)
{
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(first) + second, INT_MIN, INT_MAX));
}

// The better of two presorting rates the plan reached: the first when it was reached and is a rate.
float reachedRate(int firstCount, float firstRate, int secondCount, float secondRate)
{
    if (firstCount > 0 && firstRate > kNoRate)
        return firstRate;
    if (secondCount > 0 && secondRate > kNoRate)
        return secondRate;
    return 0;
}

} // namespace

void dp_InfoPostVorsortierungErgebniseC::set(const Versandplan& plan, const AbrechnungsPreis& price,
                                             int topUp)
{
    const Paketierung& packing = Paketierung::von(plan);
    const int byPostcode =
        together(packing.getAnzahlSendungenBehaelter(kPostcode), packing.getAnzahlSendungenBunde(kPostcode));
    const int byRegion = together(packing.getAnzahlSendungenBehaelter(kRoutingRegion),
                                  packing.getAnzahlSendungenBunde(kRoutingRegion));
    const int palletsByRegion = packing.getAnzahlSendungenPaletten(kRoutingRegion);
    const int palletsByZone = packing.getAnzahlSendungenPaletten(kRoutingZone);
    const DecimalFloat& postage = price.Entgelt;

    using Entry = dp_InfoPostVorsortierungErgebnisC;
    append(Entry::kBehaelterUndBunde, plan.VorsortBehaelterPLZCode, byPostcode,
           price.ProzentVorsortBehaelterPLZ, kPostcode, postage);
    append(Entry::kBehaelterUndBunde, plan.VorsortBehaelterLRCode, byRegion, price.ProzentVorsortBehaelterLR,
           kRoutingRegion, postage);
    append(Entry::kPaletten, plan.VorsortPaletteLRCode, palletsByRegion, price.ProzentVorsortPaletteLR,
           kRoutingRegion, postage);
    append(Entry::kPaletten, plan.VorsortPaletteLZCode, palletsByZone, price.ProzentVorsortPaletteLZ,
           kRoutingZone, postage);
    if (topUp < 1)
        return;
    // Topped-up pieces travel with the plan, so they earn the best container and pallet rates it reached.
    const float rate =
        reachedRate(byPostcode, price.ProzentVorsortBehaelterPLZ, byRegion, price.ProzentVorsortBehaelterLR) +
        reachedRate(palletsByRegion, price.ProzentVorsortPaletteLR, palletsByZone,
                    price.ProzentVorsortPaletteLZ);
    Entry& entry = AddNew();
    entry.Art = Entry::kAufzahlung;
    entry.Anzahl = topUp;
    entry.Rabattsatz = rate;
    entry.Betrag = discount(topUp, rate, postage);
}

void dp_InfoPostVorsortierungErgebniseC::append(int kind, int productCode, int count, float rate, int level,
                                                const DecimalFloat& postage)
{
    if (count == 0)
        return;
    dp_InfoPostVorsortierungErgebnisC& entry = AddNew();
    entry.Art = kind;
    entry.ProduktCode = productCode;
    entry.Anzahl = count;
    entry.Rabattsatz = rate;
    entry.Genauigkeit = level;
    entry.Betrag = discount(count, rate, postage);
}

void dp_InfoPostVorsortierungErgebniseC::set(const SendungenSortierung& node, float rateContainersLR,
                                             float rateContainersPLZ, float ratePalletsLR,
                                             float ratePalletsLZ)
{
    for (int i = 0; i < node.Kinder.count(); ++i)
        set(node.Kinder[i], rateContainersLR, rateContainersPLZ, ratePalletsLR, ratePalletsLZ);
    using Entry = dp_InfoPostVorsortierungErgebnisC;
    switch (node.Typ) {
    case SendungenSortierung::kBehaelterPLZ:
        entryFor(Entry::kBehaelterUndBunde, kPostcode, rateContainersPLZ).Anzahl += node.getAnzahl();
        break;
    case SendungenSortierung::kBehaelterLR:
        entryFor(Entry::kBehaelterUndBunde, kRoutingRegion, rateContainersLR).Anzahl += node.getAnzahl();
        break;
    case SendungenSortierung::kPaletteLR:
        entryFor(Entry::kPaletten, kRoutingRegion, ratePalletsLR).Anzahl += node.getAnzahl();
        break;
    case SendungenSortierung::kPaletteLZ:
        entryFor(Entry::kPaletten, kRoutingZone, ratePalletsLZ).Anzahl += node.getAnzahl();
        break;
    default:
        break;
    }
}

dp_InfoPostVorsortierungErgebnisC& dp_InfoPostVorsortierungErgebniseC::entryFor(int kind, int level,
                                                                                float rate)
{
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].Art == kind && (*this)[i].Genauigkeit == level)
            return (*this)[i];
    dp_InfoPostVorsortierungErgebnisC& entry = AddNew();
    entry.Art = kind;
    entry.Genauigkeit = level;
    entry.Rabattsatz = rate;
    return entry;
}
