#pragma once
// A franking service for the post-processor tests: it answers the simulation and the registration
// of a letter with results the test sets, prices letter lists as the program does, and records every
// registration (document and process name) in the order the letters were franked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "postage/LetterPricing.h"
#include "postproc/DocBrevantisInfo.h"
#include "postproc/PostageInterfaces.h"

namespace docout {

class RecordingFranking : public dp_dvfrei
{
  public:
    RecordingFranking() { dpf = this; }
    ~RecordingFranking() override { dpf = nullptr; }

    // The simulation answers with `simulated`, the shipment plan named by the letter's booking text
    // (so that a test puts letters into lists of its choice).
    dp_SendungsFreimachungsInfo SimuliereSendung(dp_SendungsInfo& shipment, MaterialTypsC) override
    {
        dp_SendungsFreimachungsInfo result = simulated;
        result.SendungsplanNr = shipment.Buchungstext;
        result.VersandplanID = shipment.Buchungstext;
        return result;
    }
    dp_SendungsFreimachungsInfo RegistriereSendung(dp_SendungsInfo& shipment, MaterialTypsC&) override
    {
        frankings.push_back(shipment.Dokument.toStdUtf8String() + "@" +
                            shipment.UniqueProcessName.toStdUtf8String() + ":" +
                            shipment.Sendungsart.toStdUtf8String());
        asked = shipment;
        dp_SendungsFreimachungsInfo result = registered;
        result.SendungsNr = static_cast<int>(frankings.size());
        return result;
    }
    void BerechnungBrief(dp_SendungsVersandListe& list, DocBrevantisInfoCont& records) override
    {
        ::BerechnungBrief(list, records);
    }
    dp_dvEntgeltAbrechnungenProtokolle&
    ListeAllerEntgeltabrechnungen(dp_dvEntgeltAbrechnungenProtokolle& results, bool) override
    {
        ADD_FAILURE() << "statement list asked for";
        return results;
    }
    dp_dvEntgeltAbrechnungProtokolle& EntgeltabrechnunsManagement(dp_dvEntgeltAbrechnungProtokolle& result,
                                                                  StringC&, StringC const&, bool, bool, bool,
                                                                  bool, bool, StringC const&) override
    {
        ADD_FAILURE() << "statement action asked for";
        return result;
    }
    dp_dvEntgeltAbrechnungenProtokolle&
    EntgeltabrechnunsManagement(dp_dvEntgeltAbrechnungenProtokolle& results, StringC, StringC const&, bool,
                                bool) override
    {
        ADD_FAILURE() << "consolidation action asked for";
        return results;
    }

    dp_SendungsFreimachungsInfo simulated;
    dp_SendungsFreimachungsInfo registered;
    // "document@process name:shipment type" per registration.
    std::vector<std::string> frankings;
    dp_SendungsInfo asked; // the last shipment registered
};

} // namespace docout
