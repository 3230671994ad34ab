#pragma once
// What the parked-document records ask of the postage simulation of the franking service and of
// the postal service providers (declared with the providers, in inserter/). The start-up installs
// the implementations in `dpf` and `GlPostalServiceManager`.
#include <cstdint>

#include "core/DecimalFloat.h"
#include "core/ListT.h"
#include "core/StringC.h"
#include "inserter/PSP_PostalServiceManagerC.h"
#include "postage/CalcPostage.h"
#include "postage/SendungsInfo.h"
#include "postage/StatementResults.h"

class DocBrevantisInfoCont;
class MaterialTypsC;
class ParkedLettersI;
class dp_SendungsVersandListe;

// The statement actions of the Calc function DPDVFREI are the StatementActionsI part.
class dp_dvfrei : public StatementActionsI
{
  public:
    ~dp_dvfrei() override = default;
    virtual dp_SendungsFreimachungsInfo SimuliereSendung(dp_SendungsInfo& shipment, MaterialTypsC materials) = 0;
    // Franks a letter as it is written: books it into the real statements and builds its window
    // text or DataMatrix; a letter that cannot be franked ends the run or comes back with an error
    // text, as the reporting settings say.
    virtual dp_SendungsFreimachungsInfo RegistriereSendung(dp_SendungsInfo& shipment,
                                                           MaterialTypsC& materials) = 0;
    // Prices a list of letters of one process name (state 0, or 3 below the letter quantity);
    // `records` are the parked documents' records the list refers to.
    virtual void BerechnungBrief(dp_SendungsVersandListe& list, DocBrevantisInfoCont& records) = 0;
    // The letter consolidation, the letter collection and the foreign-letter collection of a run
    // (postage/LetterConsolidation.h, postage/LetterCollection.h) over the parked `letters` the list
    // refers to; they write the letters they take.
    virtual void BriefPostKonsolidierung(dp_SendungsVersandListe& list, ParkedLettersI& letters);
    virtual void Sammlung(dp_SendungsVersandListe& list, ParkedLettersI& letters);
    virtual void AuslandsSammlung(dp_SendungsVersandListe& list, ParkedLettersI& letters);
};

// Installed by the postage component (and by tests); null until then.
extern dp_dvfrei* dpf;
