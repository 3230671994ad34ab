/*
 * Finds the file id of a delivery by walking the entries made so far, and makes an entry when none
 * fits. sameDelivery() decides what counts as one delivery; getSoftwarekonsolidiererFileID()
 * returns the id of the match or draws the next one from the reference counter. The counter is
 * asked on a miss only, so repeated calls with equal keys give the same id.
 */
#include "postage/SoftwarekonsolidiererFileIDList.h"

#include "postage/DatenaustauschreferenzProAbsenderIDList.h"
#include "postage/PostageExitCodes.h"
#include "postage/PostageValues.h"

const StringC SoftwarekonsolidiererFileIDList::ReferenceKey(u"SOFTWAREKONSOLIDIERERFILEID");

namespace {

// Two BZA documents that differ only in routing region, say 10 and 20, share an id; two such BZE
// documents get different ones.
bool sameDelivery(const SoftwarekonsolidiererFileID& entry, int produktCode, VertragE vertragsart,
                  const StringC& konsolidiererID, int teilNr, const StringC& einliefererName,
                  const StringC& separationsText, const DateTimeC& separationsDatum, int produktionsIndex,
                  const StringC& leitregion)
{
    // A BZA consolidator serves every routing region under one contract; a BZE one hands in per region.
    return entry.KonsolidiererID == konsolidiererID && entry.TeilNr == teilNr &&
           entry.ProduktCode == produktCode && entry.Vertragsart == vertragsart &&
           (vertragsart != BZE || entry.Leitregion == leitregion) &&
           entry.EinliefererName == einliefererName && entry.SeparationsText == separationsText &&
           entry.SeparationsDatum.compareDate(separationsDatum) == 0 &&
           entry.ProduktionsIndex == produktionsIndex;
}

} // namespace

int SoftwarekonsolidiererFileIDList::getSoftwarekonsolidiererFileID(
    int produktCode, VertragE vertragsart, StringC const& konsolidiererID, int teilNr,
    StringC const& einliefererName, StringC const& separationsText, DateTimeC& separationsDatum,
    int produktionsIndex, StringC const& leitregion)
{
    for (int i = 0; i < count(); ++i) {
        const SoftwarekonsolidiererFileID& entry = (*this)[i];
        if (!sameDelivery(entry, produktCode, vertragsart, konsolidiererID, teilNr, einliefererName,
                          separationsText, separationsDatum, produktionsIndex, leitregion))
            continue;
        if (entry.FileID != -1)
            return entry.FileID;
        break;
    }
    // Every field that sameDelivery() compares must be filled here; with one left out, later
    // documents of the delivery could miss this entry and draw another id.
    SoftwarekonsolidiererFileID& entry = AddNew();
    entry.KonsolidiererID = konsolidiererID;
    entry.TeilNr = teilNr;
    entry.ProduktCode = produktCode;
    entry.SeparationsDatum = separationsDatum;
    entry.EinliefererName = einliefererName;
    entry.SeparationsText = separationsText;
    entry.Leitregion = leitregion;
    entry.Vertragsart = vertragsart;
    entry.ProduktionsIndex = produktionsIndex;
    entry.FileID = references_->getNextReferenz(ReferenceKey);
    // -1 also marks an entry without an id, so it cannot serve as one.
    if (entry.FileID == -1)
        postage::endRun(postage::kSoftwareFileIdExitCode,
                        StringC(u"DPDV-Fehler: Ungueltige SoftwarekonsolidiererFieleID gefunden"));
    return entry.FileID;
}
