#pragma once
// The statement and consolidation actions through which output files (their header and trailer
// data, their volume files) and the script reach the postage statements of the run: reports of a
// shipment plan, the settling of a statement or a consolidation with its order file, and the ids
// that go with them.
//
// Every id arrives as text. An id that names nothing yields empty texts and no error. Settling writes
// a statement's order file at most once: the posting receipt marks the statement ABGERECHNET, and a
// later call finds it no longer open. The only failure raised here is an order file that cannot be
// written (-32).
#include "core/StringC.h"
#include "postage/KonsolVertragspartnerC.h" // GetKonsolidierer
#include "postage/Konsolidierung.h"         // GetKAID

class JFStatementList;
class dp_ProtokollC;

// The plan's pallet routing labels into `list` (emptied first); the list is untouched for an
// unknown plan.
void GetPalettenLeitzettelUeberVersandplanPID(const StringC& planID, JFStatementList& list);
// The plan's packing-plan report; empty for an unknown plan.
StringC GetPaketierungUeberVersandplanPID(const StringC& planID);
// The plan's completeness-check report as type "VERSANDPLAN" keyed by the plan id.
void GetVersandplan(const StringC& planID, dp_ProtokollC& report);
// Whether the plan's statement is an InfoPost/DialogPost one; `shipmentKind` receives the plan's
// shipment type, and stays as it was for an unknown plan.
bool IstEntgeltabrechnungDialogPostUeberVersandplanPID(const StringC& planID, StringC& shipmentKind);
// Settles the plan's domestic InfoPost/DialogPost statement when the InfoPost settings settle in the
// run: returns its posting receipt and fills the three supplement sheets.
StringC GetInfoPostEntgeltabrechnung(const StringC& planID, StringC& deliveryNote, StringC& checkReceipt,
                                     StringC& duplicate, bool linkFile);
// Settles the plan's letter statement when the run settles (or the file is a software consolidator's):
// its posting receipt as type "ENTGELTABRECHNUNG" keyed by the EAID.
void GetEntgeltabrechnung(const StringC& planID, bool consolidatorFile, bool linkFile, dp_ProtokollC& report);
// Consolidates the statements of the comma-separated ids, or finds their earlier consolidation:
// returns the consolidation report and fills both holders and the consolidation order id.
StringC GetKonsolidierung(const StringC& statementIDs, StringC& kaid, bool linkFile, dp_ProtokollC& report,
                          dp_ProtokollC& annex);
