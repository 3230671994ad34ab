#pragma once
// The working values of a document's postage record (DPDVInfo) under the names the output side reads
// them by. The franking and the postal service providers fill them; the record keeps them in
// unnamed slots, and this table is the one place that says which slot holds what.
#include "outdoc/DPDVInfo.h"

namespace postage_fields {

inline StringC& FensterText(DPDVInfo& info) { return info.workTexts[0]; }
// The number of the postage statement the letter is charged on: the file's statement ids.
inline StringC& EntgeltabrechnungsNr(DPDVInfo& info) { return info.workTexts[1]; }
inline StringC& SendungsNr(DPDVInfo& info) { return info.workTexts[2]; }
inline StringC& Inland(DPDVInfo& info) { return info.workTexts[3]; }
inline StringC& InfoBrief(DPDVInfo& info) { return info.workTexts[4]; }
inline StringC& InfoPost(DPDVInfo& info) { return info.workTexts[5]; }
inline StringC& DialogPost(DPDVInfo& info) { return info.workTexts[6]; }
inline StringC& MehrzweckFeld(DPDVInfo& info) { return info.workTexts[7]; }
inline StringC& Entgelt(DPDVInfo& info) { return info.workTexts[8]; }
inline StringC& Produkt(DPDVInfo& info) { return info.workTexts[9]; }
// The shipment plan the letter belongs to: the file's shipment plan ids.
inline StringC& VersandplanID(DPDVInfo& info) { return info.workTexts[10]; }
inline StringC& InfoText(DPDVInfo& info) { return info.workTexts[11]; }
inline StringC& ErrorText(DPDVInfo& info) { return info.workTexts[12]; }
inline StringC& Europa(DPDVInfo& info) { return info.workTexts[13]; }
inline StringC& EU(DPDVInfo& info) { return info.workTexts[14]; }
inline StringC& TransportWeg(DPDVInfo& info) { return info.workTexts[15]; }
// The consolidator key and number of the letter.
inline StringC& ConsolidatorID(DPDVInfo& info) { return info.workTexts2[0]; }
inline StringC& ConsolidatorNo(DPDVInfo& info) { return info.workTexts2[1]; }
inline int& ExternalConsolidator(DPDVInfo& info) { return info.workPair2[0]; }
inline int& SoftwareConsolidator(DPDVInfo& info) { return info.workPair2[1]; }
// The id of the postage statement the franking entered the letter into.
inline StringC& EAID(DPDVInfo& info) { return info.workText3; }

// Set for one write by the shipment-list builders. A consolidated letter is written within its
// routing-region group: the group's routing region, the letter's rank in it (from 1) and its size.
inline StringC& RoutingRegion(DPDVInfo& info) { return info.consolidation.text; }
inline int32_t& RoutingGroupNumber(DPDVInfo& info) { return info.consolidation.values[0]; }
inline int32_t& RoutingGroupSize(DPDVInfo& info) { return info.consolidation.values[1]; }
// The container builders mark the first letter of each container.
inline bool& FirstInContainer(DPDVInfo& info) { return info.presorting.groupFlags[2]; }

} // namespace postage_fields
