#pragma once
// The Calc functions DPDVFREI and DPDV_RECHNUNG. DPDVFREI drives the statement and consolidation
// actions of the postage facade from a CALC block: it chooses the statements, calls the facade,
// writes the reports and order XML it hands back, registers the files and adds the reports to the
// document as positions. DPDV_RECHNUNG is retired and only says so.
#include "core/StringC.h"
#include "postage/StatementResults.h"

// The statement actions as DPDVFREI calls them: a part of the postage facade (`dp_dvfrei`), which
// the driver installs.
class StatementActionsI
{
  public:
    virtual ~StatementActionsI() = default;
    // Every stored statement with its status and EAID, in store order (only the open ones with
    // `onlyOpen`); the list is emptied first.
    virtual dp_dvEntgeltAbrechnungenProtokolle&
    ListeAllerEntgeltabrechnungen(dp_dvEntgeltAbrechnungenProtokolle& list, bool onlyOpen) = 0;
    // One action ("ABRECHNEN", "STORNIEREN", "PROTOKOLL") on the statement of the EAID.
    virtual dp_dvEntgeltAbrechnungProtokolle&
    EntgeltabrechnunsManagement(dp_dvEntgeltAbrechnungProtokolle& result, StringC& eaid,
                                StringC const& action, bool xml, bool reports, bool shipmentPlans,
                                bool presortList, bool packingPlans, StringC const& options) = 0;
    // A consolidation action ("KONSOLIDIEREN", "REKONSOLIDIEREN", "PROTOKOLL",
    // "KONSOLIDIERUNGSPROTOKOLL") on the statements and consolidations the comma-separated ids name.
    virtual dp_dvEntgeltAbrechnungenProtokolle&
    EntgeltabrechnunsManagement(dp_dvEntgeltAbrechnungenProtokolle& results, StringC ids,
                                StringC const& action, bool xml, bool reports) = 0;
};

// What DPDVFREI needs of the run: the facade and the -VOL switch (link files beside order files).
struct CalcPostageServices
{
    StatementActionsI* actions = nullptr;
    bool (*volumeFiles)() = nullptr;
};

// Registers the rows of DPDVFREI and DPDV_RECHNUNG with the services they call.
void registerCalcPostageFunctions(const CalcPostageServices& services);

// Whether a requested statement id names the statement's EAID: both read as dash lists
// ("T-A-B", "A-B" or "B"); "*" and a blank id name every statement.
bool dpdvFreiIdMatches(StringC requested, const StringC& eaid);
