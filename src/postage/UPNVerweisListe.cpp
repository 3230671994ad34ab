#include "postage/UPNVerweisListe.h"

namespace {

// The routing region is the first two of the postcode's five digits.
constexpr int kPostcodeDigits = 5;
constexpr int kRegionDigits = 2;

StringC regionOf(const StringC& sortText)
{
    StringC postcode(sortText);
    postcode.fillup(u'0', kPostcodeDigits, StringC::fillupFront);
    return StringC(postcode.view().substr(0, kRegionDigits));
}

bool joinsSoftwareEntry(const dp_UPNVerweis& entry, const dp_UPNVerweisListe::Konsolidierungsdaten& data)
{
    return entry.UniqueProcessName == data.UniqueProcessName && entry.TeilNr == data.TeilNr;
}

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
    for (int i = 0; i < Leitregionen.count(); ++i)
        if (Leitregionen[i].Leitregion == region) {
            Leitregionen[i].Sendungen.Add(reference);
            return;
        }
    dp_UPNLeitregion& group = Leitregionen.AddNew();
    group.Leitregion = region;
    group.Sendungen.Add(reference);
}

int dp_UPNVerweisListe::find(Konsolidierungsdaten const& data) const
{
    for (int i = 0; i < count(); ++i) {
        const dp_UPNVerweis& entry = (*this)[i];
        if (data.Softwarekonsolidierer ? joinsSoftwareEntry(entry, data) : joinsEntry(entry, data))
            return i;
    }
    return -1;
}

dp_UPNVerweis& dp_UPNVerweisListe::AddSendung(Konsolidierungsdaten const& data, dp_SendungsVerweis& reference)
{
    const int found = find(data);
    dp_UPNVerweis& entry = found >= 0 ? (*this)[found] : AddNew();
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
    entry.AddSendung(regionOf(reference.Sortiertext), reference);
    return entry;
}

dp_UPNVerweis& dp_UPNVerweisListe::AddSendung(StringC const& uniqueProcessName, int partNumber,
                                              StringC const& consolidatorId, StringC const& inducerRegion,
                                              int softFileId, int consolidationNumber, int productCode,
                                              VertragE contract, dp_SendungsVerweis& reference, bool software,
                                              bool sortByCount, float discountRate, float effort)
{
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
