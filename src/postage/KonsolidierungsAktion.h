#pragma once
// The consolidation actions of the statement management, as DPDVFREI asks for them through the
// postage facade: consolidating, re-consolidating and handing out the stored reports of a
// consolidation.
#include "core/StringC.h"
#include "postage/StatementResults.h"

// One action on the comma-separated ids: "KONSOLIDIEREN" (statement ids, an induction date and
// consolidator ids mixed), "REKONSOLIDIEREN" (statement ids), "KONSOLIDIERUNGSPROTOKOLL" and
// "PROTOKOLL" (KAIDs or statement ids). Appends one result per consolidation made or found; any
// other action appends nothing.
dp_dvEntgeltAbrechnungenProtokolle& KonsolidierungsAktion(dp_dvEntgeltAbrechnungenProtokolle& results,
                                                          StringC ids, const StringC& action, bool xml,
                                                          bool reports);

// The ids of "KONSOLIDIEREN" sorted by their shape: statement ids, the induction date (the last
// date wins) and the rest, the consolidator filter; each list joined with commas. Pieces are taken
// as they are, blanks included; empty pieces are dropped.
struct KonsolidierungsAuswahl
{
    StringC consolidatorFilter;
    StringC statementIDs;
    StringC postingDate;
};
KonsolidierungsAuswahl teileKonsolidierungsIDs(const StringC& ids);
