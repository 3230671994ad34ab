/*
 * Files letter references in two steps, first under an entry and then under a routing region
 * within it. The list's AddSendung gets the entry from entryFor, which asks find and appends an
 * entry when nothing matches; regionOf then derives the region, and groupOf finds or appends its
 * group. Both searches run from the front and take the first match, so entries and groups stay in
 * the order in which their first letters came.
 */
#include "postage/UPNVerweisListe.h"

#include <array>
#include <memory>
#include <string_view>
#include <utility>

namespace {

// The routing region is the first two of the postcode's five digits.
constexpr size_t kPostcodeDigits = 5;
constexpr size_t kRegionDigits = 2;

StringC regionOf(const StringC& sortText)
{
    // A shorter postcode is filled up with '0' in front. Two characters live inside the string: a
    // region costs no allocation per letter.
    std::u16string_view const postcode = sortText.view();
    // "1067" has one place to fill: region[0] becomes '0' and region[1] takes postcode[0], giving
    // "01", the same as for "01067". An empty postcode gives "00". The subtraction is made only
    // for short postcodes, because the unsigned size would wrap for longer ones.
    size_t const filled = postcode.size() < kPostcodeDigits ? kPostcodeDigits - postcode.size() : 0;
    std::array<char16_t, kRegionDigits> region{};
    for (size_t i = 0; i < region.size(); ++i)
        region[i] = i < filled ? u'0' : postcode[i - filled];
    return StringC(std::u16string_view(region.data(), region.size()));
}

// The entry's own Softwarekonsolidierer flag is not compared, so process name and part alone
// decide.
bool joinsSoftwareEntry(const dp_UPNVerweis& entry, const dp_UPNVerweisListe::Konsolidierungsdaten& data)
{
    return entry.UniqueProcessName == data.UniqueProcessName && entry.TeilNr == data.TeilNr;
}

// The first condition keeps other letters out of software entries, even when all their data agree.
bool joinsEntry(const dp_UPNVerweis& entry, const dp_UPNVerweisListe::Konsolidierungsdaten& data)
{
    return !entry.Softwarekonsolidierer && entry.UniqueProcessName == data.UniqueProcessName &&
           entry.TeilNr == data.TeilNr && entry.EinliefererLeitregion == data.EinliefererLeitregion &&
           entry.KonsolidiererID == data.KonsolidiererID &&
           entry.KonsolidierungsNr == data.KonsolidierungsNr && entry.ProduktCode == data.ProduktCode &&
           entry.Vertragsart == data.Vertragsart && entry.SortierungNachAnzahl == data.SortierungNachAnzahl;
}

} // namespace

void dp_UPNVerweis::AddSendung(StringC const& region, dp_SendungsVerweis& reference)
{
    groupOf(region).Sendungen.Add(reference);
}

void dp_UPNVerweis::AddSendung(dp_SendungsVerweis&& reference)
{
    // The group is looked up before the reference is moved from: since C++17 the object expression
    // of a call is evaluated before its arguments. Sortiertext must still be intact at that point,
    // so keep this order if the statement is split up.
    groupOf(regionOf(reference.Sortiertext))
        .Sendungen.AddAsPointer(std::make_unique<dp_SendungsVerweis>(std::move(reference)));
}

dp_UPNLeitregion& dp_UPNVerweis::groupOf(StringC const& region)
{
    // Groups are not sorted by region. Postcodes 80331, 01067 and 80999 leave the groups "80" and
    // "01", the first holding two letters.
    for (int i = 0; i < Leitregionen.count(); ++i)
        if (Leitregionen[i].Leitregion == region)
            return Leitregionen[i];
    dp_UPNLeitregion& group = Leitregionen.AddNew();
    group.Leitregion = region;
    return group;
}

int dp_UPNVerweisListe::find(Konsolidierungsdaten const& data) const
{
    for (int i = 0; i < count(); ++i) {
        const dp_UPNVerweis& entry = (*this)[i];
        // The letter's flag, not the entry's, chooses which rule applies.
        if (data.Softwarekonsolidierer ? joinsSoftwareEntry(entry, data) : joinsEntry(entry, data))
            return i;
    }
    return -1;
}

dp_UPNVerweis& dp_UPNVerweisListe::AddSendung(Konsolidierungsdaten const& data, dp_SendungsVerweis& reference)
{
    dp_UPNVerweis& entry = entryFor(data);
    entry.AddSendung(regionOf(reference.Sortiertext), reference);
    return entry;
}

dp_UPNVerweis& dp_UPNVerweisListe::entryFor(Konsolidierungsdaten const& data)
{
    const int found = find(data);
    // Both branches yield a reference into the list, so the fields set below are those of the
    // stored entry.
    dp_UPNVerweis& entry = found >= 0 ? (*this)[found] : AddNew();
    // An entry that already exists keeps the data of the letter that made it: with a Rabattsatz of
    // 0.1 there, a joining letter with 0.2 changes nothing. A datum newly compared in joinsEntry
    // must also be copied here, or later letters would be compared with its default.
    if (found < 0) {
        entry.UniqueProcessName = data.UniqueProcessName;
        entry.TeilNr = data.TeilNr;
        entry.KonsolidiererID = data.KonsolidiererID;
        entry.EinliefererLeitregion = data.EinliefererLeitregion;
        entry.SoftFileID = data.SoftFileID;
        entry.KonsolidierungsNr = data.KonsolidierungsNr;
        entry.ProduktCode = data.ProduktCode;
        entry.Vertragsart = data.Vertragsart;
        entry.Softwarekonsolidierer = data.Softwarekonsolidierer;
        entry.SortierungNachAnzahl = data.SortierungNachAnzahl;
        entry.Rabattsatz = data.Rabattsatz;
        entry.Aufwand = data.Aufwand;
    }
    return entry;
}

dp_UPNVerweis& dp_UPNVerweisListe::AddSendung(StringC const& uniqueProcessName, int partNumber,
                                              StringC const& consolidatorId, StringC const& inducerRegion,
                                              int softFileId, int consolidationNumber, int productCode,
                                              VertragE contract, dp_SendungsVerweis& reference, bool software,
                                              bool sortByCount, float discountRate, float effort)
{
    // The designators must follow the declaration order of the struct, and a field left out would
    // silently get its default. The temporary lives until the call is over; the returned reference
    // is to the list's entry, not to it.
    return AddSendung(Konsolidierungsdaten{.UniqueProcessName = uniqueProcessName,
                                           .TeilNr = partNumber,
                                           .KonsolidiererID = consolidatorId,
                                           .EinliefererLeitregion = inducerRegion,
                                           .SoftFileID = softFileId,
                                           .KonsolidierungsNr = consolidationNumber,
                                           .ProduktCode = productCode,
                                           .Vertragsart = contract,
                                           .Softwarekonsolidierer = software,
                                           .SortierungNachAnzahl = sortByCount,
                                           .Rabattsatz = discountRate,
                                           .Aufwand = effort},
                      reference);
}
