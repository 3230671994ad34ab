#pragma once
// What the order messages and receipts say about this program and about the postal operator: the
// namespace domain of the order management, the submitter used when a mandant has no optimiser,
// the fixed product numbers of the order items, and the software identity the operator certified.
// They are settings, kept together here, with the values the operator expects as defaults.
#include "core/StringC.h"
#include "postage/OrderManagementIdentity.h"

struct OrderSettingsC
{
    // The operator's internet domain with dashes for dots, as the order-management URNs carry it.
    StringC NamespaceDomain{order_management::kDomain};
    // The submitter customer id of a mandant without optimiser customer number.
    StringC DefaultSubmitterID{u"0020000000"};
    // One item per shipment item.
    StringC ProduktnummerSendung{u"239036248"};
    // The infrastructure discount.
    StringC ProduktnummerInfrastrukturrabatt{u"1000706"};
    // Pick-up of InfoPost and DialogPost at the inducer.
    StringC ProduktnummerAbholung{u"904400001"};

    StringC GLKundenSoftware{order_management::GLKundenSoftware};
    StringC GLKundenSoftwareVersion{order_management::GLKundenSoftwareVersion};
    StringC GLKundenSoftwareFreigabe{order_management::GLKundenSoftwareFreigabe};
    // The program line of the posting receipts.
    StringC GLProgrammVersionVom{order_management::GLProgrammVersionVom};

    // Back to the defaults. For tests.
    void reset() { *this = OrderSettingsC(); }
};

extern OrderSettingsC OrderSettings;
