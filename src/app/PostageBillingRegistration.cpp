/*
 * Connects the output files' billing interface to the postage statement actions. The class passes
 * each call with unchanged arguments to the free function of the same name, and
 * registerPostageBilling hands its one object to SetPostageBilling. Registration has to happen
 * before billing is asked for through the interface.
 */
#include "app/PostageBillingRegistration.h"

#include "outfiles/PostageBilling.h"
#include "postage/StatementActions.h"
#include "postage/StatementResults.h"

namespace {

// The header and trailer data of output files settle and report through the statement actions.
class StatementActionsBilling final : public PostageBillingI
{
  public:
    bool IstEntgeltabrechnungDialogPostUeberVersandplanPID(StringC& planID, StringC& planName) override
    {
        // The leading `::` is essential here and in the methods below: without it the name would
        // find the member itself, and the call would recurse without end.
        return ::IstEntgeltabrechnungDialogPostUeberVersandplanPID(planID, planName);
    }
    StringC GetInfoPostEntgeltabrechnung(StringC& planID, StringC& deliveryNote, StringC& checkReceipt,
                                         StringC& duplicate, bool volumeFile) override
    {
        return ::GetInfoPostEntgeltabrechnung(planID, deliveryNote, checkReceipt, duplicate, volumeFile);
    }
    StringC GetPaketierungUeberVersandplanPID(StringC& planID) override
    {
        return ::GetPaketierungUeberVersandplanPID(planID);
    }
    void GetVersandplan(StringC& planID, dp_ProtokollC& protocol) override
    {
        ::GetVersandplan(planID, protocol);
    }
    void GetPalettenLeitzettelUeberVersandplanPID(StringC& planID, JFStatementList& list) override
    {
        ::GetPalettenLeitzettelUeberVersandplanPID(planID, list);
    }
    void GetEntgeltabrechnung(StringC& planID, bool softwareConsolidator, bool volumeFile,
                              dp_ProtokollC& protocol) override
    {
        ::GetEntgeltabrechnung(planID, softwareConsolidator, volumeFile, protocol);
    }
    StringC GetKonsolidierung(StringC& statementIDs, StringC& orderID, bool volumeFile, dp_ProtokollC& first,
                              dp_ProtokollC& second) override
    {
        return ::GetKonsolidierung(statementIDs, orderID, volumeFile, first, second);
    }
};

// Static storage keeps the registered pointer valid after registerPostageBilling returns. The
// object holds no data of its own.
StatementActionsBilling statementActionsBilling;

} // namespace

void registerPostageBilling()
{
    SetPostageBilling(&statementActionsBilling);
}
