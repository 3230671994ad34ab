// A letter of a postal service provider other than the franking service, calculated at output: the
// provider's result goes into the postage and envelope records and is published as PSP_ variables
// for templates, inserter marks, reference files and tickets.
#include <array>
#include <stdexcept>
#include <string>

#include "config/CommonSettings.h"
#include "document/RunGlobals.h"
#include "outdoc/BVDocument.h"
#include "postproc/PostageInterfaces.h"
#include "postproc/PostageRecordFields.h"

namespace {

struct ProviderVariable
{
    const char16_t* name;
    StringC (*value)(const PSP_LetterInfoC&, const PSP_LetterPaymentInfoC&, double weight);
    bool inReferenceFields;
};

StringC decimal(int64_t value)
{
    return StringC::fromUtf8String(std::to_string(value));
}

// In the order they are appended to the globals.
constexpr std::array<ProviderVariable, 12> kProviderVariables{{
    {u"PSP_MANDANT", [](auto& letter, auto&, double) { return letter.Mandant; }, true},
    {u"PSP_CLASS", [](auto& letter, auto&, double) { return letter.Sendungsart; }, true},
    {u"PSP_WEIGHT", [](auto&, auto&, double weight) { return StringC(weight); }, true},
    {u"PSP_ZIPCODE", [](auto& letter, auto&, double) { return letter.PLZ; }, true},
    {u"PSP_COUNTRYCODE", [](auto& letter, auto&, double) { return letter.LKZ; }, true},
    {u"PSP_POSTALSERVICEPROVIDER", [](auto&, auto& payment, double) { return payment.AcceptingProvider; },
     true},
    {u"PSP_PRODUCT", [](auto&, auto& payment, double) { return payment.Product; }, true},
    {u"PSP_SHIPPINGID", [](auto&, auto& payment, double) { return decimal(payment.ShippingID); }, true},
    {u"PSP_ITEMNO", [](auto&, auto& payment, double) { return decimal(payment.ItemNo); }, true},
    {u"PSP_POSTAGE", [](auto&, auto& payment, double) { return payment.Postage; }, true},
    {u"PSP_ERRORTEXT", [](auto&, auto& payment, double) { return payment.ErrorText; }, true},
    // Templates alone print it; reference files and tickets have the country code.
    {u"PSP_NATIONAL", [](auto&, auto& payment, double) { return StringC(payment.National ? u"1" : u"0"); },
     false},
}};

// Reference files or tickets read the variables from the reference fields too.
bool referenceCopyWanted()
{
    return GlCommonSettings.outFileDocRefFields.count() > 0 ||
           GlCommonSettings.outFileSapRefFields.count() > 0 || RunSettings.TicketingVarsConfig.enabled != 0 ||
           RunSettings.SeriesTicketingVarsConfig.enabled != 0;
}

} // namespace

void BVDocument::CalulatePostalServiceProvider(const StringC& processQualifier, int provider)
{
    (void)provider; // the caller's batch index; the letter names its provider itself
    if (!DPDVInfo.Enabled || DPDVInfo.PSP.is_null())
        return;
    if (GlPostalServiceManager == nullptr)
        throw std::logic_error("no postal service manager is installed in GlPostalServiceManager");

    // The franking service's own letters are described by their postage record, not to a provider.
    PSP_LetterInfoC letter;
    if (DPDVInfo.PSP != StringC(u"DPAG")) {
        letter.DocumentName = DocRef;
        letter.MaterialSetIndex = EnvelopeInfo.MaterialPos;
        letter.Mandant = DPDVInfo.Mandant;
        letter.ProviderName = DPDVInfo.PSP;
        letter.Qualifier = Qualifier;
        letter.ProcessQualifier = processQualifier;
        letter.Sendungsart = DPDVInfo.Sendungsart;
        letter.PLZ = DPDVInfo.PLZ;
        letter.LKZ = DPDVInfo.LKZ;
        letter.IsExtraSimplex = IsExtraSimplex;
        letter.PossibleEnvelope = EnvelopeInfo.PossibleEnvelope;
    }
    PSP_LetterPaymentInfoC payment;
    GlPostalServiceManager->calculateLetter(letter, payment, EnvelopeInfo.materials);
    if (payment.AcceptingProvider.is_null()) {
        // No provider took the letter: later steps treat it as a letter without provider.
        DPDVInfo.PSP = StringC();
        return;
    }

    postage_fields::Inland(DPDVInfo) = StringC(payment.National ? u"1" : u"0");
    postage_fields::Produkt(DPDVInfo) = payment.Product;
    postage_fields::SendungsNr(DPDVInfo) = decimal(payment.ItemNo);
    postage_fields::VersandplanID(DPDVInfo) = decimal(payment.ShippingID);
    postage_fields::Entgelt(DPDVInfo) = payment.Postage;
    EnvelopeInfo.ProcessQualifier = processQualifier;
    EnvelopeInfo.RunName = payment.AcceptingProvider + StringC(u" ") + payment.Product;

    const double weight = EnvelopeInfo.materials.GetTotalWeight();
    const bool copy = referenceCopyWanted();
    for (const ProviderVariable& variable : kProviderVariables) {
        const StringC value = variable.value(letter, payment, weight);
        Globals.Add(BVField(StringC(variable.name), value));
        if (copy && variable.inReferenceFields)
            DocRefFields.SetField(StringC(variable.name), value, 1, false);
    }
}
