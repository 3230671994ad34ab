// The calculation of a provider letter: its provider looked up (psp.ini read on first demand), its
// product searched, and its shipping id found. Pre-calculation only finds the group a letter will
// join; the letter is counted in when it is calculated for output, so that the letters of a group
// are numbered 1, 2, 3 ... in the order they are written, however often a letter was pre-calculated
// (once per provider of its chain, again after a join).
//
// A letter left without product is never lost silently: with CANCELONERROR the run ends, otherwise
// the error text is logged as an error naming the document, once per distinct message.
#include "inserter/PSP_PostalServiceManagerC.h"

#include "core/EventLogC.h"
#include "inserter/MaterialC.h"
#include "inserter/PSP_Configuration.h"
#include "inserter/PSP_ShippingIDsC.h"

PSP_PostalServiceManagerC* GlPostalServiceManager = nullptr;

PSP_PostalServiceManagerC::~PSP_PostalServiceManagerC() = default;

namespace {

constexpr int kProviderExitCode = -860;
constexpr int kNoProductExitCode = -861;

char16_t const* const kNoProductText = u"PSP Error: Unable to find a valide product for the letter";
char16_t const* const kPreselectedProductText = u"internal PSP Error: preselected PSP product not found";

[[noreturn]] void endRun(int code, char16_t const* english, char16_t const* german,
                         StringC const& a1 = StringC())
{
    SysLog.Exit2(code, StringC(english), StringC(german), a1, StringC(), StringC(), StringC());
}

// The error text goes to the letter and, as an error, to the log and the response file.
void reportError(PSP_LetterInfoC const& letter, PSP_LetterPaymentInfoC& payment, StringC const& text)
{
    payment.ErrorText = text;
    SysLog.Error2NotRepeat(StringC(u"document '%1%': %2%"), StringC(u"Dokument '%1%': %2%"),
                           PSP_LogValue(letter.DocumentName), PSP_LogValue(text), StringC(), StringC());
}

} // namespace

int PSP_ProviderManagerC::findProvider(StringC const& name)
{
    if (GlPostalServiceProviders.count() == 0)
        Read_PostalService_ini(ini_file_name_);
    return GlPostalServiceProviders.FindIndex(name);
}

int PSP_ProviderManagerC::searchProduct(int provider, PSP_LetterInfoC& letter, MaterialTypsC& materials,
                                        PSP_LetterPaymentInfoC& payment)
{
    PSP_PostalServiceProviderC& found = GlPostalServiceProviders[provider];
    return found.Products.findProduct(letter.Sendungsart, letter.PLZ, letter.LKZ, materials,
                                      letter.PossibleEnvelope, payment.Weight, payment.RemainingWeight,
                                      found.Name);
}

void PSP_ProviderManagerC::takeProduct(int provider, int product, PSP_LetterInfoC const& letter,
                                       PSP_LetterPaymentInfoC& payment, bool numbered)
{
    PSP_ProductC const& chosen = GlPostalServiceProviders[provider].Products[product];
    payment.Product = chosen.Name;
    payment.AcceptingProvider = letter.ProviderName;
    payment.ProviderIndex = provider;
    payment.ProductIndex = product;
    payment.National = chosen.National;
    payment.Postage = chosen.Postage;
    if (numbered) {
        int itemNo = 0;
        payment.ShippingID = GlShippingIDs.getShippingID(
            letter.ProviderName, letter.Mandant, chosen.Name, chosen.National, letter.Qualifier,
            letter.ProcessQualifier, letter.IsExtraSimplex, itemNo);
        payment.ItemNo = itemNo;
    } else {
        payment.ShippingID =
            GlShippingIDs.findShippingID(letter.ProviderName, letter.Mandant, chosen.Name, chosen.National,
                                         letter.Qualifier, letter.ProcessQualifier, letter.IsExtraSimplex);
    }
}

void PSP_ProviderManagerC::preCalculateLetter(PSP_LetterInfoC& letter, PSP_LetterPaymentInfoC& payment,
                                              MaterialTypsC& materials)
{
    int const provider = findProvider(letter.ProviderName);
    if (provider < 0) {
        payment.FallbackProvider = StringC();
        if (GlPSPReporting.CancelOnError)
            endRun(kProviderExitCode, u"PSP Error: Postal Service Provider '%1%' not found",
                   u"PSP-Fehler: Postal Service Provider '%1%' konnte nicht gefunden werden",
                   PSP_LogValue(letter.ProviderName));
        reportError(letter, payment,
                    StringC(u"PSP Error: Postal Service Provider '") + letter.ProviderName +
                        StringC(u"' not found"));
        return;
    }
    int const product = searchProduct(provider, letter, materials, payment);
    if (product < 0) {
        payment.FallbackProvider = GlPostalServiceProviders[provider].AlternativePSP;
        payment.AcceptingProvider = StringC();
        if (payment.FallbackProvider.is_used())
            return;
        if (GlPSPReporting.CancelOnError)
            endRun(kNoProductExitCode, kNoProductText,
                   u"PSP-Fehler: Der Sendung konnte kein Produkt zugeordnet werden");
        reportError(letter, payment, StringC(kNoProductText));
        return;
    }
    takeProduct(provider, product, letter, payment, /*numbered=*/false);
}

void PSP_ProviderManagerC::calculateLetter(PSP_LetterInfoC& letter, PSP_LetterPaymentInfoC& payment,
                                           MaterialTypsC& materials)
{
    int const provider = findProvider(letter.ProviderName);
    if (provider < 0) {
        payment.FallbackProvider = StringC();
        // The letter goes out without provider: an error, not a mere information, so that the run's
        // priority and response file show it.
        SysLog.Error2NotRepeat(StringC(u"PostalServiceProvider '%1%' could not be found"),
                               StringC(u"PostalServiceProvider '%1%' konnte nicht gefunden werden"),
                               PSP_LogValue(letter.ProviderName), StringC(), StringC(), StringC());
        return;
    }
    int const product = searchProduct(provider, letter, materials, payment);
    if (product < 0) {
        if (GlPSPReporting.CancelOnError)
            endRun(kProviderExitCode, kPreselectedProductText,
                   u"interner PSP-Fehler: das vorausgewaehlte PSP-Produkt konnte nicht gefunden werden");
        reportError(letter, payment, StringC(kPreselectedProductText));
        return;
    }
    takeProduct(provider, product, letter, payment, /*numbered=*/true);
}
