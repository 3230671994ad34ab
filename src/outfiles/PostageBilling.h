#pragma once
// The billing of postage statements, dialogue-post statements and consolidations that the header and
// trailer data of an output file ask for: each call bills (order files, with the volume flag their
// ".vol" link files) and hands back the protocols printed on the header or trailer pages. The
// statement side of the program registers the implementation at start-up. Without one, header and
// trailer data of a file that holds shipment plan or statement ids end the run with "not supported
// yet"; files without such ids need no billing.
#include "core/StringC.h"

class dp_ProtokollC;
class JFStatementList;

class PostageBillingI
{
  public:
    virtual ~PostageBillingI();

    // Whether the statement holding the shipment plan is a dialogue-post statement; `planName`
    // receives the plan's name.
    virtual bool IstEntgeltabrechnungDialogPostUeberVersandplanPID(StringC& planID, StringC& planName) = 0;
    // Bills the dialogue-post statement of the plan; returns its protocol text and fills the delivery
    // note, check receipt and duplicate.
    virtual StringC GetInfoPostEntgeltabrechnung(StringC& planID, StringC& deliveryNote,
                                                 StringC& checkReceipt, StringC& duplicate,
                                                 bool volumeFile) = 0;
    // The packaging protocol text of the plan, empty when none.
    virtual StringC GetPaketierungUeberVersandplanPID(StringC& planID) = 0;
    // The shipment plan protocol; left empty for an unknown plan.
    virtual void GetVersandplan(StringC& planID, dp_ProtokollC& protocol) = 0;
    // Adds the plan's pallet routing slips to `list` as position entries.
    virtual void GetPalettenLeitzettelUeberVersandplanPID(StringC& planID, JFStatementList& list) = 0;
    // Bills the postage statement of the plan and fills its protocol.
    virtual void GetEntgeltabrechnung(StringC& planID, bool softwareConsolidator, bool volumeFile,
                                      dp_ProtokollC& protocol) = 0;
    // Registers or bills the consolidation holding the comma-separated statement ids: its order id
    // and its two protocols.
    virtual StringC GetKonsolidierung(StringC& statementIDs, StringC& orderID, bool volumeFile,
                                      dp_ProtokollC& first, dp_ProtokollC& second) = 0;
};

// The registered implementation; null when none is. Not owned.
PostageBillingI* GetPostageBilling();
void SetPostageBilling(PostageBillingI* billing);
