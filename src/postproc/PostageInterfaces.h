#pragma once
// What the parked-document records ask of the postage simulation of the franking service and of
// the postal service providers. The postage and provider components implement these interfaces and
// install themselves in `dpf` and `GlPostalServiceManager`; until one is installed, a calculation
// that needs it ends with a "not supported yet" error.
#include <cstdint>

#include "core/DecimalFloat.h"
#include "core/ListT.h"
#include "core/StringC.h"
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

class PSP_LetterInfoC
{
  public:
    StringC Mandant;
    StringC ProviderName;
    StringC Qualifier;
    StringC ProcessQualifier;
    StringC Sendungsart;
    StringC PLZ;
    StringC LKZ;
    bool IsExtraSimplex = false;
    ListT<StringC> PossibleEnvelope;
};

class PSP_LetterPaymentInfoC
{
  public:
    StringC ErrorText;
    StringC AcceptingProvider; // non-empty when a provider took the letter
    int ProviderIndex = -1;
    int ProductIndex = -1;
    int64_t ShippingID = -1;  // -1: the provider gave none
    StringC FallbackProvider; // when not accepted: where the letter goes next, empty for nowhere
    // The calculation of a letter at output.
    StringC Product;
    bool National = true;
    int ItemNo = 0;
    StringC Postage; // as the provider wrote it: an amount never passes through binary floating point
};

class PSP_PostalServiceManagerC
{
  public:
    virtual ~PSP_PostalServiceManagerC() = default;
    virtual void preCalculateLetter(PSP_LetterInfoC& letter, PSP_LetterPaymentInfoC& payment,
                                    MaterialTypsC const& materials) = 0;
    // Calculates the letter with its provider at output and fills the payment record; errors come
    // back in its ErrorText.
    virtual void calculateLetter(PSP_LetterInfoC& letter, PSP_LetterPaymentInfoC& payment,
                                 MaterialTypsC& materials) = 0;
};

// Installed by the postage and provider components (and by tests); null until then.
extern dp_dvfrei* dpf;
extern PSP_PostalServiceManagerC* GlPostalServiceManager;
