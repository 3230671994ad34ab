#pragma once
// The steps that consolidating and re-consolidating statements share: finding the parties of a
// statement (ending the run when the configuration lacks one), opening a consolidation for them,
// taking a plan into it, and numbering and reporting a finished consolidation.
#include <memory>

#include "core/ListT.h"
#include "core/StringC.h"
#include "postage/Konsolidierung.h"

class DPDVEinliefererC;
class Entgeltabrechnung;
class KonsolidiererC;
class MandantC;
class dp_dvEntgeltAbrechnungenProtokolle;

namespace konsolidierung {

// The exit codes of consolidating: the job systems tell the failures apart by them.
inline constexpr int kMandantExitCode = -8006;
inline constexpr int kPartyExitCode = -8012;
inline constexpr int kCollectedStatementExitCode = -8018;
inline constexpr int kOrderFileExitCode = -32;

// The consolidations of one call, not yet numbered; handed over to the set at its end.
using WorkingList = ListT<Konsolidierung>;

// "BZA", "BZE" or empty for the statement's contract type.
StringC contractText(int vertragstyp);
MandantC& mandantOf(const Entgeltabrechnung& statement);
KonsolidiererC& consolidatorOf(const StringC& id);
DPDVEinliefererC& inducerOf(const StringC& id);
// The consolidator's customer number, or the mandant's payer number under net billing.
StringC payerOf(const KonsolidiererC& consolidator, const MandantC& mandant);

// The consolidation of the list that matches, else a new one filled from consolidator and inducer.
Konsolidierung& findOrOpen(WorkingList& list, const Entgeltabrechnung& statement,
                           const KonsolidiererC& consolidator, const DPDVEinliefererC& inducer,
                           const StringC& einlieferTagZeit, const StringC& vertragstyp, const StringC& payer,
                           const StringC& leitregion);
// Takes the plan into the consolidation's product of its codes. A plan without reduction product
// code cannot be ordered and is logged and left out, unless `checkReductionCode` is off (a
// consolidation that orders nothing).
void addPlan(Konsolidierung& consolidation, const Entgeltabrechnung& statement, const Versandplan& plan,
             const MandantC& mandant, int softwareConsolidatorFileID, bool checkReductionCode = true);

// Numbers the consolidation and appends its result: KAID, order XML and reports as asked.
void finish(KonsolidierungenC& set, Konsolidierung& consolidation, dp_dvEntgeltAbrechnungenProtokolle& out,
            bool orderXml, bool reports);
// Hands the consolidations over to the set (in order) and marks it changed.
void handOver(KonsolidierungenC& set, WorkingList& list);

// The statement ids of the text, split at ',' and ';' with empty pieces dropped.
ListT<StringC> statementIDs(const StringC& eaids);
bool listed(const ListT<StringC>& ids, const StringC& eaid);

} // namespace konsolidierung
